/*
 * Registers the screen components with the type registry, each under a text name with its fields
 * listed as name and member pointer pairs. RegisterScreenTypes is the entry point: it adds its own
 * screens, then the rewarded offers through a local helper, then calls the registration functions
 * of the HUD, shop, tutorial and meta screens. The compiler checks the member pointers but not the
 * text names, so a renamed member does not change its registered name.
 */
#include "ui/screen_types.h"

#include "platform/scene/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "ui/develop_window.h"
#include "ui/hud_types.h"
#include "ui/meta_screen_types.h"
#include "ui/rate_app_window.h"
#include "ui/rewarded_panel.h"
#include "ui/rewarded_video_waiter.h"
#include "ui/shop_types.h"
#include "ui/start_button.h"
#include "ui/survive_panel.h"
#include "ui/try_sword_panel.h"
#include "ui/tutorial_types.h"
#include "ui/win_panel.h"

namespace game {

namespace {

// The countdown panel and the offers built on it.
void RegisterRewardedOfferTypes(engine::TypeRegistry& registry) {
    // Lists the same eight settings that RewardedPanel's copy constructor carries over. The public
    // timer and counter are left out because they belong to a running offer and are set by
    // ShowPanel and StartCount. A new setting needs adding in both places.
    registry.AddComponent<RewardedPanel>("RewardedPanel")
        .Field("maxTime", &RewardedPanel::maxTime)
        .Field("minTime", &RewardedPanel::minTime)
        .Field("hideOnTimerEnds", &RewardedPanel::hideOnTimerEnds)
        .Field("timerText", &RewardedPanel::timerText)
        .Field("getRewardButton", &RewardedPanel::getRewardButton)
        .Field("showNoThanksButton", &RewardedPanel::showNoThanksButton)
        .Field("showDelay", &RewardedPanel::showDelay)
        .Field("noThanksButton", &RewardedPanel::noThanksButton);
    // Gives the two WaitVisual values their text names; the waitVisual field registered next has
    // this type. A value added to the enum needs an entry here and a case in UpdateVisual.
    registry.AddEnum<WaitVisual>("WaitVisual", {{"FadeWhileWait", WaitVisual::FadeWhileWait},
                                                {"RotateLoadImage", WaitVisual::RotateLoadImage}});
    registry.AddComponent<RewardedVideoWaiter>("RewardedVideoWaiter")
        .Field("waitVisual", &RewardedVideoWaiter::waitVisual)
        .Field("fadeWhileWait", &RewardedVideoWaiter::fadeWhileWait)
        .Field("loadImage", &RewardedVideoWaiter::loadImage);
    registry.AddComponent<SurvivePanel>("SurvivePanel").Field("rewardedPanel", &SurvivePanel::rewardedPanel);
    registry.AddComponent<TrySwordPanel>("TrySwordPanel")
        .Field("container", &TrySwordPanel::container)
        .Field("rewardedPanel", &TrySwordPanel::rewardedPanel)
        .Field("swordImage", &TrySwordPanel::swordImage);
}

}  // namespace

void RegisterScreenTypes(engine::TypeRegistry& registry) {
    // Registered by name alone, with no fields.
    registry.AddComponent<StartButton>("StartButton");
    registry.AddComponent<WinPanel>("WinPanel")
        .Field("winBanner", &WinPanel::winBanner)
        .Field("loseBanner", &WinPanel::loseBanner)
        .Field("nextBtn", &WinPanel::nextBtn)
        .Field("restartBtn", &WinPanel::restartBtn);
    // The stars are registered as one field holding the whole list, whose order carries meaning:
    // the first star comes first. The private subscriptions are not registered.
    registry.AddComponent<RateAppWindow>("RateAppWindow")
        .Field("container", &RateAppWindow::container)
        .Field("stars", &RateAppWindow::stars)
        .Field("later", &RateAppWindow::later);
    registry.AddComponent<DevelopWindow>("DevelopWindow")
        .Field("container", &DevelopWindow::container)
        .Field("enableWindowButton", &DevelopWindow::enableWindowButton)
        .Field("closeButton", &DevelopWindow::closeButton)
        .Field("remoteLoggerButton", &DevelopWindow::remoteLoggerButton)
        .Field("mediationDebuggerButton", &DevelopWindow::mediationDebuggerButton)
        .Field("appReviewButton", &DevelopWindow::appReviewButton)
        .Field("addKey", &DevelopWindow::addKey)
        .Field("removeKey", &DevelopWindow::removeKey);
    // The local helper has internal linkage, so this is its one way in; the four calls after it
    // use functions declared outside this namespace block.
    RegisterRewardedOfferTypes(registry);
    RegisterHudTypes(registry);
    RegisterShopTypes(registry);
    RegisterTutorialTypes(registry);
    RegisterMetaScreenTypes(registry);
}

}  // namespace game

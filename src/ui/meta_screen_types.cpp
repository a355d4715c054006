/*
 * Describes the components of the between-level screens to the type registry, pairing a text name
 * with a member pointer for each listed field. RegisterMetaScreenTypes is the sole way in from
 * outside and passes one registry through both groups. No component is created here, and neither
 * group reads back what the other registered. The compiler checks the member pointers but not the
 * names, so renaming a member leaves its text name unchanged.
 */
#include "ui/meta_screen_types.h"

#include "platform/scene/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/drag_events.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "ui/bonus_level_banner.h"
#include "ui/bonus_level_panel.h"
#include "ui/custom_sword_skin_button.h"
#include "ui/daily_reward_panel.h"
#include "ui/get_crafted_sword_panel.h"
#include "ui/rewarded_panel.h"
#include "ui/sword_effect_panel.h"
#include "ui/sword_skin_button.h"
#include "ui/sword_skin_buttons_holder.h"

namespace game {

namespace {

// Covers the five panels and banners. Each Field call belongs to the AddComponent chain it hangs
// on, which is why all five can use the name "rewardedPanel" without a clash.
void RegisterOfferScreens(engine::TypeRegistry& registry) {
    registry.AddComponent<DailyRewardPanel>("DailyRewardPanel")
        .Field("container", &DailyRewardPanel::container)
        .Field("rewardedPanel", &DailyRewardPanel::rewardedPanel)
        .Field("counterText", &DailyRewardPanel::counterText)
        .Field("getText", &DailyRewardPanel::getText)
        .Field("closedChestImage", &DailyRewardPanel::closedChestImage)
        .Field("openedChestImage", &DailyRewardPanel::openedChestImage)
        .Field("rewardText", &DailyRewardPanel::rewardText)
        .Field("nextButton", &DailyRewardPanel::nextButton)
        .Field("dailyReward", &DailyRewardPanel::dailyReward)
        .Check([](const DailyRewardPanel& panel, engine::CheckReport& report) {
            // Zero passes and -1 is reported. The error carries the same name the field is
            // registered under, so the two strings have to change together.
            if (panel.dailyReward < 0) report.Error("dailyReward", "expected 0 or more coins");
        });
    registry.AddComponent<BonusLevelPanel>("BonusLevelPanel")
        .Field("container", &BonusLevelPanel::container)
        .Field("rewardedPanel", &BonusLevelPanel::rewardedPanel)
        .Field("levelImage", &BonusLevelPanel::levelImage);
    // Registered apart from BonusLevelPanel, with a button in place of the container and the level
    // image.
    registry.AddComponent<BonusLevelBanner>("BonusLevelBanner")
        .Field("rewardedPanel", &BonusLevelBanner::rewardedPanel)
        .Field("loadLevelButton", &BonusLevelBanner::loadLevelButton);
    // "effectbuttons" is all lower case in both the text name and the member; a respelling of one
    // does not carry over to the other.
    registry.AddComponent<SwordEffectPanel>("SwordEffectPanel")
        .Field("container", &SwordEffectPanel::container)
        .Field("rewardedPanel", &SwordEffectPanel::rewardedPanel)
        .Field("effectbuttons", &SwordEffectPanel::effectbuttons)
        .Field("selectedColor", &SwordEffectPanel::selectedColor);
    registry.AddComponent<GetCraftedSwordPanel>("GetCraftedSwordPanel")
        .Field("rewardedPanel", &GetCraftedSwordPanel::rewardedPanel);
}

// Covers the skin buttons and their holder. The function is local to this source, so a component
// added here is registered through RegisterMetaScreenTypes with no further call.
void RegisterSkinShop(engine::TypeRegistry& registry) {
    registry.AddComponent<SwordSkinButton>("SwordSkinButton")
        .Field("swordSkin", &SwordSkinButton::swordSkin)
        .Field("rectTransform", &SwordSkinButton::rectTransform)
        .Field("button", &SwordSkinButton::button)
        .Field("equipBlock", &SwordSkinButton::equipBlock)
        .Field("lockBlock", &SwordSkinButton::lockBlock)
        .Field("lockText", &SwordSkinButton::lockText)
        .Field("testBlock", &SwordSkinButton::testBlock);
    registry.AddComponent<SwordSkinButtonsHolder>("SwordSkinButtonsHolder")
        .Field("center", &SwordSkinButtonsHolder::center)
        .Field("scrollPanel", &SwordSkinButtonsHolder::scrollPanel)
        .Field("dragArea", &SwordSkinButtonsHolder::dragArea)
        .Field("buttons", &SwordSkinButtonsHolder::buttons)
        .Field("maxMinScale", &SwordSkinButtonsHolder::maxMinScale);
    // The blade and the hilt each have an image and an icon field of their own, registered as
    // separate entries.
    registry.AddComponent<CustomSwordSkinButton>("CustomSwordSkinButton")
        .Field("bladeImage", &CustomSwordSkinButton::bladeImage)
        .Field("hiltImage", &CustomSwordSkinButton::hiltImage)
        .Field("colorsHolder", &CustomSwordSkinButton::colorsHolder)
        .Field("bladeIcons", &CustomSwordSkinButton::bladeIcons)
        .Field("hiltIcons", &CustomSwordSkinButton::hiltIcons);
}

}  // namespace

void RegisterMetaScreenTypes(engine::TypeRegistry& registry) {
    RegisterOfferScreens(registry);
    RegisterSkinShop(registry);
}

}  // namespace game

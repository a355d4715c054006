/*
 * Ties a rewarded offer to the course of a level. The hub's start event runs the level and ad
 * check, fills in the next bonus level's icon and starts the countdown on the rewarded panel. Its
 * first callback requests the ad, and only the ad's reward loads the bonus level. A win or a loss
 * hides the panel.
 */
#include "ui/bonus_level_banner.h"

#include "core/observer.h"
#include "flow/bonus_level_loader.h"
#include "platform/scene/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "progression/player_progress.h"
#include "ui/rewarded_panel.h"
#include "ui/rewarded_request.h"

namespace game {

bool BonusLevelBanner::ShowsOn(int uiLevel, bool onBonusLevel, bool adReady) {
    return adReady && uiLevel >= kFirstLevel && !onBonusLevel;
}

void BonusLevelBanner::Awake() {
    Observer* hub = Observer::Instance();
    // Without a hub nothing is subscribed, so the banner never offers itself.
    if (!hub) return;
    onStartGame_ = hub->OnStartGame.Add([this] { TryShowButton(); });
    onWinLevel_ = hub->OnWinLevel.Add([this] { Hide(); });
    onLoseLevel_ = hub->OnLoseLevel.Add([this] { Hide(); });
}

void BonusLevelBanner::TryShowButton() {
    if (!ShowsOn(PlayerProgress::CurrentUILevel(), BonusLevelLoader::IsOnBonusLevel(), RewardedReady()))
        return;
    if (engine::Button* button = loadLevelButton.Get())
        if (auto* image = button->gameObject().GetComponent<engine::Image>())
            if (const BonusLevelLoader* loader = BonusLevelLoader::Instance())
                image->sprite = loader->NextLevelIcon();
    if (RewardedPanel* panel = rewardedPanel.Get()) {
        panel->ShowPanel();
        // The second callback is empty because an offer not taken leaves nothing to pay or record
        // here.
        panel->StartCount([this] { TryLoadBonusLevel(); }, [] {});
    }
}

void BonusLevelBanner::TryLoadBonusLevel() {
    RequestRewarded(*this, RewardedAdPlacement::BonusLevelBanner_StartLevel, [](BonusLevelBanner&) {
        if (BonusLevelLoader* loader = BonusLevelLoader::Instance()) loader->LoadBonusLevel();
    });
}

void BonusLevelBanner::Hide() {
    if (RewardedPanel* panel = rewardedPanel.Get()) panel->HidePanel();
}

}  // namespace game

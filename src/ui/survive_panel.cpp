#include "ui/survive_panel.h"

#include "core/observer.h"
#include "services/ad_manager.h"
#include "ui/rewarded_panel.h"

namespace game {

void SurvivePanel::Awake() {
    if (Observer* hub = Observer::Instance())
        onPlayerKilled_ = hub->OnPlayerKilled.Add([this] { EnablePanel(); });
}

void SurvivePanel::EnablePanel() {
    RewardedPanel* panel = rewardedPanel.Get();
    if (!panel || panel->AlreadyShowed()) return;
    panel->ShowPanel();
    panel->StartCount([this] { ShowAdNTryReanimatePlayer(); }, [] { LoseLevel(); });
}

void SurvivePanel::ShowAdNTryReanimatePlayer() {
    ADManager* ads = ADManager::Instance();
    if (!ads) {  // no ad manager means no ad: the same way on as a failed one
        LoseLevel();
        return;
    }
    // The manager outlives the scene: the grant finds this scene's hub when it comes, or none.
    ads->onRewardedAdRewarded.AddForever([] {
        if (Observer* hub = Observer::Instance()) hub->OnPlayerReanimate();
    });
    ads->onRewardedAdFailedOrDiscarded.AddForever([] { LoseLevel(); });
    ads->ShowRewardedAd(RewardedAdPlacement::SurvivePanel_Survive);
}

void SurvivePanel::LoseLevel() {
    if (Observer* hub = Observer::Instance()) hub->CallOnLoseLevel();
}

}  // namespace game

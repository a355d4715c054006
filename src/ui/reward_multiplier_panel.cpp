/*
 * Offers the level's reward either multiplied after a rewarded ad or plain, and pays it.
 * StartCount gives the indicator two handlers: one asks for the ad, the other pays the plain
 * reward and moves on. The ad's two outcomes lead back into the same two payment methods, and both
 * go through Pay, whose flag lets the first one through and turns later ones away.
 */
#include "ui/reward_multiplier_panel.h"

#include "core/observer.h"
#include "progression/player_progress.h"
#include "services/ad_manager.h"
#include "ui/rewarded_multiplier_indicator.h"

namespace game {

void RewardMultiplierPanel::StartCount(MultipliedCallback callback) {
    // Clearing first makes a repeated call replace the callback; otherwise the earlier one would
    // hear the multiplier too.
    onRewardMultiplied.Clear();
    onRewardMultiplied.AddForever(std::move(callback));
    RewardedMultiplierIndicator* indicator = multiplierIndicator.Get();
    if (!indicator) return;
    engine::Handle<RewardMultiplierPanel> self(this);
    // Show has to come before StartCount: it clears both buttons' listeners, so in the reverse
    // order the get-reward press just hooked up would be lost.
    indicator->Show();
    indicator->StartCount(
        [self] {
            if (RewardMultiplierPanel* panel = self.Get()) panel->ShowAdNTryMultiplyReward();
        },
        [self] {
            if (RewardMultiplierPanel* panel = self.Get()) panel->GetNormalRewardNLoadNextLevel();
        });
}

void RewardMultiplierPanel::ShowAdNTryMultiplyReward() {
    ADManager* ads = ADManager::Instance();
    if (!ads) {  // no ad service: the player still gets the base reward
        GetNormalRewardNLoadNextLevel();
        return;
    }
    // The ad manager outlives the scene: its slots reach this panel only while it exists.
    engine::Handle<RewardMultiplierPanel> self(this);
    // Both slots are filled before the ad is requested, because a request for an ad that is not
    // ready can fail at once and must already find its handler.
    ads->onRewardedAdRewarded.AddForever([self] {
        if (RewardMultiplierPanel* panel = self.Get()) panel->GetMultipliedReward();
    });
    ads->onRewardedAdFailedOrDiscarded.AddForever([self] {
        if (RewardMultiplierPanel* panel = self.Get()) panel->GetNormalRewardNLoadNextLevel();
    });
    ads->ShowRewardedAd(RewardedAdPlacement::RewardMultiplierPanel_GetMultipliedReward);
}

void RewardMultiplierPanel::GetNormalRewardNLoadNextLevel() {
    // The scene change hangs on the payment, so a second call neither pays nor raises
    // OnLoadNextScene again.
    if (!Pay(1)) return;
    if (Observer* hub = Observer::Instance()) hub->OnLoadNextScene.Raise();
}

void RewardMultiplierPanel::GetMultipliedReward() {
    const RewardedMultiplierIndicator* indicator = multiplierIndicator.Get();
    // The indicator tells the needle to stop before it passes the press on, so this reads the
    // multiplier after that stop. Without an indicator the reward is paid times 1.
    const int multiplier = indicator ? indicator->FinalMultiplier() : 1;
    if (!Pay(multiplier)) return;
    onRewardMultiplied.Raise(multiplier);
}

bool RewardMultiplierPanel::Pay(int multiplier) {
    if (rewardPaid_) return false;
    // Set before the payment, so a call that comes back here while the reward is being paid is
    // refused.
    rewardPaid_ = true;
    PlayerProgress::GetRewardForCurrentLevel(multiplier);
    return true;
}

}  // namespace game

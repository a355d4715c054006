#pragma once
// Asking the ad manager for a rewarded ad on behalf of a screen. The manager
// outlives every scene, so its one-shot slots hold the screen by a checked
// handle: a grant that arrives after the screen is gone reaches nobody.
//
//   RequestRewarded(*this, RewardedAdPlacement::BonusLevelPanel_StartLevel,
//                   [](BonusLevelPanel& panel) { panel.StartBonusLevel(); },
//                   [](BonusLevelPanel& panel) { panel.Close(); });

#include "core/rewarded_ad_placement.h"
#include "platform/scene/handle.h"
#include "services/ad_manager.h"

namespace game {

/// Whether the scene's ad manager has a rewarded ad ready; false without one.
inline bool RewardedReady() {
    const ADManager* ads = ADManager::Instance();
    return ads && ads->IsRewardedReady();
}

/// Fills the reward slot with `onReward(screen)` and the failure slot with
/// `onFail(screen)` (when given), then asks for the ad. Without an ad manager
/// the failure runs at once, as it would for an ad that is not ready.
template <class Screen, class OnReward, class OnFail>
void RequestRewarded(Screen& screen, RewardedAdPlacement placement, OnReward onReward, OnFail onFail) {
    ADManager* ads = ADManager::Instance();
    if (!ads) {
        onFail(screen);
        return;
    }
    const engine::Handle<Screen> self(screen);
    ads->onRewardedAdFailedOrDiscarded.AddForever([self, onFail] {
        if (Screen* alive = self.Get()) onFail(*alive);
    });
    ads->onRewardedAdRewarded.AddForever([self, onReward] {
        if (Screen* alive = self.Get()) onReward(*alive);
    });
    ads->ShowRewardedAd(placement);
}

/// The same with no way on without the reward.
template <class Screen, class OnReward>
void RequestRewarded(Screen& screen, RewardedAdPlacement placement, OnReward onReward) {
    RequestRewarded(screen, placement, onReward, [](Screen&) {});
}

}  // namespace game

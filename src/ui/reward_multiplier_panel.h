#pragma once
// Pays the level's reward at its end: times the needle's multiplier after a
// watched rewarded ad, or plainly (and on to the next level) after no-thanks
// or an ad that did not pay. A level's reward is paid once, by whichever path
// comes first.

#include "platform/scene/component.h"
#include "platform/scene/event.h"
#include "platform/scene/handle.h"

namespace game {

class RewardedMultiplierIndicator;

class RewardMultiplierPanel : public engine::Component {
    ENGINE_COMPONENT(RewardMultiplierPanel)
public:
    /// Told the multiplier that was paid; captures a handle or two.
    using MultipliedCallback = engine::Event<int>::Handler;

    engine::Handle<RewardedMultiplierIndicator> multiplierIndicator;  ///< the needle and its buttons
    engine::Event<int> onRewardMultiplied;  ///< holds the callback given to `StartCount`

    /// Shows the needle and its buttons; `callback` hears the multiplier once it is paid.
    void StartCount(MultipliedCallback callback);
    /// Asks for the rewarded ad that multiplies the reward; without one the plain reward is paid.
    void ShowAdNTryMultiplyReward();
    /// Pays the reward once and raises `OnLoadNextScene`.
    void GetNormalRewardNLoadNextLevel();
    /// Pays the reward times the needle's multiplier and tells the callback; the window stays.
    void GetMultipliedReward();

    /// The reward of this level has been paid by the window.
    bool RewardPaid() const { return rewardPaid_; }

private:
    /// False when this window has paid already.
    bool Pay(int multiplier);

    bool rewardPaid_ = false;
};

}  // namespace game

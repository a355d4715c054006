#pragma once
// The needle with its two buttons: get-reward stops the needle and takes the
// multiplied offer; no-thanks appears after a delay and takes the plain reward.

#include "platform/routine/routine.h"
#include "platform/scene/component.h"
#include "platform/scene/event.h"
#include "platform/scene/handle.h"

namespace engine {
class Button;
}

namespace game {

class DirectionalIndicator_Slider;

class RewardedMultiplierIndicator : public engine::Component {
    ENGINE_COMPONENT(RewardedMultiplierIndicator)
public:
    /// What a button press leads to; captures a handle or two.
    using Choice = engine::Event<>::Handler;

    engine::Handle<DirectionalIndicator_Slider> indicatorSlider;  ///< the needle
    engine::Handle<engine::Button> getRewardButton;               ///< stops the needle, takes the offer
    float showNoThanksDelay = 2.0f;                               ///< game seconds before no-thanks shows
    engine::Handle<engine::Button> noThanksButton;                ///< takes the plain reward

    /// The multiplier under the needle.
    int FinalMultiplier() const;

    /// Removes every listener from both buttons and shows the indicator.
    void Show();
    /// Swings the needle; get-reward stops it, runs `onGetReward` and hides the indicator;
    /// after the delay no-thanks shows and runs `onDiscardReward`.
    void StartCount(Choice onGetReward, Choice onDiscardReward);

private:
    void GetReward();
    engine::Routine ShowNoThanksLater();

    // Each holds the one choice given to `StartCount`: the window opens once per level,
    // and it opens mid-level, so the choices are kept in room made at load.
    engine::Event<> onGetReward_, onDiscardReward_;
};

}  // namespace game

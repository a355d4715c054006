/*
 * Connects the needle and its two buttons to the choices given by the caller. Show clears old
 * button listeners and activates the object, then StartCount stores the choices, starts the needle
 * and hooks up get-reward. A routine hooks up no-thanks later. Presses go through this component's
 * own events, so Show must come before StartCount.
 */
#include "ui/rewarded_multiplier_indicator.h"

#include "platform/scene/game_object.h"
#include "platform/ui/button.h"
#include "ui/directional_indicator_slider.h"

namespace game {

int RewardedMultiplierIndicator::FinalMultiplier() const {
    const DirectionalIndicator_Slider* needle = indicatorSlider.Get();
    // Without a needle the multiplier is 1, which leaves the reward unchanged.
    return needle ? needle->FinalMultiplier() : 1;
}

void RewardedMultiplierIndicator::Show() {
    // Button listeners are added with AddForever and no subscription is kept to remove them, so
    // clearing here keeps one press from running the choices of an earlier showing.
    if (engine::Button* button = getRewardButton.Get()) button->onClick.Clear();
    if (engine::Button* button = noThanksButton.Get()) button->onClick.Clear();
    gameObject().SetActive(true);
}

void RewardedMultiplierIndicator::StartCount(Choice onGetReward, Choice onDiscardReward) {
    // Clear and add together keep one choice per event, however often StartCount is called.
    onGetReward_.Clear();
    onGetReward_.AddForever(std::move(onGetReward));
    onDiscardReward_.Clear();
    onDiscardReward_.AddForever(std::move(onDiscardReward));
    if (DirectionalIndicator_Slider* needle = indicatorSlider.Get()) needle->StartCount();
    // The buttons may outlive this component within the scene; their listeners reach it by handle.
    engine::Handle<RewardedMultiplierIndicator> self(this);
    if (engine::Button* button = getRewardButton.Get()) {
        button->onClick.AddForever([self] {
            if (RewardedMultiplierIndicator* indicator = self.Get()) indicator->GetReward();
        });
    }
    StartRoutine(ShowNoThanksLater());
}

void RewardedMultiplierIndicator::GetReward() {
    // The order matters: the needle is stopped before the choice runs, so a choice that asks for
    // FinalMultiplier does so after the stop. Hiding comes last.
    if (DirectionalIndicator_Slider* needle = indicatorSlider.Get()) needle->StopCount();
    onGetReward_.Raise();
    gameObject().SetActive(false);
}

engine::Routine RewardedMultiplierIndicator::ShowNoThanksLater() {
    co_await engine::WaitSeconds(showNoThanksDelay);
    engine::Button* button = noThanksButton.Get();
    if (!button) co_return;
    button->gameObject().SetActive(true);
    engine::Handle<RewardedMultiplierIndicator> self(this);
    // The listener is added once the delay has passed, so a no-thanks press before that raises
    // nothing from this showing.
    button->onClick.AddForever([self] {
        if (RewardedMultiplierIndicator* indicator = self.Get()) indicator->onDiscardReward_.Raise();
    });
}

}  // namespace game

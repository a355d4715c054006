#include "ui/rewarded_multiplier_indicator.h"

#include "platform/scene/game_object.h"
#include "platform/ui/button.h"
#include "ui/directional_indicator_slider.h"

namespace game {

int RewardedMultiplierIndicator::FinalMultiplier() const {
    const DirectionalIndicator_Slider* needle = indicatorSlider.Get();
    return needle ? needle->FinalMultiplier() : 1;
}

void RewardedMultiplierIndicator::Show() {
    if (engine::Button* button = getRewardButton.Get()) button->onClick.Clear();
    if (engine::Button* button = noThanksButton.Get()) button->onClick.Clear();
    gameObject().SetActive(true);
}

void RewardedMultiplierIndicator::StartCount(Choice onGetReward, Choice onDiscardReward) {
    if (DirectionalIndicator_Slider* needle = indicatorSlider.Get()) needle->StartCount();
    // The buttons may outlive this component within the scene; their listeners reach it by handle.
    engine::Handle<RewardedMultiplierIndicator> self(this);
    if (engine::Button* button = getRewardButton.Get()) {
        button->onClick.AddForever([self, onGetReward = std::move(onGetReward)] {
            RewardedMultiplierIndicator* indicator = self.Get();
            if (!indicator) return;
            if (DirectionalIndicator_Slider* needle = indicator->indicatorSlider.Get()) needle->StopCount();
            onGetReward();
            indicator->gameObject().SetActive(false);
        });
    }
    StartRoutine(ShowNoThanksLater(std::move(onDiscardReward)));
}

engine::Routine RewardedMultiplierIndicator::ShowNoThanksLater(Choice onDiscardReward) {
    co_await engine::WaitSeconds(showNoThanksDelay);
    engine::Button* button = noThanksButton.Get();
    if (!button) co_return;
    button->gameObject().SetActive(true);
    button->onClick.AddForever(std::move(onDiscardReward));
}

}  // namespace game

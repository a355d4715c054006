/*
 * Swings the reward needle and keeps the multiplier and coins text in step with it. Each active
 * frame moves the slider, turns it at an end and only then reads the zone, so the text matches the
 * position just reached. Stopping leaves `multiplier` at the last zone read.
 */
#include "ui/directional_indicator_slider.h"

#include <cmath>

#include "platform/scene/game_object.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "progression/player_progress.h"
#include "ui/fixed_text.h"

namespace game {

void DirectionalIndicator_Slider::Awake() {
    if (!slider) slider = GetComponent<engine::Slider>();
}

void DirectionalIndicator_Slider::Update() {
    if (!isActive) return;
    engine::Slider* needle = slider.Get();
    if (!needle) return;
    // A fixed step per frame: the needle's speed follows the frame rate, not the time scale.
    AddValue(toIncrease ? step : -step);
    // The slider's range must reach `maxAngle` both ways, or the clamped value never passes these
    // tests and the needle sticks.
    if (needle->value() >= float(maxAngle))
        ChangeDirection(false);
    else if (needle->value() <= -float(maxAngle))
        ChangeDirection(true);
    CheckMultiplier();
    ChangeCoinsText();
}

void DirectionalIndicator_Slider::AddValue(int value) {
    if (engine::Slider* needle = slider.Get()) needle->SetValue(needle->value() + float(value));
}

// The sign is dropped, so both sides pay alike: -100 gives 4 and 101 gives 3.
int DirectionalIndicator_Slider::MultiplierAt(float value) {
    const float distance = std::abs(value);
    if (distance <= 50) return 5;
    if (distance <= 100) return 4;
    if (distance <= 140) return 3;
    return 2;
}

void DirectionalIndicator_Slider::CheckMultiplier() {
    if (const engine::Slider* needle = slider.Get()) multiplier = MultiplierAt(needle->value());
}

void DirectionalIndicator_Slider::ChangeCoinsText() {
    if (engine::Text* text = coinsText.Get())
        WriteFixedText(*text, "{0}", PlayerProgress::RewardForCurrentLevel() * multiplier);
}

}  // namespace game

/*
 * Keeps a slider's value inside its range and raises onValueChanged when SetValue or SetRange
 * changes it.
 */
#include "platform/ui/slider.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {

float Slider::Clamped(float value) const {
    value = std::clamp(value, minValue_, maxValue_);
    return wholeNumbers ? std::round(value) : value;
}

void Slider::SetRange(float minValue, float maxValue) {
    // std::clamp needs its lower bound first.
    if (minValue > maxValue) std::swap(minValue, maxValue);
    minValue_ = minValue;
    maxValue_ = maxValue;
    // Fits the old value to the new range, telling listeners if it moves.
    SetValue(value_);
}

void Slider::SetValue(float value) {
    const float clamped = Clamped(value);
    if (clamped == value_) return;
    value_ = clamped;
    onValueChanged.Raise(value_);
}

void Slider::SetValueWithoutNotify(float value) { value_ = Clamped(value); }

float Slider::normalizedValue() const {
    // An empty range gives 0 instead of dividing by zero.
    return maxValue_ > minValue_ ? (value_ - minValue_) / (maxValue_ - minValue_) : 0.f;
}

}  // namespace engine

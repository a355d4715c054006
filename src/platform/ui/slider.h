#pragma once
// A value in a range, shown as a handle along a track.

#include "platform/scene/event.h"
#include "platform/ui/selectable.h"

namespace engine {

class Slider : public Selectable {
    ENGINE_COMPONENT(Slider)
public:
    /// Raised with the new value whenever it changes.
    Event<float> onValueChanged;

    float minValue() const { return minValue_; }
    float maxValue() const { return maxValue_; }
    /// Sets the range (swapped when given backwards) and clamps the value into it.
    void SetRange(float minValue, float maxValue);
    bool wholeNumbers = false;  ///< round the value to whole numbers

    float value() const { return value_; }
    /// Sets the value, clamped to the range (and rounded when wholeNumbers).
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    /// The value as a share of the range, 0 to 1.
    float normalizedValue() const;

private:
    float Clamped(float value) const;
    float minValue_ = 0, maxValue_ = 1, value_ = 0;
};

}  // namespace engine

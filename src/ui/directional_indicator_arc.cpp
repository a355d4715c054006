/*
 * Each frame reads the slider, eases the value when smoothing is on, and turns the pin; at a
 * `step` of 60, half the slider's maximum gives 30 degrees.
 */
#include "ui/directional_indicator_arc.h"

#include <algorithm>

#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"
#include "platform/time/clock.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"

namespace game {

void DirectionalIndicator_Arc::Update() {
    const engine::Slider* slider = rollBar.Get();
    if (!slider) return;
    float amount = slider->value();
    if (smoothStep != 0) {
        const float share = float(engine::Clock::fixedDeltaTime) * smoothStep;
        // The clamp caps the share at 1, so the value lands on its target instead of overshooting.
        amount = smoothedAmount + (amount - smoothedAmount) * std::clamp(share, 0.f, 1.f);
    }
    smoothedAmount = amount;
    engine::RectTransform* pin = pinContainer.Get();
    if (!pin || slider->maxValue() == 0) return;
    pin->transform().SetEulerAngles({resultRotation.x, resultRotation.y, amount / slider->maxValue() * step});
}

}  // namespace game

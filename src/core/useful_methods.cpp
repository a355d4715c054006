/*
 * Runs actions later and brightens a light over several frames, using routines started on this
 * component. Each public delayed call checks its action up front and moves it into a private
 * routine, which waits once and then runs it.
 */
#include "core/useful_methods.h"

#include <glm/glm.hpp>
#include "platform/scene/check.h"

#include "platform/scene/world.h"

namespace game {

void UsefulMethods::DelayedCall(float delay, DelayedAction action) {
    BR_CHECK(action && "a delayed call needs an action");
    StartRoutine(AfterGameSeconds(delay, std::move(action)));
}

void UsefulMethods::DelayedCallRealtime(float delay, DelayedAction action) {
    BR_CHECK(action && "a delayed call needs an action");
    StartRoutine(AfterRealSeconds(delay, std::move(action)));
}

void UsefulMethods::OneFrameDelay(DelayedAction action) {
    BR_CHECK(action && "a delayed call needs an action");
    StartRoutine(AfterOneFrame(std::move(action)));
}

// Remapping 15 from 0..10 to 100..200 gives 250, beyond the target range; from1 and to1 must
// differ, as their difference is the divisor.
float UsefulMethods::Remap(float value, float from1, float to1, float from2, float to2) {
    return from2 + (value - from1) / (to1 - from1) * (to2 - from2);
}

void UsefulMethods::ResetSunIntensity(engine::Light& sun) { StartRoutine(RaiseSun(sun)); }

engine::Routine UsefulMethods::RaiseSun(engine::Handle<engine::Light> sun) {
    // A light destroyed on the way ends the sequence.
    while (sun && sun->intensity < 0.95f) {
        // Closes a share of the remaining gap: from 0.5 with a 0.02 s frame the share is 0.1,
        // giving 0.55. Steps shrink near 1, so the loop stops at 0.95.
        sun->intensity = glm::mix(sun->intensity, 1.0f, world().time().deltaTime() * 5.0f);
        co_await engine::NextFrame();
    }
}

engine::Routine UsefulMethods::AfterGameSeconds(float delay, DelayedAction action) {
    co_await engine::WaitSeconds(delay);
    action();
}

engine::Routine UsefulMethods::AfterRealSeconds(float delay, DelayedAction action) {
    co_await engine::WaitRealSeconds(delay);
    action();
}

engine::Routine UsefulMethods::AfterOneFrame(DelayedAction action) {
    co_await engine::NextFrame();
    action();
}

}  // namespace game

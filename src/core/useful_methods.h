#pragma once
// Delayed calls of the current scene, and a value remapping. The pending calls
// belong to this component, so a scene change drops those that have not fired.
// An action is kept in place in its routine's pooled frame (up to
// `DelayedAction`'s capacity), so a delayed call in a running level touches no heap.

#include "core/singleton.h"
#include "platform/render/light.h"
#include "platform/routine/routine.h"
#include "platform/scene/inline_function.h"

namespace game {

/// What a delayed call runs: a lambda holding a few handles fits in place.
using DelayedAction = engine::InlineFunction<void()>;

class UsefulMethods : public Singleton<UsefulMethods> {
    ENGINE_COMPONENT(UsefulMethods)
public:
    /// Calls `action` after `delay` seconds of game time (stands still while the time scale is 0).
    void DelayedCall(float delay, DelayedAction action);
    /// Calls `action` after `delay` seconds of real time.
    void DelayedCallRealtime(float delay, DelayedAction action);
    /// Calls `action` in the next frame.
    void OneFrameDelay(DelayedAction action);
    /// from2 + (value − from1) / (to1 − from1) × (to2 − from2): linear, not clamped.
    static float Remap(float value, float from1, float to1, float from2, float to2);
    /// Once a frame while `sun` is below 0.95: intensity = lerp(intensity, 1, frame time × 5).
    void ResetSunIntensity(engine::Light& sun);

private:
    engine::Routine AfterGameSeconds(float delay, DelayedAction action);
    engine::Routine AfterRealSeconds(float delay, DelayedAction action);
    engine::Routine AfterOneFrame(DelayedAction action);
    engine::Routine RaiseSun(engine::Handle<engine::Light> sun);
};

}  // namespace game

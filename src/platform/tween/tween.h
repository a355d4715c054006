#pragma once
// A handle to one running tween. Settings chain: `tweens.Move(t, p,
// 1).SetEase(Ease::OutBack).SetDelay(0.2f)`. A handle goes stale when its tween completes or is killed; every
// call on a stale handle does nothing, so holders never need to check first.

#include <cstdint>
#include <functional>

#include "platform/tween/ease.h"

namespace engine {

class TweenEngine;

/// When in the frame a tween advances.
enum class UpdatePhase : std::uint8_t {
    Normal,  ///< right after the components' per-frame calls
    Late,    ///< after the late per-frame calls (the usual choice)
    Fixed    ///< in every fixed step, by the fixed step
};

class Tween {
public:
    Tween() = default;
    Tween(TweenEngine* engine, std::uint32_t slot, std::uint32_t generation)
        : engine_(engine), slot_(slot), generation_(generation) {}

    Tween& SetEase(Ease ease);
    /// Seconds before the tween starts moving; its start value is read when it starts.
    Tween& SetDelay(float seconds);
    /// Called once when the tween reaches its end (never when killed or dropped).
    Tween& OnComplete(std::function<void()> callback);
    Tween& SetUpdate(UpdatePhase phase);
    /// True: advances by real time, whatever the time scale. Default: game time.
    Tween& SetRealTime(bool realTime);

    /// Holds the tween where it is (a jump stays in mid-air) until Play.
    void Pause();
    void Play();
    /// Stops the tween; `complete` first moves it to its end and calls its on-complete.
    void Kill(bool complete = false);
    /// Moves to the end, calls on-complete and ends the tween.
    void Complete() { Kill(true); }

    /// False once completed, killed or dropped with its target.
    bool IsActive() const;
    bool IsPlaying() const;  ///< active and not paused
    float Elapsed() const;   ///< seconds advanced so far, delay included
    explicit operator bool() const { return IsActive(); }

private:
    TweenEngine* engine_ = nullptr;
    std::uint32_t slot_ = 0;
    std::uint32_t generation_ = 0;
};

}  // namespace engine

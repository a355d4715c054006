#pragma once
// The frame clock: game time (scaled), real time, and the fixed step.

#include <cstdint>

namespace engine {

class Clock {
public:
    static constexpr double fixedDeltaTime = 0.02;       ///< seconds of game time per fixed step
    static constexpr double maximumDeltaTime = 1.0 / 3;  ///< longest game dt one frame may take

    /// Seconds of game time this frame (the fixed step inside fixed-step calls).
    float deltaTime() const { return float(inFixedStep_ ? fixedDeltaTime : deltaTime_); }
    /// Seconds of real time this frame, whatever the time scale.
    float unscaledDeltaTime() const { return float(unscaledDeltaTime_); }
    /// Seconds of game time since the world began (fixed time inside fixed-step calls).
    double time() const { return inFixedStep_ ? fixedTime_ : time_; }
    /// Seconds of real time since the world began.
    double unscaledTime() const { return unscaledTime_; }
    /// Game time of the last fixed step.
    double fixedTime() const { return fixedTime_; }
    std::int64_t frameCount() const { return frameCount_; }
    bool inFixedStep() const { return inFixedStep_; }

    /// Game time runs at this rate of real time; 0 stops game time and fixed steps.
    float timeScale() const { return timeScale_; }
    void SetTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }

    /// Frames per second the game asks for (-1: as fast as possible). Headless
    /// runs step with a fixed dt; a window build honours it.
    int targetFrameRate = -1;

    /// Starts a frame of `realDt` seconds: advances both clocks and the step accumulator.
    void BeginFrame(double realDt);
    /// True while the accumulator holds another fixed step; consumes it.
    bool TakeFixedStep();
    void EnterFixedStep() { inFixedStep_ = true; }
    void LeaveFixedStep() { inFixedStep_ = false; }

private:
    double deltaTime_ = 0, unscaledDeltaTime_ = 0;
    double time_ = 0, unscaledTime_ = 0, fixedTime_ = 0;
    double accumulator_ = 0;
    float timeScale_ = 1;
    std::int64_t frameCount_ = 0;
    bool inFixedStep_ = false;
};

}  // namespace engine

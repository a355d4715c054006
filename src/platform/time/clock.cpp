#include "platform/time/clock.h"

#include <algorithm>

namespace engine {

// Rounding of accumulated 1/60 s frames must not cost a step: a step is due
// once the accumulator is within this of a full step.
constexpr double kStepSlack = 1e-9;

void Clock::BeginFrame(double realDt) {
    ++frameCount_;
    unscaledDeltaTime_ = realDt;
    unscaledTime_ += realDt;
    deltaTime_ = std::min(realDt * timeScale_, maximumDeltaTime);
    time_ += deltaTime_;
    accumulator_ += deltaTime_;
}

bool Clock::TakeFixedStep() {
    if (accumulator_ + kStepSlack < fixedDeltaTime) return false;
    accumulator_ = std::max(0.0, accumulator_ - fixedDeltaTime);
    fixedTime_ += fixedDeltaTime;
    return true;
}

}  // namespace engine

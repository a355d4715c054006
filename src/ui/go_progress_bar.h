#pragma once
// A bar driven by the one object that holds it: it is told its range and
// values directly and calls back its owner when it completes.

#include <functional>

namespace game {

class GOProgressBar {
public:
    /// Called once per initialisation when the bar completes.
    using FinishCallback = std::function<void()>;

    virtual ~GOProgressBar() = default;

    virtual const FinishCallback& OnProgressFinished() const = 0;
    virtual void SetOnProgressFinished(FinishCallback callback) = 0;
    /// Re-arms the bar over [minValue, maxValue], starting at currentValue.
    virtual void Initialize(float minValue, float maxValue, float currentValue) = 0;
    /// Moves the bar to `currentValue` (smoothed as the bar is set to).
    virtual void UpdateCurrentProgress(float currentValue) = 0;
};

}  // namespace game

#pragma once
// What every progress bar answers and does, whoever drives it.

#include "ui/progress_bar_settings.h"

namespace game {

class IProgressBar {
public:
    virtual ~IProgressBar() = default;

    /// Completed since the last `Initialize`; a bar reports completion once per initialisation.
    virtual bool Finished() const = 0;
    virtual float MinValue() const = 0;      ///< value at an empty bar
    virtual float MaxValue() const = 0;      ///< value at a full bar
    virtual float CurrentValue() const = 0;  ///< the value now
    virtual ::game::VisualBehaviour VisualBehaviour() const = 0;
    virtual ::game::FillDirection FillDirection() const = 0;
    virtual ::game::SmoothType SmoothType() const = 0;
    virtual float SmoothDuration() const = 0;  ///< seconds
    /// The bar started full and counts down: it completes at the minimum.
    virtual bool Decrease() const = 0;

    /// (current − min) / (max − min).
    virtual float CurrentProgress() const = 0;
    /// Prepares the bar's look for a new range.
    virtual void InitializeVisual() = 0;
    /// Shows the current value.
    virtual void UpdateVisual() = 0;
    /// Completes the bar, once, when its progress has reached its end.
    virtual void CheckProgress() = 0;
};

}  // namespace game

#pragma once
// What the line and stage bars share: the range and value, whether the bar
// counts down, and completing once per initialisation with its log lines.
// The concrete bars say how they are named in the log and whom they tell.

#include <string_view>

#include "platform/scene/component.h"
#include "ui/i_progress_bar.h"

namespace game {

class ProgressBarBase : public engine::Component, public IProgressBar {
public:
    ::game::VisualBehaviour visualBehaviour = ::game::VisualBehaviour::SameAsActual;  ///< set per bar
    ::game::FillDirection fillDirection = ::game::FillDirection::Original;            ///< set per bar

    bool Finished() const override { return finished_; }
    float MinValue() const override { return minValue_; }
    float MaxValue() const override { return maxValue_; }
    float CurrentValue() const override { return currentValue_; }
    ::game::VisualBehaviour VisualBehaviour() const override { return visualBehaviour; }
    ::game::FillDirection FillDirection() const override { return fillDirection; }
    bool Decrease() const override { return decrease_; }
    float CurrentProgress() const override;
    void CheckProgress() override;

protected:
    /// How the finish line reads: "==" for the line bars, "<=" / ">=" for the stage bar.
    enum class FinishWording { Exact, Bound };

    /// Unfinished again, with the new range; a bar that starts full counts down from now on.
    void InitializeValues(float minValue, float maxValue, float currentValue);
    /// The "Initialized ... with Values" line.
    void LogInitialized() const;
    /// Re-arms the bar over the range and shows it, as the kind of bar does.
    virtual void InitializeBar(float minValue, float maxValue, float currentValue) = 0;
    /// Moves the bar to `value`, as the kind of bar does.
    virtual void UpdateBar(float value) = 0;
    /// The name the log lines give the bar: its object's or its type's; it outlives the bar's frame.
    virtual std::string_view BarName() const = 0;
    /// Tells the bar's listeners that it completed.
    virtual void NotifyFinished() = 0;
    virtual FinishWording finishWording() const { return FinishWording::Exact; }

    float minValue_ = 0, maxValue_ = 1, currentValue_ = 0;

private:
    bool finished_ = false;
    bool decrease_ = false;
};

}  // namespace game

#include "ui/progress_bar_base.h"

#include <fmt/format.h>

#include "platform/log/log.h"

namespace game {

float ProgressBarBase::CurrentProgress() const { return (currentValue_ - minValue_) / (maxValue_ - minValue_); }

void ProgressBarBase::InitializeValues(float minValue, float maxValue, float currentValue) {
    finished_ = false;
    minValue_ = minValue;
    maxValue_ = maxValue;
    currentValue_ = currentValue;
    // Once set it stays: a bar that once started full keeps counting down.
    if (CurrentProgress() >= 1) decrease_ = true;
}

void ProgressBarBase::LogInitialized() const {
    engine::Log::Info(fmt::format(
        "Initialized {} with Values (click for full details)\n MinValue = {}, MaxValue = {}, CurrentValue = {}."
        "\n Is this progress decreasing?={}.\n Visual behaviour == {}\n Fill direction == {}",
        BarName(), minValue_, maxValue_, currentValue_, decrease_ ? "True" : "False", EnumName(visualBehaviour),
        EnumName(fillDirection)));
}

void ProgressBarBase::CheckProgress() {
    if (finished_) return;
    if (minValue_ > maxValue_)
        engine::Log::Error(fmt::format("{}: MinValue {} is above MaxValue {}", BarName(), minValue_, maxValue_));
    const float progress = CurrentProgress();
    if (decrease_ ? !(progress <= 0) : !(progress >= 1)) return;
    const bool bound = finishWording() == FinishWording::Bound;
    const char* reached = decrease_ ? (bound ? "<= 0" : "== 0") : (bound ? ">= 1" : "== 1");
    engine::Log::Info(fmt::format("Finish was triggered in {} with CurrentProgress() {}", BarName(), reached));
    NotifyFinished();
    finished_ = true;
}

}  // namespace game

#include "ui/progress_bar_base.h"

#include "platform/log/log.h"
#include "ui/fixed_text.h"

namespace game {
namespace {

// The bars log as they are initialised and finished, which happens mid-level:
// the lines are formatted on the stack, so that touches no heap.
template <class... Args>
void LogLine(engine::LogType type, fmt::format_string<Args...> format, Args&&... args) {
    const FixedText<512> line(format, std::forward<Args>(args)...);
    if (type == engine::LogType::Error)
        engine::Log::Error(line.view());
    else
        engine::Log::Info(line.view());
}

}  // namespace

float ProgressBarBase::CurrentProgress() const {
    return (currentValue_ - minValue_) / (maxValue_ - minValue_);
}

void ProgressBarBase::InitializeValues(float minValue, float maxValue, float currentValue) {
    finished_ = false;
    minValue_ = minValue;
    maxValue_ = maxValue;
    currentValue_ = currentValue;
    // Once set it stays: a bar that once started full keeps counting down.
    if (CurrentProgress() >= 1) decrease_ = true;
}

void ProgressBarBase::LogInitialized() const {
    LogLine(engine::LogType::Info,
            "Initialized {} with Values (click for full details)\n MinValue = {}, MaxValue = {}, "
            "CurrentValue = {}."
            "\n Is this progress decreasing?={}.\n Visual behaviour == {}\n Fill direction == {}",
            BarName(), minValue_, maxValue_, currentValue_, decrease_ ? "True" : "False",
            EnumName(visualBehaviour), EnumName(fillDirection));
}

void ProgressBarBase::CheckProgress() {
    if (finished_) return;
    if (minValue_ > maxValue_)
        LogLine(engine::LogType::Error, "{}: MinValue {} is above MaxValue {}", BarName(), minValue_,
                maxValue_);
    const float progress = CurrentProgress();
    if (decrease_ ? !(progress <= 0) : !(progress >= 1)) return;
    const bool bound = finishWording() == FinishWording::Bound;
    const char* reached = decrease_ ? (bound ? "<= 0" : "== 0") : (bound ? ">= 1" : "== 1");
    LogLine(engine::LogType::Info, "Finish was triggered in {} with CurrentProgress() {}", BarName(),
            reached);
    NotifyFinished();
    finished_ = true;
}

}  // namespace game

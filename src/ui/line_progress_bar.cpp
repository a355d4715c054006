/*
 * Turns a bar's value into the fill amount of a horizontal image. InitializeBar sets the range and
 * draws the start; UpdateBar then jumps to a new value or starts a routine that advances on fixed
 * steps. CheckProgress follows the value, not the fill, so with VisuallyOnly a bar can complete
 * before its image has caught up.
 */
#include "ui/line_progress_bar.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/world.h"
#include "platform/ui/image.h"

namespace game {
namespace {

float MoveTowards(float from, float to, float maxStep) {
    // Returns `to` itself once it is within reach, so the exact float comparisons that end both
    // smoothing loops can succeed.
    if (std::abs(to - from) <= maxStep) return to;
    return from + (to > from ? maxStep : -maxStep);
}

}  // namespace

void LineProgressBar::InitializeVisual() {
    engine::Image* image = progressBarImage.Get();
    if (!image) return;
    image->type = engine::Image::Type::Filled;
    image->fillMethod = engine::Image::FillMethod::Horizontal;
    image->fillOrigin = fillDirection == ::game::FillDirection::Reverted ? engine::Image::FillOrigin::Right
                                                                         : engine::Image::FillOrigin::Left;
}

float LineProgressBar::VisualProgress() const {
    if (visualBehaviour == ::game::VisualBehaviour::SameAsActual) return CurrentProgress();
    // For a range of 0 to 10 at value 3 this gives 0.7, where CurrentProgress gives 0.3.
    return ((maxValue_ - currentValue_) - minValue_) / (maxValue_ - minValue_);
}

void LineProgressBar::UpdateVisual() {
    engine::Image* image = progressBarImage.Get();
    if (!image) return;
    const float visual = VisualProgress();
    // An empty range has no progress to show; the fill stays empty rather than undefined.
    image->SetFillAmount(std::isfinite(visual) ? visual : 0.f);
}

void LineProgressBar::InitializeBar(float minValue, float maxValue, float currentValue) {
    // The values come first because the log line and the fill are both computed from them.
    InitializeValues(minValue, maxValue, currentValue);
    InitializeVisual();
    LogInitialized();
    UpdateVisual();
}

void LineProgressBar::UpdateBar(float value) {
    switch (smoothType) {
        case ::game::SmoothType::None:
            currentValue_ = value;
            CheckProgress();
            UpdateVisual();
            break;
        case ::game::SmoothType::VisuallyOnly:
            currentValue_ = value;
            CheckProgress();
            StartRoutine(SmoothVisual());
            break;
        case ::game::SmoothType::ActuallyAndVisually:
            StopRoutine(valueSmoothing_);
            valueSmoothing_ = StartRoutine(SmoothValue(value));
            break;
    }
}

double LineProgressBar::Now() const { return world().time().time(); }

engine::Routine LineProgressBar::SmoothVisual() {
    const double start = Now();
    for (;;) {
        engine::Image* image = progressBarImage.Get();
        if (!image) co_return;
        // The image holds its fill within 0..1, so that is where it can meet the target.
        const float visual = VisualProgress();
        const float target = std::isfinite(visual) ? std::clamp(visual, 0.f, 1.f) : 0.f;
        if (image->fillAmount() == target) co_return;
        co_await engine::WaitFixedStep();
        // Fetched again because the image may have gone during the wait.
        if (!(image = progressBarImage.Get())) co_return;
        // Elapsed time counts from the start, not from the last step, so the movement accelerates.
        // If time advances 0.02 s per step and the duration is 0.5, the steps are 0.04, 0.08, 0.12
        // and so on, and an empty bar fills in 7 steps.
        const float maxStep = float((Now() - start) / smoothDuration);
        image->SetFillAmount(MoveTowards(image->fillAmount(), target, maxStep));
    }
}

engine::Routine LineProgressBar::SmoothValue(float target) {
    const double start = Now();
    // A value already at the target ends the routine without a check or a redraw.
    while (currentValue_ != target) {
        co_await engine::WaitFixedStep();
        // This step is in units of the value, not shares of the bar, so a change of 10 takes
        // longer than a change of 1.
        const float maxStep = float((Now() - start) / smoothDuration);
        currentValue_ = MoveTowards(currentValue_, target, maxStep);
        CheckProgress();
        UpdateVisual();
    }
}

}  // namespace game

#pragma once
// A horizontal fill bar: a filled image whose fill amount shows the bar's
// progress, optionally smoothed. The object bar and the scene-wide bar are
// both this bar; they differ only in who drives them and whom they tell.

#include "platform/routine/routine.h"
#include "platform/scene/handle.h"
#include "ui/progress_bar_base.h"

namespace engine {
class Image;
}

namespace game {

class LineProgressBar : public ProgressBarBase {
public:
    engine::Handle<engine::Image> progressBarImage;            ///< the image that is filled
    ::game::SmoothType smoothType = ::game::SmoothType::None;  ///< set per bar
    float smoothDuration = 0.5f;  ///< seconds; a smoothing step grows by elapsed / this

    ::game::SmoothType SmoothType() const override { return smoothType; }
    float SmoothDuration() const override { return smoothDuration; }
    /// A filled image with horizontal fill from the left (`Original`) or the right (`Reverted`).
    void InitializeVisual() override;
    /// The fill amount becomes the visual progress.
    void UpdateVisual() override;

    /// The progress as the fill shows it: the progress, or what is left of it when inverted.
    float VisualProgress() const;

protected:
    /// Re-arms the bar, shapes its image, logs the values and shows them.
    void InitializeBar(float minValue, float maxValue, float currentValue) override;
    /// Moves to `value` at once, or through the smoothing the bar is set to.
    void UpdateBar(float value) override;

private:
    // Both run on the physics steps until they reach their target. A later
    // update starts another fill smoothing beside a running one (both chase the
    // same fill); a later value smoothing replaces the running one, which would
    // otherwise carry the value on to its own, older target once the new one ended.
    engine::Routine SmoothVisual();
    engine::Routine SmoothValue(float target);
    double Now() const;

    engine::RoutineHandle valueSmoothing_;
};

}  // namespace game

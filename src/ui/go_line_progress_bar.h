#pragma once
// A fill bar owned and driven by one object; completion calls its callback.

#include "ui/go_progress_bar.h"
#include "ui/line_progress_bar.h"

namespace game {

class GOLineProgressBar : public LineProgressBar, public GOProgressBar {
    ENGINE_COMPONENT(GOLineProgressBar)
public:
    const FinishCallback& OnProgressFinished() const override { return onProgressFinished_; }
    void SetOnProgressFinished(FinishCallback callback) override {
        onProgressFinished_ = std::move(callback);
    }
    /// Re-arms the bar, shapes its image, logs the values and shows them.
    void Initialize(float minValue, float maxValue, float currentValue) override;
    /// Moves to `currentValue`, smoothed as `smoothType` says.
    void UpdateCurrentProgress(float currentValue) override;

protected:
    std::string_view BarName() const override;
    void NotifyFinished() override;

private:
    FinishCallback onProgressFinished_;
};

}  // namespace game

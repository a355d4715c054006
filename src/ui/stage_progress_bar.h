#pragma once
// A row of stage points, one image per stage: the stages behind show as
// complete, the current one as current and the one ahead as next. There is
// no smoothing. The scene-wide stage bar is this bar with channels.

#include <memory>
#include <vector>

#include "platform/scene/handle.h"
#include "platform/ui/sprite.h"
#include "ui/progress_bar_base.h"

namespace engine {
class GameObject;
class Image;
class Transform;
}  // namespace engine

namespace game {

class StageProgressBar : public ProgressBarBase {
public:
    std::shared_ptr<const engine::Sprite> nextStageSprite;      ///< a stage still ahead
    std::shared_ptr<const engine::Sprite> currentStageSprite;   ///< the stage being played
    std::shared_ptr<const engine::Sprite> completeStageSprite;  ///< a stage behind
    engine::Handle<engine::GameObject> stagePointImagePrefab;   ///< template of one point, with an image
    engine::Handle<engine::Transform> stagePointsParentPanel;   ///< the layout parent of the points
    bool Animate = false;                                       ///< animate a point as it completes
    std::vector<engine::Handle<engine::Image>> stagePoints;     ///< the points, first stage first
    int AnimationHash = 0;  ///< animator state a completed point cross-fades to; 0: none

    /// Throws: the stage bar has no smoothing.
    ::game::SmoothType SmoothType() const override;
    /// Throws: the stage bar has no smoothing.
    float SmoothDuration() const override;
    /// Replaces the points by `MaxValue` fresh ones (reversed when `Reverted`); the first is current.
    void InitializeVisual() override;
    /// Marks the point before the value complete, the one at it current and the one after it next.
    void UpdateVisual() override;

protected:
    FinishWording finishWording() const override { return FinishWording::Bound; }
    /// Re-arms the bar, logs the values and lays out fresh points (shown from the first stage).
    void InitializeBar(float minValue, float maxValue, float currentValue) override;
    /// Moves to `value` at once.
    void UpdateBar(float value) override;

private:
    void AnimatePoint(engine::Image& point) const;
};

}  // namespace game

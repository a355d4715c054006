/*
 * Draws progress as a row of point images and repaints them as the value moves. InitializeBar
 * takes the values and builds the points from the template; UpdateBar stores a new value, checks
 * progress and repaints. Both visual steps share stagePoints, whose index is the stage number
 * counted from 0.
 */
#include "ui/stage_progress_bar.h"

#include <fmt/format.h>
#include <algorithm>
#include <stdexcept>

#include "platform/animation/animator.h"
#include "platform/log/log.h"
#include "platform/scene/game_object.h"
#include "platform/scene/world.h"
#include "platform/ui/image.h"

namespace game {

::game::SmoothType StageProgressBar::SmoothType() const {
    throw std::logic_error("Stage progress bars not implements smoothing.");
}

float StageProgressBar::SmoothDuration() const {
    throw std::logic_error("Stage progress bars not implements  smoothing.");
}

void StageProgressBar::InitializeBar(float minValue, float maxValue, float currentValue) {
    // The values have to be set first: InitializeVisual reads maxValue_ to know how many points to
    // build.
    InitializeValues(minValue, maxValue, currentValue);
    LogInitialized();
    InitializeVisual();
}

void StageProgressBar::UpdateBar(float value) {
    // Stored before the two calls below, because UpdateVisual reads currentValue_ rather than
    // taking a parameter.
    currentValue_ = value;
    CheckProgress();
    UpdateVisual();
}

void StageProgressBar::InitializeVisual() {
    // Points of an earlier layout are destroyed before the list is cleared, since the handles in
    // it are the way to reach them. Points already gone give null and are skipped.
    for (const auto& point : stagePoints)
        if (engine::Image* image = point.Get()) world().Destroy(image->gameObject());
    stagePoints.clear();
    const engine::GameObject* prefab = stagePointImagePrefab.Get();
    if (!prefab) {
        engine::Log::Error(fmt::format("{}: no stage point template", BarName()));
        return;
    }
    // The fraction is cut off, so a maximum of 4.7 gives 4 points; a negative maximum gives none.
    const int count = std::max(0, int(maxValue_));
    for (int i = 0; i < count; ++i) {
        engine::GameObject& point = world().Instantiate(*prefab, stagePointsParentPanel.Get());
        point.SetActive(true);
        engine::Image* image = point.GetComponent<engine::Image>();
        if (!image) {
            engine::Log::Error(fmt::format("{}: the stage point template has no image", BarName()));
            // The copy without an image is removed again, so it leaves no gap in the layout and no
            // null entry in stagePoints.
            world().Destroy(point);
            continue;
        }
        image->preserveAspect = true;
        image->sprite = nextStageSprite;
        stagePoints.emplace_back(image);
    }
    // Reversing the list, not the objects, makes index 0 the point created last; the index
    // arithmetic in UpdateVisual stays the same for both directions.
    if (fillDirection == ::game::FillDirection::Reverted)
        std::reverse(stagePoints.begin(), stagePoints.end());
    if (!stagePoints.empty())
        if (engine::Image* first = stagePoints.front().Get()) first->sprite = currentStageSprite;
}

void StageProgressBar::UpdateVisual() {
    // The other behaviour counts downwards: with a maximum of 5, a value of 2 becomes 5 - (2 - 1)
    // = 4.
    const float visual = visualBehaviour == ::game::VisualBehaviour::SameAsActual
                             ? currentValue_
                             : maxValue_ - (currentValue_ - 1);
    const int n = int(visual);
    const int length = int(stagePoints.size());
    auto point = [this](int i) { return stagePoints[std::size_t(i)].Get(); };
    // With five points and n = 2, point 3 becomes next, point 1 complete and point 2 current; the
    // others keep their sprites. Each index has its own range check because n may stand at an end:
    // at n = 0 there is no point behind, at n = 4 none ahead.
    if (n + 1 >= 1 && n + 1 < length)
        if (engine::Image* next = point(n + 1)) next->sprite = nextStageSprite;
    if (n - 1 >= 0 && n - 1 < length)
        if (engine::Image* done = point(n - 1)) {
            done->sprite = completeStageSprite;
            if (Animate) AnimatePoint(*done);
        }
    if (n >= 0 && n < length)
        if (engine::Image* current = point(n)) current->sprite = currentStageSprite;
}

void StageProgressBar::AnimatePoint(engine::Image& point) const {
    engine::Animator* animator = point.GetComponent<engine::Animator>();
    // Without an animation the point still shows as complete, because the caller has already set
    // its sprite.
    if (AnimationHash == 0 || !animator) {
        engine::Log::Warning(
            fmt::format("{}: stage point '{}' has no animation to play", BarName(), point.gameObject().name));
        return;
    }
    animator->CrossFade(AnimationHash, 0, -1, 0);
}

}  // namespace game

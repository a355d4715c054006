/*
 * Loops a swipe hint: Slides shows the hand and starts a tween through SlideOnce, waits half a
 * period, makes the picture transparent and waits the other half.
 */
#include "ui/swipe_hand.h"

#include <algorithm>

#include "platform/tween/tween_engine.h"

namespace game {

void SwipeHand::Start() { StartRoutine(Slides()); }

bool SwipeHand::Showing() const {
    const engine::Image* picture = hand.Get();
    return isActiveAndEnabled() && picture && picture->isActiveAndEnabled() && picture->alpha() > 0;
}

engine::Routine SwipeHand::Slides() {
    // Never a zero wait: a period of 0 set in code would spin within one frame.
    const float half = std::max(period * 0.5f, 0.01f);
    for (;;) {
        SlideOnce();
        co_await engine::WaitSeconds(half);
        // Only the alpha drops to 0; the object stays active, and Showing reads that alpha to tell
        // the halves apart.
        if (engine::Image* picture = hand.Get()) picture->color = engine::Color(1, 1, 1, 0);
        co_await engine::WaitSeconds(half);
    }
}

void SwipeHand::SlideOnce() {
    if (engine::Image* picture = hand.Get()) picture->color = engine::Color(1, 1, 1, 1);
    engine::RectTransform* container = handContainer.Get();
    const engine::RectTransform* from = start.Get();
    const engine::RectTransform* to = end.Get();
    if (!container || !from || !to) return;
    container->SetPosition(from->position());
    // Read after the move to the start: anchored (10, 20) with start (100, 50) and end (300, 50)
    // gives (210, 20).
    const glm::vec2 target = container->anchoredPosition + (to->position() - from->position());
    engine::TweenEngine::Of(world()).AnchorPos(*container, target, period * 0.5f);
}

}  // namespace game

/*
 * Runs an endless fade loop on the object's picture, or ends at once if it has none.
 */
#include "ui/hand_ui.h"

#include "platform/scene/game_object.h"
#include "platform/tween/tween_engine.h"
#include "platform/ui/graphic.h"

namespace game {

void HandUI::OnEnable() { StartRoutine(Pulse()); }

engine::Routine HandUI::Pulse() {
    engine::Graphic* picture = gameObject().GetComponent<engine::Graphic>();
    if (!picture) co_return;
    // Alpha runs 0, 1, 0 and so on; waiting one fade time per turn keeps the fades from
    // overlapping.
    for (float alpha = 0;; alpha = 1 - alpha) {
        engine::TweenEngine::Of(world()).Fade(*picture, alpha, kFadeTime);
        co_await engine::WaitSeconds(kFadeTime);
    }
}

}  // namespace game

/*
 * Awake writes two static members of the tween engine; the component itself keeps no state.
 */
#include "flow/tween_setup.h"

#include "platform/tween/tween_engine.h"

namespace game {

void TweenSetup::Awake() {
    engine::TweenEngine::defaultEase = engine::Ease::Linear;
    engine::TweenEngine::defaultUpdatePhase = engine::UpdatePhase::Late;
}

}  // namespace game

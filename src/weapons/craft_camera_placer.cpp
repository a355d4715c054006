/*
 * Moves one camera between two views, the first on Awake and the second when the hub reports the
 * sword crafted. A missing camera or place simply means no move.
 */
#include "weapons/craft_camera_placer.h"

#include "core/observer.h"
#include "platform/scene/transform.h"
#include "platform/scene/world.h"
#include "platform/tween/tween_engine.h"

namespace game {

void CraftCameraPlacer::Awake() {
    if (const engine::Transform* place = craftPlace.Get()) MoveTo(*place);
    if (Observer* hub = Observer::Instance())
        onSwordCrafted_ = hub->OnSwordCrafted.Add([this] {
            if (const engine::Transform* place = finishPlace.Get()) MoveTo(*place);
        });
}

void CraftCameraPlacer::MoveTo(const engine::Transform& place) {
    engine::Transform* camera = craftCamera.Get();
    if (!camera) return;
    engine::TweenEngine& tweens = engine::TweenEngine::Of(world());
    // Both tweens last equally long, so travel and turn end together.
    tweens.Move(*camera, place.position(), kMoveSeconds);
    tweens.Rotate(*camera, place.rotation(), kMoveSeconds);
}

}  // namespace game

#pragma once
// The crafting screen's camera: it glides to the crafting view as the screen
// opens and to the presentation view once the sword is crafted.

#include "platform/scene/component.h"
#include "platform/scene/event.h"
#include "platform/scene/handle.h"

namespace engine {
class Transform;
}

namespace game {

class CraftCameraPlacer : public engine::Component {
    ENGINE_COMPONENT(CraftCameraPlacer)
public:
    static constexpr float kMoveSeconds = 1.0f;  ///< game s of each glide, position and rotation alike

    engine::Handle<engine::Transform> craftCamera;  ///< the camera moved
    engine::Handle<engine::Transform> craftPlace;   ///< where crafting is watched from
    engine::Handle<engine::Transform> finishPlace;  ///< where the finished sword is presented from

    /// Glides to `craftPlace` and waits for `OnSwordCrafted`.
    void Awake() override;
    /// Glides the camera to `place`'s position and rotation.
    void MoveTo(const engine::Transform& place);

private:
    engine::Subscription onSwordCrafted_;
};

}  // namespace game

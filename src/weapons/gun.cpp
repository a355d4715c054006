#include "weapons/gun.h"

#include "platform/physics/physics.h"
#include "platform/scene/world.h"

namespace game {

// Defined here so the class's virtual table has one home.
Gun::~Gun() = default;

glm::vec3 Gun::InputRaycastHitPoint() {
    engine::Camera* camera = followMouseRayHelper.Get();
    if (!camera) return transform().position();
    const glm::vec2 pointer = world().input().mousePosition();
    ray = camera->ScreenPointToRay(glm::vec3(pointer, 0));
    if (engine::Physics::Raycast(ray, hit, maxRayDistance, layerMask)) return hit.point;
    return ray.GetPoint(maxRayDistance);
}

}  // namespace game

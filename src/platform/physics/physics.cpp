/*
 * Static queries forward to the PhysicsWorld of the current world, which is looked up again on
 * each call, so no pointer outlives a change of world. Lacking either one, a ray reports false and
 * leaves `hit` unwritten.
 */
#include "platform/physics/physics.h"

#include "platform/scene/world.h"

namespace engine {

PhysicsWorld* Physics::Current() {
    World* world = World::Current();
    return world ? world->GetSystem<PhysicsWorld>() : nullptr;
}

bool Physics::Raycast(glm::vec3 origin, glm::vec3 direction, RaycastHit& hit, float maxDistance,
                      std::uint32_t layerMask, QueryTriggers triggers) {
    PhysicsWorld* physics = Current();
    return physics && physics->Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, std::uint32_t layerMask,
                      QueryTriggers triggers) {
    return Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask, triggers);
}

void Physics::OverlapSphere(glm::vec3 center, float radius, std::vector<Collider*>& out,
                            std::uint32_t layerMask, QueryTriggers triggers) {
    // Cleared here too, so results of an earlier query do not remain when there is no physics
    // world.
    out.clear();
    if (PhysicsWorld* physics = Current()) physics->OverlapSphere(center, radius, out, layerMask, triggers);
}

}  // namespace engine

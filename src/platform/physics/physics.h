#pragma once
// Queries on the physics of the running world (World::Current()), for game
// code that has no world at hand. Without a world or a PhysicsWorld system a
// query finds nothing.

#include "platform/physics/physics_world.h"

namespace engine {

class Physics {
public:
    static PhysicsWorld* Current();

    static bool Raycast(glm::vec3 origin, glm::vec3 direction, RaycastHit& hit,
                        float maxDistance = std::numeric_limits<float>::infinity(),
                        std::uint32_t layerMask = kDefaultRaycastLayers,
                        QueryTriggers triggers = QueryTriggers::Collide);
    static bool Raycast(const Ray& ray, RaycastHit& hit,
                        float maxDistance = std::numeric_limits<float>::infinity(),
                        std::uint32_t layerMask = kDefaultRaycastLayers,
                        QueryTriggers triggers = QueryTriggers::Collide);
    static void OverlapSphere(glm::vec3 center, float radius, std::vector<Collider*>& out,
                              std::uint32_t layerMask = kAllLayers,
                              QueryTriggers triggers = QueryTriggers::Collide);
};

}  // namespace engine

#pragma once
// Base of the weapons that aim at the point under the player's finger.

#include <cstdint>

#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"
#include "platform/render/ray.h"
#include "platform/scene/component.h"

namespace game {

class Gun : public engine::Component {
public:
    float maxRayDistance = 50.0f;  ///< units the aim ray reaches
    engine::Handle<engine::Camera>
        followMouseRayHelper;  ///< camera whose pointer ray aims (set in the scene)
    engine::Ray ray;           ///< scratch: the last aim ray
    engine::RaycastHit hit;    ///< scratch: the last aim hit
    std::uint32_t layerMask = engine::kDefaultRaycastLayers;  ///< layers the aim ray can hit

    ~Gun() override;

    /// The point under the pointer: the first hit along the camera ray, or the
    /// point `maxRayDistance` along it. Without a camera, the gun's own position.
    glm::vec3 InputRaycastHitPoint();

    /// Back to the state of a fresh level. Does nothing here.
    virtual void ResetGun() {}
    /// Fires straight ahead. Does nothing here.
    virtual void Fire() {}
    /// Fires at a world point. Does nothing here.
    virtual void Shot(glm::vec3 /*toPosition*/) {}
};

}  // namespace game

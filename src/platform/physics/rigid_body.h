#pragma once
// A body the physics world moves. Dynamic bodies are moved by the simulation
// and write their pose to the transform after every physics step; kinematic
// bodies follow their transform (moved by tweens or animation) and push
// dynamic ones. The settings below are applied at the start of each physics
// step, so switching `isKinematic` at run time works; velocities act at once.
// Moving the transform of a dynamic body teleports it at the next step.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/physics/collider.h"

namespace engine {

namespace detail {
struct BodyRecord;
}

enum class ForceMode {
    Force,           ///< newtons, spread over the step (mass-dependent)
    Impulse,         ///< newton-seconds, at once (mass-dependent)
    VelocityChange,  ///< units per second, at once
    Acceleration,    ///< units per second squared, spread over the step
};

class RigidBody final : public Component {
    ENGINE_COMPONENT(RigidBody)
public:
    float mass = 1.0f;          ///< kilograms, > 0
    float drag = 0.0f;          ///< linear damping, 1 / seconds
    float angularDrag = 0.05f;  ///< angular damping, 1 / seconds
    bool useGravity = true;
    bool isKinematic = false;
    bool freezeRotation = false;  ///< the simulation never turns it

    /// Units per second; a kinematic body reports the speed its transform moved at.
    glm::vec3 velocity() const;
    void SetVelocity(glm::vec3 velocity);
    /// Radians per second about each world axis.
    glm::vec3 angularVelocity() const;
    void SetAngularVelocity(glm::vec3 velocity);
    void AddForce(glm::vec3 force, ForceMode mode = ForceMode::Force);

    /// World position of the body's object (as of the last step or teleport).
    glm::vec3 position() const;
    glm::quat rotation() const;
    /// Centre of mass in world units: the centre of its colliders.
    glm::vec3 worldCenterOfMass() const;

    /// True while the simulation has put it to rest.
    bool IsSleeping() const;
    void WakeUp();

    ~RigidBody() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    detail::PhysicsLink<detail::BodyRecord> link_;
    // Read by every physics step with the settings above, so kept next to them.
    glm::vec3 pendingForce_{0.0f};  // newtons
    // Held until the body exists in the physics world.
    glm::vec3 pendingVelocity_{0.0f};
    glm::vec3 pendingAngularVelocity_{0.0f};
    glm::vec3 pendingImpulse_{0.0f};  // newton-seconds
};

}  // namespace engine

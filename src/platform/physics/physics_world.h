#pragma once
// The physics of one World, on Bullet. Added as a system, it runs inside each
// fixed step: `PhysicsStep` syncs kinematic bodies and static colliders from
// their transforms, steps the simulation once (no substeps: the frame loop
// owns the fixed step) and writes dynamic bodies back to their transforms,
// parents before children; `AfterPhysicsStep` compares the touching pairs
// with the previous step and delivers enter / stay / exit to every enabled
// component of both objects. Only pairs where at least one side has a rigid
// body (kinematic included) are considered, filtered by the layer matrix.

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/physics/physics_layers.h"
#include "platform/render/ray.h"
#include "platform/scene/world_system.h"

class btDiscreteDynamicsWorld;

namespace engine {

class Collider;
class GameObject;
class Joint;
class RigidBody;
class Transform;
class World;

enum class QueryTriggers {
    Collide,  ///< trigger colliders are hit too (the default)
    Ignore,
};

struct RaycastHit {
    glm::vec3 point{0.0f};   ///< world units
    glm::vec3 normal{0.0f};  ///< unit surface normal at the hit
    float distance = 0.0f;   ///< units from the ray's origin
    Collider* collider = nullptr;

    RigidBody* rigidbody() const;  ///< the collider's attached body, or null
    Transform* transform() const;  ///< the collider's transform
};

struct PhysicsSettings {
    glm::vec3 gravity{0.0f, -9.81f, 0.0f};  ///< units per second squared
    /// Two colliders touch while their surfaces are at most this far apart
    /// (units); covers the jitter of a body resting on the ground.
    float touchDistance = 0.005f;
};

class PhysicsWorld final : public WorldSystem {
public:
    /// Picks up the colliders, bodies and joints already enabled in `world`.
    explicit PhysicsWorld(World& world, PhysicsSettings settings = {});
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    glm::vec3 gravity() const;
    void SetGravity(glm::vec3 gravity);

    /// Whether colliders on layers `a` and `b` stop touching each other (default: they touch).
    void IgnoreLayerCollision(int a, int b, bool ignore = true);
    bool GetIgnoreLayerCollision(int a, int b) const;

    /// Nearest collider along the ray within `maxDistance` on a layer of `layerMask`.
    bool Raycast(glm::vec3 origin, glm::vec3 direction, RaycastHit& hit,
                 float maxDistance = std::numeric_limits<float>::infinity(),
                 std::uint32_t layerMask = kDefaultRaycastLayers,
                 QueryTriggers triggers = QueryTriggers::Collide);
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = std::numeric_limits<float>::infinity(),
                 std::uint32_t layerMask = kDefaultRaycastLayers,
                 QueryTriggers triggers = QueryTriggers::Collide);
    /// Replaces `out` with every collider on a layer of `layerMask` whose shape
    /// overlaps the sphere, each once, in the order they were enabled.
    void OverlapSphere(glm::vec3 center, float radius, std::vector<Collider*>& out,
                       std::uint32_t layerMask = kAllLayers, QueryTriggers triggers = QueryTriggers::Collide);

    /// Number of rigid bodies in the simulation (benchmarks and tests).
    std::size_t BodyCount() const;
    /// The simulation underneath, for the benchmark's bare-step baseline.
    btDiscreteDynamicsWorld& bulletWorld();
    /// Applies pending additions, removals and shape changes now (queries and steps do it themselves).
    void Flush();

    void PhysicsStep(float dt) override;
    void AfterPhysicsStep() override;
    /// Builds what the frame added, after its scene changes: a scene's bodies are
    /// made in the frame that loads it, not in the first frame it is played.
    void EndOfFrame() override;

    // Called by the components' OnEnable / OnDisable, and Forget by their
    // destructors. A collider or a body switched off keeps its shape and
    // Bullet objects until it is destroyed, so switching it on again builds nothing.
    void Register(Collider& collider);
    void Unregister(Collider& collider);
    void Forget(Collider& collider);
    void Register(RigidBody& body);
    void Unregister(RigidBody& body);
    void Forget(RigidBody& body);
    /// Builds the colliders and bodies of a hierarchy that are switched off
    /// now, and leaves them off: a pool's copy made at load then comes out in a
    /// running level without building anything, and a cut piece's shapes are
    /// switched on at its release without it.
    void Prepare(GameObject& root);
    void Register(Joint& joint);
    void Unregister(Joint& joint);

    // Called by RigidBody for immediate effects.
    void SetVelocity(RigidBody& body, glm::vec3 velocity, bool angular);
    glm::vec3 GetVelocity(const RigidBody& body, bool angular) const;
    void ApplyImpulse(RigidBody& body, glm::vec3 impulse);  ///< newton-seconds
    void ApplyForce(RigidBody& body, glm::vec3 force);      ///< newtons, over the next step
    bool IsSleeping(const RigidBody& body) const;
    void WakeUp(RigidBody& body);
    glm::vec3 WorldCenterOfMass(const RigidBody& body) const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine

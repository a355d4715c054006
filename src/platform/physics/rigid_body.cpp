/*
 * Routes calls on a body to the simulation or to values held by the component. A record in `link_`
 * decides which: with it, velocities and impulses act on the simulated body, and without it they
 * collect in the pending fields. Plain forces differ, as they ask for the world whether or not a
 * record exists.
 */
#include "platform/physics/rigid_body.h"

#include "platform/physics/physics_records.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/game_object.h"
#include "platform/scene/world.h"

namespace engine {

namespace {
PhysicsWorld* PhysicsOf(const Component& component) { return component.world().GetSystem<PhysicsWorld>(); }
}  // namespace

void RigidBody::OnEnable() {
    if (PhysicsWorld* physics = PhysicsOf(*this)) physics->Register(*this);
}

void RigidBody::OnDisable() {
    if (PhysicsWorld* physics = PhysicsOf(*this)) physics->Unregister(*this);
}

RigidBody::~RigidBody() {
    // Takes the world from the link, so destruction needs no system lookup through the component.
    if (link_.record && link_.world) link_.world->Forget(*this);
}

// Velocities are read from the body's record directly: contact delivery reads
// both sides' for every event, and finding the world costs a type lookup.
glm::vec3 RigidBody::velocity() const {
    // A record may lack its Bullet body, so `rigid` is tested too. The flag picks linear (false)
    // or angular (true) velocity.
    if (link_.record && link_.record->rigid) return detail::VelocityOf(*link_.record, false);
    return pendingVelocity_;
}

void RigidBody::SetVelocity(glm::vec3 velocity) {
    if (PhysicsWorld* physics = link_.record ? PhysicsOf(*this) : nullptr)
        physics->SetVelocity(*this, velocity, false);
    else
        pendingVelocity_ = velocity;
}

glm::vec3 RigidBody::angularVelocity() const {
    if (link_.record && link_.record->rigid) return detail::VelocityOf(*link_.record, true);
    return pendingAngularVelocity_;
}

void RigidBody::SetAngularVelocity(glm::vec3 velocity) {
    if (PhysicsWorld* physics = link_.record ? PhysicsOf(*this) : nullptr)
        physics->SetVelocity(*this, velocity, true);
    else
        pendingAngularVelocity_ = velocity;
}

void RigidBody::AddForce(glm::vec3 force, ForceMode mode) {
    if (isKinematic) return;  // nothing pushes a body its transform moves
    switch (mode) {
        case ForceMode::Force:
            if (PhysicsWorld* physics = PhysicsOf(*this))
                physics->ApplyForce(*this, force);
            else
                pendingForce_ += force;
            break;
        case ForceMode::Acceleration:
            // With mass 2, an acceleration of (0, 3, 0) becomes a force of (0, 6, 0).
            AddForce(force * mass, ForceMode::Force);
            break;
        case ForceMode::Impulse:
            if (PhysicsWorld* physics = link_.record ? PhysicsOf(*this) : nullptr)
                physics->ApplyImpulse(*this, force);
            else
                pendingImpulse_ += force;
            break;
        case ForceMode::VelocityChange:
            // Mass plays no part. Calls add up even without a record: pending (1, 0, 0) plus (2,
            // 0, 0) leaves (3, 0, 0).
            SetVelocity(velocity() + force);
            break;
    }
}

glm::vec3 RigidBody::position() const { return transform().position(); }
glm::quat RigidBody::rotation() const { return transform().rotation(); }

glm::vec3 RigidBody::worldCenterOfMass() const {
    PhysicsWorld* physics = link_.record ? PhysicsOf(*this) : nullptr;
    // Without a record the object's position stands in, ignoring any collider offset.
    return physics ? physics->WorldCenterOfMass(*this) : transform().position();
}

bool RigidBody::IsSleeping() const {
    PhysicsWorld* physics = link_.record ? PhysicsOf(*this) : nullptr;
    // A body without a record counts as awake.
    return physics && physics->IsSleeping(*this);
}

void RigidBody::WakeUp() {
    if (PhysicsWorld* physics = link_.record ? PhysicsOf(*this) : nullptr) physics->WakeUp(*this);
}

}  // namespace engine

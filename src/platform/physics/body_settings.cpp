// A body's settings as Bullet sees them: mass and inertia, kinematic or
// dynamic, gravity, drag and frozen rotation, applied again only when changed.

#include <fmt/core.h>

#include <algorithm>
#include <cmath>

#include "platform/log/log.h"
#include "platform/physics/physics_world_impl.h"

namespace engine {

using namespace detail;

namespace {
constexpr float kMinimumMass = 1e-4f;  // kilograms
}  // namespace

void PhysicsWorld::Impl::ApplySettings(BodyRecord& entry, bool force) {
    RigidBody& body = *entry.body;
    btRigidBody& rigid = *entry.rigid;
    // A resting kinematic body let go takes over the motion its animation gave it.
    if (!body.isKinematic) SettleVelocity(entry);
    // Kinematic and dynamic bodies are both non-static to Bullet: switching
    // between them changes flags and mass in place, the body stays in the
    // world with its broadphase proxy (taking it out and back in would make
    // a new proxy each time a ragdoll is let go).
    const bool kinematicChanged = force || body.isKinematic != entry.appliedKinematic;
    if (kinematicChanged || body.mass != entry.appliedMass || body.useGravity != entry.appliedGravity) {
        if (body.isKinematic) {
            rigid.setMassProps(0.0f, btVector3(0, 0, 0));
            // Mass 0 marks a body static; ours is kinematic, moved by its transform.
            int flags = rigid.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT;
            rigid.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
            rigid.forceActivationState(DISABLE_DEACTIVATION);
        } else {
            float mass = body.mass;
            if (!(mass >= kMinimumMass)) {
                Log::Error(fmt::format("rigid body on \"{}\": mass {} is not positive; using {}",
                                       entry.object->name, body.mass, kMinimumMass));
                mass = kMinimumMass;
            }
            btVector3 inertia(0, 0, 0);
            if (entry.solids.empty())
                inertia = btVector3(1, 1, 1) * (0.4f * mass * 0.25f);  // a 0.5 unit ball
            else
                rigid.getCollisionShape()->calculateLocalInertia(mass, inertia);
            rigid.setCollisionFlags(rigid.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT |
                                                                  btCollisionObject::CF_STATIC_OBJECT));
            rigid.setMassProps(mass, inertia);
            rigid.updateInertiaTensor();
            rigid.forceActivationState(ACTIVE_TAG);
            rigid.setDeactivationTime(0.0f);
        }
        rigid.setGravity(body.useGravity && !body.isKinematic ? ToBt(settings.gravity) : btVector3(0, 0, 0));
    }
    if (force || body.drag != entry.appliedDrag || body.angularDrag != entry.appliedAngularDrag) {
        // Bullet damps by (1 − d)^dt; drag k slows by e^(−k·dt).
        rigid.setDamping(1.0f - std::exp(-std::max(body.drag, 0.0f)),
                         1.0f - std::exp(-std::max(body.angularDrag, 0.0f)));
    }
    if (force || body.freezeRotation != entry.appliedFreeze)
        rigid.setAngularFactor(body.freezeRotation ? 0.0f : 1.0f);
    if (kinematicChanged && !force) {
        // A body let go takes over the motion it had as a kinematic one.
        if (!body.isKinematic) rigid.setInterpolationWorldTransform(rigid.getWorldTransform());
        SettleActivation(entry);
    }
    entry.appliedKinematic = body.isKinematic;
    entry.appliedMass = body.mass;
    entry.appliedGravity = body.useGravity;
    entry.appliedDrag = body.drag;
    entry.appliedAngularDrag = body.angularDrag;
    entry.appliedFreeze = body.freezeRotation;
}

/// A kinematic body without a live collider touches nothing and nothing
/// finds it; it follows its transform only for its joints. Asleep to
/// Bullet, it is left out of the bounding box updates and of the velocity
/// Bullet works out for every awake kinematic body at each step (a waiting
/// enemy's skeleton is a dozen such bodies moved by its animation every
/// step); that velocity is worked out here only when something needs it.
void PhysicsWorld::Impl::SettleActivation(BodyRecord& entry) {
    if (!entry.rigid || !entry.inWorld || !entry.body->isKinematic) return;
    const int wanted = entry.filterOn ? DISABLE_DEACTIVATION : ISLAND_SLEEPING;
    if (entry.rigid->getActivationState() == wanted) return;
    if (entry.filterOn) {
        // Bullet takes its velocity over from here, measured from the pose it has now.
        SettleVelocity(entry);
        entry.rigid->setInterpolationWorldTransform(entry.rigid->getWorldTransform());
    }
    entry.rigid->forceActivationState(wanted);
    if (entry.filterOn) dynamics.updateSingleAabb(entry.rigid.get());  // its box went stale meanwhile
}

bool PhysicsWorld::Impl::Resting(const BodyRecord& entry) {
    return entry.rigid && entry.inWorld && entry.body->isKinematic && !entry.filterOn;
}

void PhysicsWorld::Impl::SettleVelocity(BodyRecord& entry) {
    if (!entry.velocityDue) return;
    entry.velocityDue = false;
    btVector3 linear, angular;
    RestingVelocity(entry, linear, angular);
    entry.rigid->setLinearVelocity(linear);
    entry.rigid->setAngularVelocity(angular);
}

}  // namespace engine

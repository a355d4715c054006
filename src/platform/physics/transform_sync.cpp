// Transforms and Bullet, either side of a step. Before: kinematic bodies,
// static colliders and triggers follow their transforms, a dynamic body moved
// by game code is teleported, pending forces are applied, and each joint goes
// into the solver or out of it as its bodies now move or rest. After: awake
// dynamic bodies are written back to their transforms, parents before children.

#include "platform/physics/physics_world_impl.h"

namespace engine {

using namespace detail;

namespace {

/// A resting kinematic body stays asleep whatever asked to wake it (a velocity
/// set, an impulse): nothing touches it. The pose it had before this step is
/// kept, so its velocity over the step can be worked out when it is needed.
void KeepResting(BodyRecord& entry, float stepSeconds) {
    btRigidBody& rigid = *entry.rigid;
    if (rigid.getActivationState() != ISLAND_SLEEPING) rigid.forceActivationState(ISLAND_SLEEPING);
    rigid.setInterpolationWorldTransform(rigid.getWorldTransform());
    entry.velocityDue = true;
    entry.velocitySpan = stepSeconds;
}

}  // namespace

void PhysicsWorld::Impl::SyncIn() {
    // The hierarchy and the bodies may have changed since the last step.
    for (auto& entry : entries)
        if (!entry->body) entry->ancestorBody = AncestorBodyOf(*entry);
    dynamicBodies.clear();
    for (BodyRecord* entry : bodyOrder) {
        if (!entry->rigid || !entry->inWorld) continue;
        ApplySettings(*entry, false);
        Transform& t = *entry->transform;
        if (!entry->body->isKinematic) dynamicBodies.push_back(entry);
        if (Resting(*entry)) KeepResting(*entry, stepSeconds);
        const std::uint64_t stamp = t.poseStamp();
        if (stamp != entry->lastPoseStamp) {
            // Kinematic bodies follow their transform; a dynamic one moved by game code
            // is teleported and keeps its velocity.
            entry->lastPoseStamp = stamp;
            const btTransform frame = MakeTransform(t.position(), t.rotation(), entry->comOffset);
            entry->rigid->setWorldTransform(frame);
            if (!entry->body->isKinematic) {
                entry->rigid->setInterpolationWorldTransform(frame);
                entry->rigid->activate(true);
            }
        }
        RigidBody& body = *entry->body;
        if (body.pendingForce_ != glm::vec3(0.0f)) {
            entry->rigid->applyCentralForce(ToBt(body.pendingForce_));
            entry->rigid->activate(true);
            body.pendingForce_ = glm::vec3(0.0f);
        }
    }
    PlaceJoints();
    for (BodyRecord* entry : fixedEntries) {
        const std::uint64_t stamp = entry->transform->poseStamp();
        if (stamp == entry->lastPoseStamp) {  // its box is still right
            SleepStaticAgain(*entry, steps);
            continue;
        }
        entry->lastPoseStamp = stamp;
        entry->fixed->setWorldTransform(FrameOf(*entry));
        dynamics.updateSingleAabb(entry->fixed.get());
        WakeStatic(*entry, steps);
    }
    for (ColliderRecord* record : triggerOrder) {
        const Transform& t = *record->entry->transform;
        const std::uint64_t stamp = t.poseStamp();
        if (stamp == record->triggerPoseStamp) continue;
        record->triggerPoseStamp = stamp;
        record->triggerObject->setWorldTransform(
            MakeTransform(t.position(), t.rotation(), record->triggerOffset));
        dynamics.updateSingleAabb(record->triggerObject.get());
    }
}

void PhysicsWorld::Impl::PlaceJoints() {
    for (auto& joint : joints)
        if (joint->constraint) PlaceJoint(*joint);
}

void PhysicsWorld::Impl::SyncOut() {
    // Parents first: writing a parent moves its children, whose own bodies are written after.
    for (BodyRecord* entry : dynamicBodies) {
        if (!entry->rigid->isActive()) continue;
        const btTransform& frame = entry->rigid->getWorldTransform();
        glm::quat rotation = ToGlm(frame.getRotation());
        glm::vec3 position = ToGlm(frame.getOrigin()) - rotation * entry->comOffset;
        entry->transform->SetPositionAndRotation(position, rotation);
        entry->lastPoseStamp = entry->transform->poseStamp();
    }
}

}  // namespace engine

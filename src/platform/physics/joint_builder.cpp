// Hinge and character joints as Bullet constraints. A joint is made once both
// of its bodies are in the world, and made again whenever either body is
// rebuilt (its centre of mass may have moved); its frame relative to each
// object is fixed when it is first made.

#include <algorithm>
#include <cmath>

#include "platform/physics/physics_world_impl.h"

namespace engine {

using namespace detail;

// Builds the Bullet constraint for a record. Each early return leaves the record untouched, so
// `dirty` stays set and a later call can try again once the bodies are in the world.
void PhysicsWorld::Impl::MakeJoint(JointRecord& record) {
    Joint& joint = *record.joint;
    auto found = entryOf.find(&joint.gameObject());
    BodyRecord* a = found == entryOf.end() ? nullptr : found->second;
    if (!a || !a->rigid || !a->inWorld) return;
    BodyRecord* b = nullptr;
    if (RigidBody* other = joint.connectedBody.Get()) {
        auto foundB = entryOf.find(&other->gameObject());
        b = foundB == entryOf.end() ? nullptr : foundB->second;
        if (!b || !b->rigid || !b->inWorld) return;  // waits for the other body
    }
    const bool isHinge = dynamic_cast<HingeJoint*>(&joint) != nullptr;
    auto* character = dynamic_cast<CharacterJoint*>(&joint);
    if (!isHinge && !character) return;
    // Frames are taken from the poses at the first build and kept. A rebuild after the bodies have
    // moved thus restores the original attachment instead of freezing the current offset.
    if (!record.hasFrames) {
        const Transform& t = joint.transform();
        glm::vec3 worldAxis = t.TransformDirection(joint.axis);
        worldAxis = glm::length(worldAxis) > 0.0f ? glm::normalize(worldAxis) : glm::vec3(1, 0, 0);
        glm::vec3 second = character ? t.TransformDirection(character->swingAxis) : glm::vec3(0, 1, 0);
        // A dot product above 0.99 means the two directions are within about 8 degrees, too
        // parallel for a dependable cross product. An axis of (0,1,0) then takes X as its second
        // direction, since its y is not below 0.9.
        if (glm::length(second) == 0.0f || std::abs(glm::dot(glm::normalize(second), worldAxis)) > 0.99f)
            second = std::abs(worldAxis.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
        glm::vec3 third = glm::normalize(glm::cross(worldAxis, glm::normalize(second)));
        // Made square to the axis again; it needs no normalizing because `third` and `worldAxis`
        // are perpendicular unit vectors.
        second = glm::cross(third, worldAxis);
        // Cone twist turns about the frame's X axis, hinges about its Z axis.
        glm::vec3 x = isHinge ? second : worldAxis;
        glm::vec3 y = isHinge ? third : second;
        glm::vec3 z = isHinge ? worldAxis : third;
        // btMatrix3x3 takes its values row by row, so x, y and z end up as the columns. Both axis
        // orders above are right-handed, as a rotation must be.
        btTransform worldFrame(btMatrix3x3(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z),
                               ToBt(t.TransformPoint(joint.anchor)));
        auto poseOf = [](const BodyRecord* entry) {
            if (!entry) return btTransform::getIdentity();
            const Transform& pose = entry->object->transform();
            return btTransform(ToBt(pose.rotation()), ToBt(pose.position()));
        };
        record.frameInA = poseOf(a).inverse() * worldFrame;
        record.frameInB = poseOf(b).inverse() * worldFrame;
        record.hasFrames = true;
    }
    // The stored frames are relative to the object's origin, while Bullet wants them from the
    // centre of mass. With a comOffset of (0,1,0), a pivot at (0,3,0) becomes (0,2,0). The world
    // side has no offset and keeps its world frame.
    auto toBody = [](const BodyRecord* entry, const btTransform& frame) {
        if (!entry) return frame;
        return btTransform(btQuaternion::getIdentity(), ToBt(-entry->comOffset)) * frame;
    };
    btTransform frameA = toBody(a, record.frameInA);
    btTransform frameB = toBody(b, record.frameInB);
    btRigidBody& rigidA = *a->rigid;
    btRigidBody& rigidB = b ? *b->rigid : btTypedConstraint::getFixedBody();
    if (auto* hinge = dynamic_cast<HingeJoint*>(&joint)) {
        auto constraint = std::make_unique<btHingeConstraint>(rigidA, rigidB, frameA, frameB);
        if (hinge->useLimits)
            constraint->setLimit(glm::radians(hinge->minAngle), glm::radians(hinge->maxAngle));
        record.constraint = std::move(constraint);
    } else {
        auto constraint = std::make_unique<btConeTwistConstraint>(rigidA, rigidB, frameA, frameB);
        // Bullet's cone twist has one symmetric twist span, so limits of -20 and 70 become ±70.
        float twist = std::max(std::abs(character->lowTwistLimit), std::abs(character->highTwistLimit));
        // Bullet's first swing span turns about the frame's Z axis and the second about Y. Y is
        // `second`, built from swingAxis, hence swing2Limit goes first.
        constraint->setLimit(glm::radians(character->swing2Limit), glm::radians(character->swing1Limit),
                             glm::radians(twist));
        record.constraint = std::move(constraint);
    }
    record.a = a;
    record.b = b;
    record.dirty = false;
    // PlaceJoint acts on a change of `inWorld`, so a new constraint must start as absent to be
    // added.
    record.inWorld = false;
    PlaceJoint(record);
}

// Needs `a` and the constraint to be set; `b` may be null for a joint to the world. Comparing with
// `inWorld` keeps a repeated call from adding or removing the constraint twice.
void PhysicsWorld::Impl::PlaceJoint(JointRecord& joint) {
    const auto moving = [](const BodyRecord* entry) {
        return entry && !entry->rigid->isStaticOrKinematicObject();
    };
    // Two bones of an animated skeleton: the animation holds them, the solver need not.
    const bool wanted = !Resting(*joint.a) || (joint.b && !Resting(*joint.b));
    if (wanted != joint.inWorld) {
        joint.inWorld = wanted;
        if (wanted)
            dynamics.addConstraint(joint.constraint.get(), !joint.joint->enableCollision);
        else
            dynamics.removeConstraint(joint.constraint.get());
    }
    if (!wanted) return;
    if (joint.a->velocityDue && moving(joint.b)) SettleVelocity(*joint.a);
    if (joint.b && joint.b->velocityDue && moving(joint.a)) SettleVelocity(*joint.b);
}

void PhysicsWorld::Impl::RemoveConstraint(JointRecord& joint) {
    // Bullet holds a plain pointer to the constraint, so it must leave the world before the reset
    // frees it.
    if (joint.constraint && joint.inWorld) dynamics.removeConstraint(joint.constraint.get());
    joint.inWorld = false;
    joint.constraint.reset();
    joint.dirty = true;
    jointsPending = true;
}

// Constraints refer to their rigid bodies, so they have to go before the body does. Both sides are
// cleared, and MakeJoint looks them up afresh.
void PhysicsWorld::Impl::ReleaseJointsOf(const BodyRecord& entry) {
    for (auto& joint : joints)
        if (joint->a == &entry || joint->b == &entry) {
            RemoveConstraint(*joint);
            joint->a = joint->b = nullptr;
        }
}

}  // namespace engine

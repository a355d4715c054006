// An object's Bullet shape and object, built from its colliders: one shape
// per solid (a compound for two or more), a rigid body or a static object,
// and a Bullet object of its own for each trigger.

#include <fmt/core.h>

#include <algorithm>

#include "platform/log/log.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/physics_world_impl.h"

namespace engine {

using namespace detail;

namespace {

/// A hull resting on one corner turns about the contact normal with only
/// angular drag to slow it: a sliced piece would spin like a top for many
/// seconds and keep the pieces it touches awake. A little spinning friction
/// lets it settle and sleep; Bullet applies spinning friction only along
/// with rolling friction, hence the slight rolling one.
void SetTurningFriction(BodyRecord& entry) {
    constexpr float kHullSpinningFriction = 0.04f;  // units: a lever arm for the normal force
    constexpr float kHullRollingFriction = 0.002f;
    const bool hull = std::any_of(entry.solids.begin(), entry.solids.end(), [](const ColliderRecord* record) {
        return record->built.kind == ColliderShape::Kind::ConvexMesh;
    });
    entry.rigid->setSpinningFriction(hull ? kHullSpinningFriction : 0.0f);
    entry.rigid->setRollingFriction(hull ? kHullRollingFriction : 0.0f);
}

bool ShapeStillFits(const ColliderRecord& record, glm::vec3 scale) {
    return record.solidShape && !record.builtTrigger && record.builtScale == scale &&
           !record.collider->isTrigger && record.collider->Shape() == record.built;
}

/// Where a body turns: the middle of its live colliders (of all, when none
/// is live); static colliders keep their own origin.
glm::vec3 CentreOf(const BodyRecord& entry, glm::vec3 scale) {
    glm::vec3 sum{0.0f}, liveSum{0.0f};
    int live = 0;
    for (const ColliderRecord* record : entry.solids) {
        sum += record->built.center * scale;
        if (record->live) {
            liveSum += record->built.center * scale;
            ++live;
        }
    }
    if (entry.solids.empty() || (!entry.body && entry.solids.size() > 1)) return glm::vec3(0.0f);
    return live ? liveSum / float(live) : sum / float(entry.solids.size());
}

}  // namespace

void PhysicsWorld::Impl::ListByKind(BodyRecord& entry) {
    auto move = [](std::vector<ColliderRecord*>& from, std::vector<ColliderRecord*>& to, bool trigger) {
        for (std::size_t i = 0; i < from.size();) {
            if (from[i]->collider->isTrigger == trigger) {
                to.push_back(from[i]);
                from.erase(from.begin() + std::ptrdiff_t(i));
            } else {
                ++i;
            }
        }
    };
    move(entry.solids, entry.triggers, true);
    const std::size_t solids = entry.solids.size();
    move(entry.triggers, entry.solids, false);
    for (std::size_t i = solids; i < entry.solids.size(); ++i) RemoveTrigger(*entry.solids[i]);
}

void PhysicsWorld::Impl::Rebuild(BodyRecord& entry) {
    entry.dirty = false;
    ListByKind(entry);
    entry.ancestorBody = entry.body ? nullptr : AncestorBodyOf(entry);
    RemoveFromWorld(entry);
    GameObject& object = *entry.object;
    const glm::vec3 scale = object.transform().lossyScale();
    // Old shapes die after the body has its new one (kept in a list the world
    // reuses, so a rebuild makes no list of its own); a solid whose shape
    // still fits keeps it. Switched-off solids are built too: switching
    // them on again builds nothing.
    for (ColliderRecord* record : entry.solids) {
        if (ShapeStillFits(*record, scale)) continue;
        if (record->solidShape) retiredShapes.push_back(std::move(record->solidShape));
        BuildRecord(*record, scale);
    }
    auto oldCompound = std::move(entry.compound);
    entry.children.clear();
    entry.comOffset = CentreOf(entry, scale);
    entry.filterOn = std::any_of(entry.solids.begin(), entry.solids.end(),
                                 [](const ColliderRecord* record) { return record->live; });

    btCollisionShape* shape = nullptr;
    if (entry.solids.size() == 1) {
        shape = entry.solids[0]->solidShape.get();
    } else if (entry.solids.size() > 1) {
        // Without a tree of children: adding a child back then allocates nothing.
        entry.compound = std::make_unique<btCompoundShape>(false, int(entry.solids.size()));
        entry.children.reserve(entry.solids.size());
        for (ColliderRecord* record : entry.solids)
            if (record->live) AddChild(entry, *record);
        // A compound never goes empty (its box would be undefined): it keeps one child, switched off.
        if (entry.children.empty()) AddChild(entry, *entry.solids[0]);
        shape = entry.compound.get();
    }

    if (entry.body) {
        if (!shape) {
            if (!entry.emptyShape) entry.emptyShape = std::make_unique<btEmptyShape>();
            shape = entry.emptyShape.get();
        }
        if (!entry.rigid) {
            if (entry.parkedRigid) {
                // Switched on again: its Bullet body comes back, awake.
                entry.rigid = std::move(entry.parkedRigid);
                entry.rigid->setCollisionShape(shape);
                entry.rigid->forceActivationState(ACTIVE_TAG);
                entry.rigid->setDeactivationTime(0);
            } else {
                btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, shape);
                entry.rigid = std::make_unique<btRigidBody>(info);
                entry.rigid->setUserPointer(&entry.proxy);
                entry.rigid->setFlags(entry.rigid->getFlags() | BT_DISABLE_WORLD_GRAVITY);
            }
            entry.rigid->setLinearVelocity(ToBt(entry.body->pendingVelocity_));
            entry.rigid->setAngularVelocity(ToBt(entry.body->pendingAngularVelocity_));
            entry.rigid->applyCentralImpulse(ToBt(entry.body->pendingImpulse_));
            entry.body->pendingImpulse_ = glm::vec3(0.0f);
        } else {
            SettleVelocity(entry);  // measured from the poses it has before they are set again
            entry.rigid->setCollisionShape(shape);
        }
        btTransform frame = FrameOf(entry);
        entry.rigid->setWorldTransform(frame);
        entry.rigid->setInterpolationWorldTransform(frame);
        entry.lastPoseStamp = object.transform().poseStamp();
        SetTurningFriction(entry);
        ApplySettings(entry, true);
        dynamics.addRigidBody(entry.rigid.get(), GroupOf(entry), MaskOf(entry));
        entry.inWorld = true;
        SettleActivation(entry);
        // Frames of its joints depend on the centre of mass: make them again.
        for (auto& joint : joints)
            if (joint->a == &entry || joint->b == &entry) RemoveConstraint(*joint);
    } else if (shape) {
        if (!entry.fixed) {
            entry.fixed = std::make_unique<btCollisionObject>();
            entry.fixed->setUserPointer(&entry.proxy);
            entry.fixed->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        }
        entry.fixed->setCollisionShape(shape);
        entry.fixed->setWorldTransform(FrameOf(entry));
        entry.lastPoseStamp = object.transform().poseStamp();
        dynamics.addCollisionObject(entry.fixed.get(), GroupOf(entry), MaskOf(entry));
        entry.inWorld = true;
        WakeStatic(entry, steps);
    } else {
        entry.fixed.reset();
    }
    for (ColliderRecord* record : entry.triggers) RebuildTrigger(*record, scale);
    retiredShapes.clear();
}

void PhysicsWorld::Impl::BuildRecord(ColliderRecord& record, glm::vec3 scale) {
    record.built = record.collider->Shape();
    record.builtScale = scale;
    record.builtTrigger = record.collider->isTrigger;
    record.built_ = true;
    if (auto* mesh = dynamic_cast<MeshCollider*>(record.collider); mesh && !mesh->convex)
        Log::Warning(fmt::format("mesh collider on \"{}\" is not convex; its convex hull is used",
                                 record.entry->object->name));
    record.solidShape = BuildShape(record.built, scale, *record.entry->object);
}

void PhysicsWorld::Impl::RebuildTrigger(ColliderRecord& record, glm::vec3 scale) {
    RemoveTrigger(record);
    record.built = record.collider->Shape();
    record.builtScale = scale;
    record.builtTrigger = true;
    record.built_ = true;
    record.triggerShape = BuildShape(record.built, scale, *record.entry->object);
    record.triggerOffset = record.built.center * scale;
    record.triggerProxy.entry = record.entry;
    record.triggerProxy.trigger = &record;
    record.triggerObject = std::make_unique<btCollisionObject>();
    triggersChanged = true;
    record.triggerObject->setUserPointer(&record.triggerProxy);
    record.triggerObject->setCollisionShape(record.triggerShape.get());
    // Kinematic and never asleep, so a trigger sees bodies that rest inside it.
    record.triggerObject->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE |
                                            btCollisionObject::CF_KINEMATIC_OBJECT);
    record.triggerObject->setActivationState(DISABLE_DEACTIVATION);
    const Transform& t = record.entry->object->transform();
    record.triggerObject->setWorldTransform(MakeTransform(t.position(), t.rotation(), record.triggerOffset));
    record.triggerPoseStamp = t.poseStamp();
    dynamics.addCollisionObject(record.triggerObject.get(), record.live ? kFilterGroup : 0,
                                record.live ? kFilterMask : 0);
}

void PhysicsWorld::Impl::AddChild(BodyRecord& entry, ColliderRecord& record) {
    glm::vec3 offset = record.built.center * record.builtScale - entry.comOffset;
    entry.compound->addChildShape(btTransform(btQuaternion::getIdentity(), ToBt(offset)),
                                  record.solidShape.get());
    entry.children.push_back(&record);
}

void PhysicsWorld::Impl::RemoveChild(BodyRecord& entry, std::size_t index) {
    entry.compound->removeChildShapeByIndex(int(index));
    // Bullet moves its last child into the gap: so do we.
    entry.children[index] = entry.children.back();
    entry.children.pop_back();
}

void PhysicsWorld::Impl::RefreshCompound(BodyRecord& entry) {
    entry.compound->recalculateLocalAabb();
    if (entry.rigid) ApplySettings(entry, true);
    if (entry.fixed) WakeStatic(entry, steps);  // its pairs rebuild their children's contacts
    dynamics.updateSingleAabb(entry.solidObject());
}

btTransform PhysicsWorld::Impl::FrameOf(const BodyRecord& entry) const {
    const Transform& t = entry.object->transform();
    return MakeTransform(t.position(), t.rotation(), entry.comOffset);
}

}  // namespace engine

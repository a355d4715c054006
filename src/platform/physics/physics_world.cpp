// The physics world's public surface: construction, registration of the
// components, the step and direct access to bodies. The parts it relies on
// are listed in physics_world_impl.h.

#include "platform/physics/physics_world.h"

#include <fmt/core.h>

#include <algorithm>

#include "platform/log/log.h"
#include "platform/physics/physics_world_impl.h"
#include "platform/scene/world.h"

namespace engine {

using namespace detail;

PhysicsWorld::Impl::Impl(World& w, PhysicsSettings s) : world(w), settings(s) {
    std::fill(std::begin(layerMatrix), std::end(layerMatrix), kAllLayers);
    dynamics.setGravity(ToBt(settings.gravity));
    dynamics.getPairCache()->setOverlapFilterCallback(&filter);
    // Moved static colliders refresh their own boxes; sleeping bodies keep theirs.
    dynamics.setForceUpdateAllAabbs(false);
    contacts.Reserve(pairRoom);
    dispatcher.Reserve(pairRoom);
    triggerOrder.reserve(64);
    dynamicBodies.reserve(256);
    retiredShapes.reserve(64);
}

PhysicsWorld::Impl::~Impl() {
    for (auto& joint : joints) RemoveConstraint(*joint);
    for (auto& entry : entries) RemoveFromWorld(*entry);
    for (auto& record : colliders) RemoveTrigger(*record);
}

// ---------------------------------------------------------------- public

PhysicsWorld::PhysicsWorld(World& world, PhysicsSettings settings)
    : impl_(std::make_unique<Impl>(world, settings)) {
    std::vector<RigidBody*> bodies;
    std::vector<Collider*> colliders;
    std::vector<Joint*> joints;
    world.FindObjectsOfType(bodies);
    world.FindObjectsOfType(colliders);
    world.FindObjectsOfType(joints);
    for (RigidBody* body : bodies)
        if (body->isActiveAndEnabled()) Register(*body);
    for (Collider* collider : colliders)
        if (collider->isActiveAndEnabled()) Register(*collider);
    for (Joint* joint : joints)
        if (joint->isActiveAndEnabled()) Register(*joint);
}

PhysicsWorld::~PhysicsWorld() {
    // Components that outlive us must not reach back into a freed world.
    for (auto& record : impl_->colliders) record->collider->link_.record = nullptr;
    for (auto& entry : impl_->entries) {
        if (entry->body) entry->body->link_.record = nullptr;
        if (entry->parkedBody) entry->parkedBody->link_.record = nullptr;
    }
    for (auto& joint : impl_->joints) joint->joint->link_.record = nullptr;
}

glm::vec3 PhysicsWorld::gravity() const { return impl_->settings.gravity; }

void PhysicsWorld::SetGravity(glm::vec3 gravity) {
    impl_->settings.gravity = gravity;
    impl_->dynamics.setGravity(ToBt(gravity));
    for (BodyRecord* entry : impl_->bodyOrder) entry->appliedGravity = !entry->body->useGravity;  // re-apply
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) {
        Log::Error(fmt::format("IgnoreLayerCollision: layers {} and {} must be within 0..31", a, b));
        return;
    }
    auto set = [&](int row, int column) {
        if (ignore)
            impl_->layerMatrix[row] &= ~(1u << column);
        else
            impl_->layerMatrix[row] |= 1u << column;
    };
    set(a, b);
    set(b, a);
    // Pairs already found were filtered with the old matrix.
    for (auto& entry : impl_->entries) impl_->MarkDirty(*entry);
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return false;
    return !(impl_->layerMatrix[a] & (1u << b));
}

std::size_t PhysicsWorld::BodyCount() const { return impl_->bodyOrder.size(); }
btDiscreteDynamicsWorld& PhysicsWorld::bulletWorld() { return impl_->dynamics; }
void PhysicsWorld::Flush() { impl_->Flush(); }

void PhysicsWorld::PhysicsStep(float dt) {
    impl_->NoticeEdits();
    impl_->Flush();
    impl_->stepSeconds = dt;
    impl_->SyncIn();
    impl_->dynamics.stepSimulation(dt, 0, dt);
    ++impl_->steps;
    impl_->SyncOut();
}

void PhysicsWorld::EndOfFrame() { impl_->Flush(); }

void PhysicsWorld::AfterPhysicsStep() {
    impl_->contacts.Collect(impl_->dispatcher, impl_->settings.touchDistance);
    impl_->contacts.Deliver();
}

// ---------------------------------------------------------------- registration

void PhysicsWorld::Register(Collider& collider) {
    if (ColliderRecord* record = collider.link_.record) {
        if (!record->live) impl_->Unpark(*record);
        return;
    }
    auto record = std::make_unique<ColliderRecord>();
    record->collider = &collider;
    record->handle = Handle<Collider>(collider);
    record->id = impl_->nextId++;
    BodyRecord& entry = impl_->EntryFor(collider.gameObject());
    record->entry = &entry;
    (collider.isTrigger ? entry.triggers : entry.solids).push_back(record.get());
    collider.link_.record = record.get();
    collider.link_.world = this;
    impl_->colliders.push_back(std::move(record));
    impl_->triggerOrder.reserve(impl_->colliders.capacity());  // room for Flush, made with the collider
    impl_->KeepRoomForPairs();
    impl_->MarkDirty(entry);
}

void PhysicsWorld::Unregister(Collider& collider) {
    // Kept for when it is switched on again; Forget lets go of it.
    if (ColliderRecord* record = collider.link_.record; record && record->live) impl_->Park(*record);
}

void PhysicsWorld::Forget(Collider& collider) {
    ColliderRecord* record = collider.link_.record;
    if (!record) return;
    collider.link_.record = nullptr;
    impl_->contacts.Drop(*record);
    impl_->RemoveTrigger(*record);
    BodyRecord& entry = *record->entry;
    entry.solids.erase(std::remove(entry.solids.begin(), entry.solids.end(), record), entry.solids.end());
    entry.triggers.erase(std::remove(entry.triggers.begin(), entry.triggers.end(), record),
                         entry.triggers.end());
    entry.children.erase(std::remove(entry.children.begin(), entry.children.end(), record),
                         entry.children.end());
    // Out of the simulation at once: queries and the next step must not see it.
    impl_->RemoveFromWorld(entry);
    impl_->MarkDirty(entry);
    auto& all = impl_->colliders;
    all.erase(std::remove_if(all.begin(), all.end(), [&](const auto& r) { return r.get() == record; }),
              all.end());
    impl_->DropEntryIfEmpty(entry);
}

void PhysicsWorld::Register(RigidBody& body) {
    if (BodyRecord* entry = body.link_.record) {
        if (entry->body == &body) return;
        // Switched on again: the next Flush takes its parked Bullet body back.
        entry->parkedBody = nullptr;
        entry->body = &body;
        impl_->MarkDirty(*entry);
        impl_->orderDirty = true;
        return;
    }
    BodyRecord& entry = impl_->EntryFor(body.gameObject());
    if (entry.parkedBody) {
        // A body added in place of one switched off (which waits for its
        // destruction): the new one takes the parked Bullet body.
        entry.parkedBody->link_.record = nullptr;
        entry.parkedBody = nullptr;
    }
    if (entry.body) {
        Log::Error(fmt::format("\"{}\" has two rigid bodies; the second is ignored", body.gameObject().name));
        return;
    }
    entry.body = &body;
    body.link_.record = &entry;
    body.link_.world = this;
    impl_->MarkDirty(entry);
    impl_->orderDirty = true;
}

void PhysicsWorld::Unregister(RigidBody& body) {
    BodyRecord* entry = body.link_.record;
    if (!entry || entry->body != &body) return;
    // Keep its motion for when it comes back.
    if (entry->rigid) {
        impl_->SettleVelocity(*entry);
        body.pendingVelocity_ = ToGlm(entry->rigid->getLinearVelocity());
        body.pendingAngularVelocity_ = ToGlm(entry->rigid->getAngularVelocity());
    }
    impl_->ReleaseJointsOf(*entry);
    impl_->RemoveFromWorld(*entry);
    // Parked with the record: switching it on again builds no Bullet body.
    if (entry->rigid) {
        entry->rigid->clearForces();
        entry->parkedRigid = std::move(entry->rigid);
    }
    entry->parkedBody = &body;
    entry->body = nullptr;
    entry->appliedMass = -1.0f;
    impl_->MarkDirty(*entry);
    impl_->orderDirty = true;
    auto& order = impl_->bodyOrder;
    order.erase(std::remove(order.begin(), order.end(), entry), order.end());
}

void PhysicsWorld::Forget(RigidBody& body) {
    BodyRecord* entry = body.link_.record;
    if (!entry) return;
    Unregister(body);
    body.link_.record = nullptr;
    entry->parkedBody = nullptr;
    entry->parkedRigid.reset();
    impl_->DropEntryIfEmpty(*entry);
}

void PhysicsWorld::Prepare(GameObject& root) {
    std::vector<RigidBody*> bodies;
    std::vector<Collider*> colliders;
    root.GetComponentsInChildren(bodies, true);
    root.GetComponentsInChildren(colliders, true);
    // Only what is off, staying, and not built yet: a copy switched off
    // before the world's first Flush has records, but no Bullet body to keep.
    std::erase_if(bodies, [](const RigidBody* body) {
        return body->isActiveAndEnabled() || body->isDestroying() ||
               (body->link_.record && body->link_.record->parkedRigid);
    });
    std::erase_if(colliders, [](const Collider* collider) {
        return collider->isActiveAndEnabled() || collider->isDestroying() || collider->link_.record;
    });
    for (Collider* collider : colliders) {
        Register(*collider);
        impl_->Park(*collider->link_.record);
    }
    // A body is built switched on (its colliders are off, so it meets nothing)
    // and parked at once: no step runs in between.
    for (RigidBody* body : bodies) Register(*body);
    impl_->Flush();
    for (RigidBody* body : bodies) Unregister(*body);
    impl_->Flush();
}

void PhysicsWorld::Register(Joint& joint) {
    if (joint.link_.record) return;
    auto record = std::make_unique<JointRecord>();
    record->joint = &joint;
    joint.link_.record = record.get();
    impl_->joints.push_back(std::move(record));
    impl_->jointsPending = true;
}

void PhysicsWorld::Unregister(Joint& joint) {
    JointRecord* record = joint.link_.record;
    if (!record) return;
    joint.link_.record = nullptr;
    impl_->RemoveConstraint(*record);
    auto& all = impl_->joints;
    all.erase(std::remove_if(all.begin(), all.end(), [&](const auto& r) { return r.get() == record; }),
              all.end());
}

// ---------------------------------------------------------------- body access

void PhysicsWorld::SetVelocity(RigidBody& body, glm::vec3 velocity, bool angular) {
    BodyRecord* entry = body.link_.record;
    if (!entry || !entry->rigid) {
        (angular ? body.pendingAngularVelocity_ : body.pendingVelocity_) = velocity;
        return;
    }
    impl_->SettleVelocity(*entry);  // the other half of its motion stays as it was
    if (angular)
        entry->rigid->setAngularVelocity(ToBt(velocity));
    else
        entry->rigid->setLinearVelocity(ToBt(velocity));
    if (velocity != glm::vec3(0.0f)) entry->rigid->activate(true);
}

glm::vec3 PhysicsWorld::GetVelocity(const RigidBody& body, bool angular) const {
    const BodyRecord* entry = body.link_.record;
    if (!entry || !entry->rigid) return angular ? body.pendingAngularVelocity_ : body.pendingVelocity_;
    return VelocityOf(*entry, angular);
}

void PhysicsWorld::ApplyImpulse(RigidBody& body, glm::vec3 impulse) {
    BodyRecord* entry = body.link_.record;
    if (!entry || !entry->rigid) {
        body.pendingImpulse_ += impulse;
        return;
    }
    entry->rigid->applyCentralImpulse(ToBt(impulse));
    entry->rigid->activate(true);
}

void PhysicsWorld::ApplyForce(RigidBody& body, glm::vec3 force) { body.pendingForce_ += force; }

bool PhysicsWorld::IsSleeping(const RigidBody& body) const {
    const BodyRecord* entry = body.link_.record;
    // A kinematic body is moved by its transform: it never counts as asleep.
    return entry && entry->rigid && !entry->rigid->isKinematicObject() &&
           entry->rigid->getActivationState() == ISLAND_SLEEPING;
}

void PhysicsWorld::WakeUp(RigidBody& body) {
    BodyRecord* entry = body.link_.record;
    if (entry && entry->rigid) entry->rigid->activate(true);
}

glm::vec3 PhysicsWorld::WorldCenterOfMass(const RigidBody& body) const {
    const BodyRecord* entry = body.link_.record;
    const Transform& t = body.transform();
    return t.position() + t.rotation() * (entry ? entry->comOffset : glm::vec3(0.0f));
}

}  // namespace engine

// The records the physics world keeps for objects, colliders and joints, and
// the Flush that builds what changed since the last one.

#include <algorithm>

#include "platform/physics/physics_world_impl.h"

namespace engine {

using namespace detail;

namespace {

int DepthOf(const Transform& transform) {
    int depth = 0;
    for (const Transform* t = transform.parent(); t; t = t->parent()) ++depth;
    return depth;
}

}  // namespace

BodyRecord& PhysicsWorld::Impl::EntryFor(GameObject& object) {
    auto found = entryOf.find(&object);
    if (found != entryOf.end()) return *found->second;
    auto entry = std::make_unique<BodyRecord>();
    entry->object = &object;
    entry->transform = &object.transform();
    entry->id = nextId++;
    entry->proxy.entry = entry.get();
    BodyRecord& ref = *entry;
    entryOf[&object] = &ref;
    entries.push_back(std::move(entry));
    // The lists Flush rebuilds from the entries get their room here, where an
    // entry is made, so a rebuild in a running level never grows them.
    bodyOrder.reserve(entries.capacity());
    fixedEntries.reserve(entries.capacity());
    dynamicBodies.reserve(entries.capacity());
    return ref;
}

void PhysicsWorld::Impl::KeepRoomForPairs() {
    const std::size_t wanted = kPairsPerCollider * colliders.size();
    if (wanted <= pairRoom) return;
    pairRoom = 2 * wanted;  // doubling, so the copies stay rare
    contacts.Reserve(pairRoom);
    dispatcher.Reserve(pairRoom);
}

void PhysicsWorld::Impl::MarkDirty(BodyRecord& entry) {
    entry.dirty = true;
    structureDirty = true;
}

void PhysicsWorld::Impl::DropEntryIfEmpty(BodyRecord& entry) {
    if (entry.body || entry.parkedBody || !entry.solids.empty() || !entry.triggers.empty()) return;
    RemoveFromWorld(entry);
    ReleaseJointsOf(entry);
    entryOf.erase(entry.object);
    auto& order = bodyOrder;
    order.erase(std::remove(order.begin(), order.end(), &entry), order.end());
    fixedEntries.erase(std::remove(fixedEntries.begin(), fixedEntries.end(), &entry), fixedEntries.end());
    entries.erase(
        std::remove_if(entries.begin(), entries.end(), [&](const auto& e) { return e.get() == &entry; }),
        entries.end());
}

void PhysicsWorld::Impl::RemoveFromWorld(BodyRecord& entry) {
    if (!entry.inWorld) return;
    if (entry.rigid)
        dynamics.removeRigidBody(entry.rigid.get());
    else if (entry.fixed)
        dynamics.removeCollisionObject(entry.fixed.get());
    entry.inWorld = false;
}

void PhysicsWorld::Impl::RemoveTrigger(ColliderRecord& record) {
    if (record.triggerObject) {
        triggersChanged = true;
        dynamics.removeCollisionObject(record.triggerObject.get());
        record.triggerObject.reset();
        record.triggerShape.reset();
    }
}

void PhysicsWorld::Impl::Flush() {
    if (structureDirty) {
        structureDirty = false;
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (entries[i]->dirty) Rebuild(*entries[i]);
        fixedEntries.clear();
        for (auto& entry : entries)
            if (!entry->body && entry->fixed && entry->inWorld) fixedEntries.push_back(entry.get());
    }
    if (triggersChanged) {
        triggersChanged = false;
        triggerOrder.clear();
        for (auto& record : colliders)
            if (record->triggerObject) triggerOrder.push_back(record.get());
    }
    if (orderDirty) {
        orderDirty = false;
        bodyOrder.clear();
        for (auto& entry : entries) {
            if (!entry->body) continue;
            entry->depth = DepthOf(*entry->transform);
            bodyOrder.push_back(entry.get());
        }
        dynamicBodies.reserve(bodyOrder.size());
        // Equal depths keep the order of creation (ids grow with it): the
        // order a stable sort gives, without its scratch buffer.
        std::sort(bodyOrder.begin(), bodyOrder.end(), [](const BodyRecord* x, const BodyRecord* y) {
            return x->depth != y->depth ? x->depth < y->depth : x->id < y->id;
        });
    }
    if (!jointsPending) return;
    jointsPending = false;
    for (auto& joint : joints) {
        if (joint->dirty) MakeJoint(*joint);
        // Still waiting (for the other body): try again at the next step.
        if (joint->dirty) jointsPending = true;
    }
}

void PhysicsWorld::Impl::NoticeEdits() {
    for (auto& record : colliders) {
        if (!record->built_ || !record->live) continue;
        const bool edited = record->collider->isTrigger != record->builtTrigger ||
                            !(record->collider->Shape() == record->built);
        // Its object is rebuilt anyway when it is dirty; asked last, as edits are rare.
        if (edited && !record->entry->dirty) ChangeKind(*record);
    }
}

void PhysicsWorld::Impl::ChangeKind(ColliderRecord& record) {
    BodyRecord& entry = *record.entry;
    auto& solids = entry.solids;
    auto& triggers = entry.triggers;
    solids.erase(std::remove(solids.begin(), solids.end(), &record), solids.end());
    triggers.erase(std::remove(triggers.begin(), triggers.end(), &record), triggers.end());
    RemoveTrigger(record);
    if (record.collider->isTrigger)
        triggers.push_back(&record);
    else
        solids.push_back(&record);
    MarkDirty(entry);
}

}  // namespace engine

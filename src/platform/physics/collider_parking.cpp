// Colliders switched off and on again. A switched-off collider keeps its
// shape and Bullet objects: its object leaves pairs and queries through its
// broadphase filter (or, in a compound, the child leaves the compound), and
// switching it on again puts it back without building anything.

#include <algorithm>

#include "platform/physics/physics_world_impl.h"

namespace engine {

using namespace detail;

// Out, its pairs end now. In, its pairs are found now: a proxy that does not
// move finds no new pairs, so it is made again where it stands.
void PhysicsWorld::Impl::SwitchFilter(btCollisionObject& object, bool on) {
    btBroadphaseProxy* proxy = object.getBroadphaseHandle();
    if (!proxy || SwitchedOn(*proxy) == on) return;
    proxy->m_collisionFilterGroup = on ? kFilterGroup : 0;
    proxy->m_collisionFilterMask = on ? kFilterMask : 0;
    if (on)
        dynamics.refreshBroadphaseProxy(&object);  // keeps the group and mask just set
    else
        dynamics.getPairCache()->removeOverlappingPairsContainingProxy(proxy, &dispatcher);
}

void PhysicsWorld::Impl::Park(ColliderRecord& record) {
    record.live = false;
    contacts.Drop(record);
    BodyRecord& entry = *record.entry;
    if (record.triggerObject) {
        SwitchFilter(*record.triggerObject, false);
        return;
    }
    if (record.builtTrigger || entry.dirty || !entry.inWorld) return;  // the next Flush builds it so
    if (entry.compound) {
        auto at = std::find(entry.children.begin(), entry.children.end(), &record);
        if (at == entry.children.end()) return;
        if (entry.children.size() > 1) {
            RemoveChild(entry, std::size_t(at - entry.children.begin()));
            RefreshCompound(entry);
            return;
        }
    }
    entry.filterOn = false;
    SwitchFilter(*entry.solidObject(), false);
    SettleActivation(entry);
}

void PhysicsWorld::Impl::Unpark(ColliderRecord& record) {
    record.live = true;
    record.id = nextId++;  // queries and pairs list it by enabling order
    BodyRecord& entry = *record.entry;
    if (entry.dirty) return;
    if (record.collider->isTrigger != record.builtTrigger || !(record.collider->Shape() == record.built)) {
        ChangeKind(record);  // edited while off
        return;
    }
    if (record.builtTrigger) {
        if (record.triggerObject)
            SwitchFilter(*record.triggerObject, true);
        else
            MarkDirty(entry);
        return;
    }
    if (!entry.inWorld) {
        MarkDirty(entry);
        return;
    }
    if (entry.compound) {
        // While every solid was off, the compound kept one child that may not be this one.
        if (!entry.filterOn)
            while (!entry.children.empty()) RemoveChild(entry, entry.children.size() - 1);
        AddChild(entry, record);
        RefreshCompound(entry);
    }
    entry.filterOn = true;
    SettleActivation(entry);
    SwitchFilter(*entry.solidObject(), true);
    if (entry.fixed) WakeStatic(entry, steps);  // its new pairs are worked out at the coming step
}

}  // namespace engine

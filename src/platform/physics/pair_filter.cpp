#include "platform/physics/pair_filter.h"

namespace engine::detail {

namespace {

RigidBody* BodyOf(const BulletProxy& proxy) {
    return proxy.entry->body ? proxy.entry->body : proxy.entry->ancestorBody;
}

const BulletProxy* OwnerOf(const btBroadphaseProxy& proxy) {
    return static_cast<const BulletProxy*>(
        static_cast<const btCollisionObject*>(proxy.m_clientObject)->getUserPointer());
}

}  // namespace

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    const BulletProxy* a = OwnerOf(*p0);
    const BulletProxy* b = OwnerOf(*p1);
    if (!a || !b || a->entry == b->entry) return false;
    // A switched-off collider keeps its proxy but makes no pairs.
    if (!SwitchedOn(*p0) || !SwitchedOn(*p1)) return false;
    int layerA = a->entry->object->layer & 31, layerB = b->entry->object->layer & 31;
    if (!(matrix_[layerA] & (1u << layerB))) return false;
    RigidBody* bodyA = BodyOf(*a);
    RigidBody* bodyB = BodyOf(*b);
    // Two static colliders never report; parts of one body never touch each other.
    if (!bodyA && !bodyB) return false;
    return bodyA != bodyB;
}

}  // namespace engine::detail

#include "platform/physics/contact_dispatcher.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

namespace engine::detail {

namespace {

/// Only a trigger's own object is made without contact response: a flag of
/// the object itself, so the test reads nothing the step has not touched.
bool IsTrigger(const btCollisionObject& object) { return !object.hasContactResponse(); }

}  // namespace

ContactDispatcher::ContactDispatcher(btCollisionConfiguration* configuration, float touchDistance)
    : btCollisionDispatcher(configuration), touchDistance_(touchDistance) {
    setNearCallback(&ContactDispatcher::NearCallback);
}

void ContactDispatcher::dispatchAllCollisionPairs(btOverlappingPairCache* pairs, const btDispatcherInfo& info,
                                                  btDispatcher* dispatcher) {
    touches_.clear();
    ++pass_;
    btCollisionDispatcher::dispatchAllCollisionPairs(pairs, info, dispatcher);
}

void ContactDispatcher::NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                                     const btDispatcherInfo& info) {
    auto& self = static_cast<ContactDispatcher&>(dispatcher);
    auto* a = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* b = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    const bool triggerA = IsTrigger(*a);
    if (!triggerA && !IsTrigger(*b)) {
        const bool pushes = !a->isStaticOrKinematicObject() || !b->isStaticOrKinematicObject();
        if (pushes || self.HeardCollisions(*a) || self.HeardCollisions(*b))
            btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
        else
            self.DropContacts(pair);
        return;
    }
    if (!dispatcher.needsCollision(a, b)) return;
    if (triggerA)
        self.TestTriggerPair(*a, *b);
    else
        self.TestTriggerPair(*b, *a);
}

void ContactDispatcher::TestTriggerPair(const btCollisionObject& trigger, const btCollisionObject& other) {
    ColliderRecord* triggerRecord = ResolveCollider(&trigger, 0);
    if (!triggerRecord) return;
    const btCollisionShape& triggerShape = *trigger.getCollisionShape();
    const btTransform& triggerPose = trigger.getWorldTransform();
    const btCollisionShape& otherShape = *other.getCollisionShape();
    const btTransform& otherPose = other.getWorldTransform();
    auto test = [&](const btCollisionShape& shape, const btTransform& pose, int childIndex) {
        if (!Touching(triggerShape, triggerPose, shape, pose)) return;
        if (ColliderRecord* record = ResolveCollider(&other, childIndex))
            touches_.emplace_back(triggerRecord, record);
    };
    if (!otherShape.isCompound()) {
        test(otherShape, otherPose, 0);
        return;
    }
    const auto& compound = static_cast<const btCompoundShape&>(otherShape);
    btVector3 triggerMin, triggerMax;
    triggerShape.getAabb(triggerPose, triggerMin, triggerMax);
    for (int i = 0; i < compound.getNumChildShapes(); ++i) {
        const btCollisionShape& child = *compound.getChildShape(i);
        const btTransform pose = otherPose * compound.getChildTransform(i);
        btVector3 childMin, childMax;
        child.getAabb(pose, childMin, childMax);
        if (TestAabbAgainstAabb2(triggerMin, triggerMax, childMin, childMax)) test(child, pose, i);
    }
}

bool ContactDispatcher::HeardCollisions(const btCollisionObject& object) {
    auto* proxy = static_cast<const BulletProxy*>(object.getUserPointer());
    if (!proxy) return true;
    BodyRecord& entry = *proxy->entry;
    if (entry.interestPass != pass_) {
        entry.interestPass = pass_;
        auto hears = [](const GameObject& owner) {
            for (const auto& component : owner.components())
                if (component->contactInterest().collisions) return true;
            return false;
        };
        const RigidBody* body = entry.body ? entry.body : entry.ancestorBody;
        entry.hearsCollisions = hears(*entry.object) ||
                                (body && &body->gameObject() != entry.object && hears(body->gameObject()));
    }
    return entry.hearsCollisions;
}

void ContactDispatcher::DropContacts(btBroadphasePair& pair) {
    if (!pair.m_algorithm) return;
    pair.m_algorithm->~btCollisionAlgorithm();
    freeCollisionAlgorithm(pair.m_algorithm);
    pair.m_algorithm = nullptr;
}

bool ContactDispatcher::Touching(const btCollisionShape& a, const btTransform& poseA,
                                 const btCollisionShape& b, const btTransform& poseB) const {
    if (!a.isConvex() || !b.isConvex()) return false;  // a body's empty shape touches nothing
    const auto& convexA = static_cast<const btConvexShape&>(a);
    const auto& convexB = static_cast<const btConvexShape&>(b);
    // The distance of the shapes' cores; the margins round them out to their surfaces.
    btGjkEpaSolver2::sResults result;
    const btVector3 guess = poseB.getOrigin() - poseA.getOrigin();
    if (!btGjkEpaSolver2::Distance(&convexA, poseA, &convexB, poseB, guess, result))
        return true;  // the cores overlap
    const btScalar gap = result.distance - convexA.getMargin() - convexB.getMargin();
    return gap <= touchDistance_;
}

}  // namespace engine::detail

#include "platform/physics/contact_dispatcher.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <algorithm>
#include <cstdint>
#include <new>

namespace engine::detail {

namespace {

/// Only a trigger's own object is made without contact response: a flag of
/// the object itself, so the test reads nothing the step has not touched.
bool IsTrigger(const btCollisionObject& object) { return !object.hasContactResponse(); }

/// Kept in the broadphase pair of a trigger and another object, where Bullet
/// keeps a pair's collision algorithm (and frees it with the pair): which
/// colliders of the other object touched at the last test, and the poses and
/// shape that test saw. While neither object moves nor changes, the answer
/// stands and nothing is tested again (a trigger over the ground, enemies
/// waiting at their spots).
class TriggerPairMemo final : public btCollisionAlgorithm {
public:
    static constexpr int kMaxChildren = 64;  // a compound with more is tested every pass

    explicit TriggerPairMemo(btDispatcher* dispatcher) { m_dispatcher = dispatcher; }

    bool Holds(const btCollisionObject& trigger, const btCollisionObject& other) const {
        return valid_ && trigger.getWorldTransform() == triggerPose_ &&
               other.getWorldTransform() == otherPose_ && other.getCollisionShape() == otherShape_ &&
               RevisionOf(other) == otherRevision_;
    }
    void Remember(const btCollisionObject& trigger, const btCollisionObject& other, std::uint64_t touching) {
        triggerPose_ = trigger.getWorldTransform();
        otherPose_ = other.getWorldTransform();
        otherShape_ = other.getCollisionShape();
        otherRevision_ = RevisionOf(other);
        touching_ = touching;
        valid_ = true;
    }
    std::uint64_t touching() const { return touching_; }

    // Never asked: the dispatcher's near callback deals with trigger pairs itself.
    void processCollision(const btCollisionObjectWrapper*, const btCollisionObjectWrapper*,
                          const btDispatcherInfo&, btManifoldResult*) override {}
    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        return 1;
    }
    void getAllContactManifolds(btManifoldArray&) override {}

private:
    static int RevisionOf(const btCollisionObject& object) {
        const btCollisionShape* shape = object.getCollisionShape();
        return shape->isCompound() ? static_cast<const btCompoundShape*>(shape)->getUpdateRevision() : 0;
    }

    btTransform triggerPose_, otherPose_;
    const btCollisionShape* otherShape_ = nullptr;
    int otherRevision_ = 0;
    std::uint64_t touching_ = 0;  // bit i: child i of the other object's shape (bit 0 without a compound)
    bool valid_ = false;
};

TriggerPairMemo& MemoOf(btBroadphasePair& pair, btCollisionDispatcher& dispatcher) {
    if (!pair.m_algorithm)
        pair.m_algorithm =
            new (dispatcher.allocateCollisionAlgorithm(sizeof(TriggerPairMemo))) TriggerPairMemo(&dispatcher);
    return *static_cast<TriggerPairMemo*>(pair.m_algorithm);
}

}  // namespace

ContactDispatcher::ContactDispatcher(btCollisionConfiguration* configuration, float touchDistance)
    : btCollisionDispatcher(configuration), touchDistance_(touchDistance) {
    setNearCallback(&ContactDispatcher::NearCallback);
}

void ContactDispatcher::dispatchAllCollisionPairs(btOverlappingPairCache* pairs, const btDispatcherInfo& info,
                                                  btDispatcher* dispatcher) {
    touches_.clear();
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
    const btCollisionObject& trigger = triggerA ? *a : *b;
    const btCollisionObject& other = triggerA ? *b : *a;
    TriggerPairMemo& memo = MemoOf(pair, dispatcher);
    if (!memo.Holds(trigger, other)) memo.Remember(trigger, other, self.TestTriggerPair(trigger, other));
    self.ListTouches(trigger, other, memo.touching());
}

std::uint64_t ContactDispatcher::TestTriggerPair(const btCollisionObject& trigger,
                                                 const btCollisionObject& other) const {
    const btCollisionShape& triggerShape = *trigger.getCollisionShape();
    const btTransform& triggerPose = trigger.getWorldTransform();
    const btCollisionShape& otherShape = *other.getCollisionShape();
    const btTransform& otherPose = other.getWorldTransform();
    if (!otherShape.isCompound()) return Touching(triggerShape, triggerPose, otherShape, otherPose) ? 1 : 0;
    const auto& compound = static_cast<const btCompoundShape&>(otherShape);
    btVector3 triggerMin, triggerMax;
    triggerShape.getAabb(triggerPose, triggerMin, triggerMax);
    std::uint64_t touching = 0;
    const int children = std::min(compound.getNumChildShapes(), TriggerPairMemo::kMaxChildren);
    for (int i = 0; i < children; ++i) {
        const btCollisionShape& child = *compound.getChildShape(i);
        const btTransform pose = otherPose * compound.getChildTransform(i);
        btVector3 childMin, childMax;
        child.getAabb(pose, childMin, childMax);
        if (TestAabbAgainstAabb2(triggerMin, triggerMax, childMin, childMax) &&
            Touching(triggerShape, triggerPose, child, pose))
            touching |= std::uint64_t(1) << i;
    }
    return touching;
}

void ContactDispatcher::ListTouches(const btCollisionObject& trigger, const btCollisionObject& other,
                                    std::uint64_t touching) {
    if (!touching) return;
    ColliderRecord* triggerRecord = ResolveCollider(&trigger, 0);
    if (!triggerRecord) return;
    for (int i = 0; touching; ++i, touching >>= 1)
        if (touching & 1)
            if (ColliderRecord* record = ResolveCollider(&other, i))
                touches_.emplace_back(triggerRecord, record);
}

bool ContactDispatcher::HeardCollisions(const btCollisionObject& object) const {
    auto* proxy = static_cast<const BulletProxy*>(object.getUserPointer());
    return !proxy || (HeardCallbacks(*proxy->entry) & ContactInterest::kCollisions);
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

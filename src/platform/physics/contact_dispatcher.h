#pragma once
// Internal to the physics folder: the collision dispatcher of the physics
// world, which decides how much of Bullet's narrowphase each broadphase pair
// gets. A pair with a trigger in it needs no contact points, only whether the
// two touch: one distance test per collider pair, and the touching pairs are
// listed for the contact tracker (no manifolds, and no penetration solver for
// a body resting inside a trigger). A pair where neither side is a moving
// body and nobody hears its collisions (two bones of one animated character,
// a kinematic body on the ground) is not worked out at all. Every other pair
// goes through Bullet as usual.

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/physics/physics_records.h"

namespace engine::detail {

class ContactDispatcher final : public btCollisionDispatcher {
public:
    using ColliderPair = std::pair<ColliderRecord*, ColliderRecord*>;

    ContactDispatcher(btCollisionConfiguration* configuration, float touchDistance);

    /// Pairs with a trigger that touched in the last collision pass.
    const std::vector<ColliderPair>& triggerTouches() const { return touches_; }
    void Reserve(std::size_t pairs) { touches_.reserve(pairs); }

    void dispatchAllCollisionPairs(btOverlappingPairCache* pairs, const btDispatcherInfo& info,
                                   btDispatcher* dispatcher) override;

private:
    static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                             const btDispatcherInfo& info);
    /// Which colliders of `other` touch `trigger` (a trigger's own object): bit i
    /// for child i of a compound, bit 0 for a single shape.
    std::uint64_t TestTriggerPair(const btCollisionObject& trigger, const btCollisionObject& other) const;
    void ListTouches(const btCollisionObject& trigger, const btCollisionObject& other,
                     std::uint64_t touching);
    bool Touching(const btCollisionShape& a, const btTransform& poseA, const btCollisionShape& b,
                  const btTransform& poseB) const;
    /// Whether a component of the object, or of the object of its body, hears collisions.
    bool HeardCollisions(const btCollisionObject& object) const;
    /// Lets go of a pair's contacts while nobody needs them; they are found again when somebody does.
    void DropContacts(btBroadphasePair& pair);

    float touchDistance_;
    std::vector<ColliderPair> touches_;
};

}  // namespace engine::detail

#pragma once
// Internal to the physics folder: turns Bullet's contact manifolds of one
// step into enter / stay / exit by comparing the touching pairs with the
// previous step, and delivers them to the components of both objects.

#include <array>
#include <cstdint>
#include <vector>

#include "platform/physics/collision.h"
#include "platform/physics/contact_dispatcher.h"
#include "platform/physics/physics_records.h"

namespace engine::detail {

class ContactTracker {
public:
    /// Reserves room for `pairs` touching pairs so steps do not allocate.
    void Reserve(std::size_t pairs);
    /// Reads the manifolds and trigger touches of the step just taken and queues the changes.
    void Collect(ContactDispatcher& dispatcher, float touchDistance);
    /// Calls the components; callbacks may enable, disable or destroy anything.
    void Deliver();
    /// `record` is leaving: its pairs report exit at the next delivery.
    void Drop(const ColliderRecord& record);
    std::size_t TouchingCount() const { return touching_.size(); }

private:
    enum class Phase : std::uint8_t { Enter, Stay, Exit };
    static constexpr std::uint32_t kNoPair = ~std::uint32_t(0);
    struct RawContact {
        glm::vec3 pointOnA, pointOnB;
        glm::vec3 normalOnB;  // from B towards A
        float distance;
    };
    /// A slot of the pair table: kept while the pair touches, its contacts
    /// rewritten in place each step, reused once the pair has ended.
    struct Pair {
        std::uint64_t key;
        ColliderRecord* a;  // lower id
        ColliderRecord* b;
        std::uint32_t seenStep;    // last step with a manifold of this pair
        std::uint32_t generation;  // grows when the slot is released: manifolds that knew it find out
        int count;                 // contacts found in that step
        std::array<RawContact, Collision::kMaxContacts> contacts;
    };
    struct Event {
        Phase phase;
        bool trigger;
        Handle<Collider> a, b;
        std::uint32_t pair;  // slot whose contacts enter and stay read; kNoPair for exits
    };

    /// The pair's slot, its contacts reset at its first manifold of the step; null for no pair.
    Pair* PairOf(ColliderRecord* a, ColliderRecord* b, bool& swapped);
    /// The same for a manifold: the slot it remembers while that is still its pair.
    Pair* PairOf(btPersistentManifold& manifold, bool& swapped);
    Pair& StartOfStep(Pair& pair);
    std::uint32_t SlotFor(ColliderRecord& a, ColliderRecord& b, std::uint64_t key);
    void Release(std::uint32_t slot);
    void Queue(std::vector<Event>& into, Phase phase, std::uint32_t slot);
    void DeliverOne(const Event& event);

    std::vector<Pair> pairs_;                  // the table; slots stay where they are
    std::vector<std::uint32_t> free_;          // slots to reuse
    std::vector<std::uint32_t> touching_;      // slots touching after the last step, by key
    std::vector<std::uint64_t> touchingKeys_;  // their keys, for the lookup of each manifold
    std::vector<std::uint32_t> found_;         // scratch of Collect: slots new this step
    std::vector<std::uint32_t> merged_;        // scratch of Collect: the next touching_
    std::vector<std::uint64_t> mergedKeys_;
    std::vector<Event> events_;        // this delivery
    std::vector<Event> pendingExits_;  // from colliders that left between deliveries
    std::uint32_t step_ = 0;
    Collision view_;  // one side's view of a pair, written over for each call
};

}  // namespace engine::detail

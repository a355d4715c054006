#pragma once
// Internal to the physics folder: turns Bullet's contact manifolds of one
// step into enter / stay / exit by comparing the touching pairs with the
// previous step, and delivers them to the components of both objects.

#include <array>
#include <cstdint>
#include <vector>

#include "platform/physics/collision.h"
#include "platform/physics/physics_records.h"

namespace engine::detail {

class ContactTracker {
public:
    /// Reserves room for `pairs` touching pairs so steps do not allocate.
    void Reserve(std::size_t pairs);
    /// Reads the manifolds of the step just taken and queues the changes.
    void Collect(btCollisionDispatcher& dispatcher, float touchDistance);
    /// Calls the components; callbacks may enable, disable or destroy anything.
    void Deliver();
    /// `record` is leaving: its pairs report exit at the next delivery.
    void Drop(const ColliderRecord& record);
    std::size_t TouchingCount() const { return touching_.size(); }

private:
    enum class Phase : std::uint8_t { Enter, Stay, Exit };
    struct RawContact {
        glm::vec3 pointOnA, pointOnB;
        glm::vec3 normalOnB;  // from B towards A
        float distance;
    };
    struct Pair {
        std::uint64_t key;
        ColliderRecord* a;  // lower id
        ColliderRecord* b;
        std::array<RawContact, Collision::kMaxContacts> contacts;
        int count;
    };
    struct Event {
        Phase phase;
        bool trigger;
        Handle<Collider> a, b;
        std::array<RawContact, Collision::kMaxContacts> contacts;
        int count;
    };

    void Queue(std::vector<Event>& into, Phase phase, const Pair& pair);
    void DeliverOne(const Event& event);

    std::vector<Pair> touching_;       // sorted by key: the pairs touching after the last step
    std::vector<Pair> current_;        // scratch of Collect
    std::vector<Event> events_;        // this delivery
    std::vector<Event> pendingExits_;  // from colliders that left between deliveries
};

}  // namespace engine::detail

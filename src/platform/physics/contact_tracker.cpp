#include "platform/physics/contact_tracker.h"

#include <algorithm>
#include <exception>

#include "platform/log/log.h"

namespace engine::detail {

namespace {

std::uint64_t KeyOf(const ColliderRecord& a, const ColliderRecord& b) {
    return (std::uint64_t(a.id) << 32) | b.id;
}

// A manifold lives as long as its pair of Bullet objects overlaps and always
// stands for the same two colliders (a compound's children get manifolds of
// their own, made anew when the compound changes). It remembers the slot of
// its pair in two fields Bullet keeps for its users and never reads in a
// step: the slot plus one, and the slot's generation (low bits) with the side
// order, so finding the pair again costs no lookup.
constexpr std::uint32_t kGenerationBits = 0x3fffffff;

struct RememberedSlot {
    std::uint32_t slot;
    std::uint32_t generation;
    bool swapped;
};

bool Remembers(const btPersistentManifold& manifold) { return manifold.m_companionIdA != 0; }

RememberedSlot RecallSlot(const btPersistentManifold& manifold) {
    const auto packed = std::uint32_t(manifold.m_companionIdB);
    return {std::uint32_t(manifold.m_companionIdA) - 1, packed >> 1, (packed & 1) != 0};
}

void RememberSlot(btPersistentManifold& manifold, const RememberedSlot& remembered) {
    manifold.m_companionIdA = int(remembered.slot + 1);
    manifold.m_companionIdB =
        int(((remembered.generation & kGenerationBits) << 1) | (remembered.swapped ? 1u : 0u));
}

bool Live(const Collider* collider) {
    return collider && collider->isActiveAndEnabled() && !collider->gameObject().isDestroying();
}

/// Every enabled component of `object` hears `call`; a throw is logged and the rest still hear it.
/// Given the object's `entry`, components that override no contact callback,
/// whose call would do nothing, are passed over without being looked at; a
/// callback may add or remove components, so the list is asked again after each.
template <class Call>
void Broadcast(GameObject& object, BodyRecord* entry, const char* what, Call call) {
    const auto& components = object.components();
    std::uint64_t listeners = entry ? ListenersOf(*entry) : ~std::uint64_t(0);
    for (std::size_t i = 0; i < components.size(); ++i) {
        if (i < kListenerBits && !((listeners >> i) & 1)) continue;
        Component* component = components[i].get();
        if (!component->isActiveAndEnabled()) continue;
        try {
            call(*component);
        } catch (const std::exception& error) {
            Log::Exception(error.what(), what);
        } catch (...) {
            Log::Exception("unknown exception", what);
        }
        if (entry) listeners = ListenersOf(*entry);
    }
}

/// The collider's object, then its body's object when that is another one.
template <class Call>
void BroadcastFor(Collider& collider, RigidBody* body, const char* what, Call call) {
    GameObject& own = collider.gameObject();
    ColliderRecord* record = RecordOf(collider);
    Broadcast(own, record ? record->entry : nullptr, what, call);
    if (body && &body->gameObject() != &own) Broadcast(body->gameObject(), nullptr, what, call);
}
template <class Call>
void BroadcastFor(Collider& collider, const char* what, Call call) {
    BroadcastFor(collider, collider.attachedRigidbody(), what, call);
}

glm::vec3 VelocityOf(const RigidBody* body) {
    return body && body->isActiveAndEnabled() ? body->velocity() : glm::vec3(0.0f);
}

}  // namespace

void ContactTracker::Reserve(std::size_t pairs) {
    pairs_.reserve(pairs);
    free_.reserve(pairs);
    touching_.reserve(pairs);
    touchingKeys_.reserve(pairs);
    found_.reserve(pairs);
    merged_.reserve(pairs);
    mergedKeys_.reserve(pairs);
    events_.reserve(pairs * 2);
    pendingExits_.reserve(pairs);
}

std::uint32_t ContactTracker::SlotFor(ColliderRecord& a, ColliderRecord& b, std::uint64_t key) {
    // Pairs that touched last step are the usual case: a binary search of their keys.
    auto at = std::lower_bound(touchingKeys_.begin(), touchingKeys_.end(), key);
    if (at != touchingKeys_.end() && *at == key) return touching_[std::size_t(at - touchingKeys_.begin())];
    // Few pairs start per step; several manifolds of one (compound children) find its slot here.
    for (std::uint32_t slot : found_)
        if (pairs_[slot].key == key) return slot;
    std::uint32_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = std::uint32_t(pairs_.size());
        pairs_.emplace_back();
    }
    Pair& pair = pairs_[slot];
    pair.key = key;
    pair.a = &a;
    pair.b = &b;
    pair.seenStep = 0;
    pair.count = 0;
    found_.push_back(slot);
    return slot;
}

void ContactTracker::Release(std::uint32_t slot) {
    // Its contacts stay readable until the next Collect, which alone reuses slots.
    pairs_[slot].a = pairs_[slot].b = nullptr;
    ++pairs_[slot].generation;
    free_.push_back(slot);
}

ContactTracker::Pair* ContactTracker::PairOf(ColliderRecord* a, ColliderRecord* b, bool& swapped) {
    if (!a || !b || a == b) return nullptr;
    swapped = a->id > b->id;
    ColliderRecord& lower = swapped ? *b : *a;
    ColliderRecord& higher = swapped ? *a : *b;
    return &StartOfStep(pairs_[SlotFor(lower, higher, KeyOf(lower, higher))]);
}

ContactTracker::Pair* ContactTracker::PairOf(btPersistentManifold& manifold, bool& swapped) {
    if (Remembers(manifold)) {
        const RememberedSlot remembered = RecallSlot(manifold);
        if (remembered.slot < pairs_.size() && pairs_[remembered.slot].a &&
            (pairs_[remembered.slot].generation & kGenerationBits) == remembered.generation) {
            swapped = remembered.swapped;
            return &StartOfStep(pairs_[remembered.slot]);
        }
    }
    const btManifoldPoint& first = manifold.getContactPoint(0);
    Pair* pair = PairOf(ResolveCollider(manifold.getBody0(), first.m_index0),
                        ResolveCollider(manifold.getBody1(), first.m_index1), swapped);
    if (pair) RememberSlot(manifold, {std::uint32_t(pair - pairs_.data()), pair->generation, swapped});
    return pair;
}

ContactTracker::Pair& ContactTracker::StartOfStep(Pair& pair) {
    if (pair.seenStep != step_) {
        pair.seenStep = step_;
        pair.count = 0;
    }
    return pair;
}

void ContactTracker::Collect(ContactDispatcher& dispatcher, float touchDistance) {
    // Events not delivered are dropped, as before; none may point at a slot reused below.
    events_.clear();
    ++step_;
    found_.clear();
    const int manifolds = dispatcher.getNumManifolds();
    for (int m = 0; m < manifolds; ++m) {
        btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
        const int points = manifold->getNumContacts();
        if (points == 0) continue;
        bool swapped = false;
        Pair* pair = PairOf(*manifold, swapped);
        if (!pair) continue;
        for (int p = 0; p < points && pair->count < Collision::kMaxContacts; ++p) {
            const btManifoldPoint& point = manifold->getContactPoint(p);
            if (point.getDistance() > touchDistance) continue;
            RawContact& contact = pair->contacts[pair->count++];
            glm::vec3 onBody0 = ToGlm(point.getPositionWorldOnA());
            glm::vec3 onBody1 = ToGlm(point.getPositionWorldOnB());
            glm::vec3 normal = ToGlm(point.m_normalWorldOnB);  // from body 1 towards body 0
            contact.pointOnA = swapped ? onBody1 : onBody0;
            contact.pointOnB = swapped ? onBody0 : onBody1;
            contact.normalOnB = swapped ? -normal : normal;
            contact.distance = float(point.getDistance());
        }
    }
    // A trigger's pair carries no contact points: it touches, or it does not.
    for (const auto& [trigger, other] : dispatcher.triggerTouches()) {
        bool swapped = false;
        if (Pair* pair = PairOf(trigger, other, swapped)) pair->count = 1;
    }
    std::sort(found_.begin(), found_.end(),
              [this](std::uint32_t x, std::uint32_t y) { return pairs_[x].key < pairs_[y].key; });

    events_.insert(events_.end(), pendingExits_.begin(), pendingExits_.end());
    pendingExits_.clear();
    // Both lists are in key order: one merge gives enter / stay / exit in key order.
    merged_.clear();
    mergedKeys_.clear();
    auto touchingNow = [this](std::uint32_t slot) {
        return pairs_[slot].seenStep == step_ && pairs_[slot].count > 0;
    };
    auto keep = [this](std::uint32_t slot) {
        merged_.push_back(slot);
        mergedKeys_.push_back(pairs_[slot].key);
    };
    std::size_t before = 0, fresh = 0;
    while (before < touching_.size() || fresh < found_.size()) {
        const bool takeOld = fresh == found_.size() ||
                             (before < touching_.size() && touchingKeys_[before] < pairs_[found_[fresh]].key);
        const std::uint32_t slot = takeOld ? touching_[before++] : found_[fresh++];
        if (touchingNow(slot)) {
            Queue(events_, takeOld ? Phase::Stay : Phase::Enter, slot);
            keep(slot);
        } else {
            if (takeOld) Queue(events_, Phase::Exit, slot);
            Release(slot);
        }
    }
    touching_.swap(merged_);
    touchingKeys_.swap(mergedKeys_);
}

void ContactTracker::Queue(std::vector<Event>& into, Phase phase, std::uint32_t slot) {
    const Pair& pair = pairs_[slot];
    Event event;
    event.phase = phase;
    event.trigger = pair.a->collider->isTrigger || pair.b->collider->isTrigger;
    event.a = pair.a->handle;
    event.b = pair.b->handle;
    event.pair = phase == Phase::Exit ? kNoPair : slot;
    into.push_back(event);
}

void ContactTracker::Drop(const ColliderRecord& record) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < touching_.size(); ++i) {
        const std::uint32_t slot = touching_[i];
        if (pairs_[slot].a == &record || pairs_[slot].b == &record) {
            Queue(pendingExits_, Phase::Exit, slot);
            Release(slot);
        } else {
            touching_[kept] = slot;
            touchingKeys_[kept++] = touchingKeys_[i];
        }
    }
    touching_.resize(kept);
    touchingKeys_.resize(kept);
}

void ContactTracker::Deliver() {
    // Indexing, not iterators: nothing here appends to events_, but keep it robust.
    for (std::size_t i = 0; i < events_.size(); ++i) DeliverOne(events_[i]);
    events_.clear();
}

void ContactTracker::DeliverOne(const Event& event) {
    Collider* a = event.a.Get();
    Collider* b = event.b.Get();
    if (!a || !b) return;
    // A collider switched off by an earlier callback hears no more of its pairs but the exit.
    if (event.phase != Phase::Exit && (!Live(a) || !Live(b))) return;

    // A side whose objects override nothing for this callback is not called at
    // all; a side not known any more (an exit) is.
    static constexpr std::uint8_t kCallback[2][3] = {
        {ContactInterest::kCollisionEnter, ContactInterest::kCollisionStay, ContactInterest::kCollisionExit},
        {ContactInterest::kTriggerEnter, ContactInterest::kTriggerStay, ContactInterest::kTriggerExit}};
    const std::uint8_t callback = kCallback[event.trigger][int(event.phase)];
    const Pair* pair = event.pair == kNoPair ? nullptr : &pairs_[event.pair];
    auto hears = [callback](ColliderRecord* record) {
        return !record || (HeardCallbacks(*record->entry) & callback);
    };
    const bool toA = hears(pair ? pair->a : nullptr);
    const bool toB = hears(pair ? pair->b : nullptr);

    if (event.trigger) {
        switch (event.phase) {
            case Phase::Enter:
                if (toA) BroadcastFor(*a, "OnTriggerEnter", [b](Component& c) { c.OnTriggerEnter(*b); });
                if (toB && Live(a) && Live(b))
                    BroadcastFor(*b, "OnTriggerEnter", [a](Component& c) { c.OnTriggerEnter(*a); });
                break;
            case Phase::Stay:
                if (toA) BroadcastFor(*a, "OnTriggerStay", [b](Component& c) { c.OnTriggerStay(*b); });
                if (toB && Live(a) && Live(b))
                    BroadcastFor(*b, "OnTriggerStay", [a](Component& c) { c.OnTriggerStay(*a); });
                break;
            case Phase::Exit:
                BroadcastFor(*a, "OnTriggerExit", [b](Component& c) { c.OnTriggerExit(*b); });
                if (Collider* stillA = event.a.Get())
                    BroadcastFor(*b, "OnTriggerExit", [stillA](Component& c) { c.OnTriggerExit(*stillA); });
                break;
        }
        return;
    }

    // One side's view of the pair: `self` was touched by `other`. Written over
    // the same record each time: only the contacts in use are filled. The
    // bodies and their relative motion are read once for both sides.
    RigidBody* const bodyA = a->attachedRigidbody();
    RigidBody* const bodyB = b->attachedRigidbody();
    const glm::vec3 velocityOfBFromA = VelocityOf(bodyB) - VelocityOf(bodyA);
    auto viewFrom = [this, pair](Collider& self, Collider& other, RigidBody* otherBody,
                                 glm::vec3 relativeVelocity, bool selfIsA) -> const Collision& {
        Collision& collision = view_;
        collision.collider = &other;
        collision.thisCollider = &self;
        collision.rigidbody = otherBody;
        collision.relativeVelocity = relativeVelocity;
        collision.contactCount = pair ? pair->count : 0;
        for (int i = 0; i < collision.contactCount; ++i) {
            const RawContact& raw = pair->contacts[i];
            ContactPoint& point = collision.contacts[i];
            point.point = selfIsA ? raw.pointOnB : raw.pointOnA;      // on the other's surface
            point.normal = selfIsA ? raw.normalOnB : -raw.normalOnB;  // towards self
            point.separation = raw.distance;
            point.thisCollider = &self;
            point.otherCollider = &other;
        }
        return collision;
    };
    auto send = [&](bool toSideA) {
        Collider& self = toSideA ? *a : *b;
        Collider& other = toSideA ? *b : *a;
        const Collision& collision = viewFrom(self, other, toSideA ? bodyB : bodyA,
                                              toSideA ? velocityOfBFromA : -velocityOfBFromA, toSideA);
        RigidBody* selfBody = toSideA ? bodyA : bodyB;
        switch (event.phase) {
            case Phase::Enter:
                BroadcastFor(self, selfBody, "OnCollisionEnter",
                             [&](Component& c) { c.OnCollisionEnter(collision); });
                break;
            case Phase::Stay:
                BroadcastFor(self, selfBody, "OnCollisionStay",
                             [&](Component& c) { c.OnCollisionStay(collision); });
                break;
            case Phase::Exit:
                BroadcastFor(self, selfBody, "OnCollisionExit",
                             [&](Component& c) { c.OnCollisionExit(collision); });
                break;
        }
    };
    if (toA) send(true);
    if (toB && (event.phase == Phase::Exit || (Live(a) && Live(b)))) send(false);
}

}  // namespace engine::detail

#include "platform/physics/contact_tracker.h"

#include <algorithm>
#include <exception>

#include "platform/log/log.h"

namespace engine::detail {

namespace {

std::uint64_t KeyOf(const ColliderRecord& a, const ColliderRecord& b) {
    return (std::uint64_t(a.id) << 32) | b.id;
}

bool Live(const Collider* collider) {
    return collider && collider->isActiveAndEnabled() && !collider->gameObject().isDestroying();
}

/// Every enabled component of `object` hears `call`; a throw is logged and the rest still hear it.
template <class Call>
void Broadcast(GameObject& object, const char* what, Call call) {
    const auto& components = object.components();
    for (std::size_t i = 0; i < components.size(); ++i) {
        Component* component = components[i].get();
        if (!component->isActiveAndEnabled()) continue;
        try {
            call(*component);
        } catch (const std::exception& error) {
            Log::Exception(error.what(), what);
        } catch (...) {
            Log::Exception("unknown exception", what);
        }
    }
}

/// The collider's object, then its body's object when that is another one.
template <class Call>
void BroadcastFor(Collider& collider, const char* what, Call call) {
    GameObject& own = collider.gameObject();
    Broadcast(own, what, call);
    if (RigidBody* body = collider.attachedRigidbody(); body && &body->gameObject() != &own)
        Broadcast(body->gameObject(), what, call);
}

glm::vec3 VelocityOf(Collider& collider) {
    RigidBody* body = collider.attachedRigidbody();
    return body && body->isActiveAndEnabled() ? body->velocity() : glm::vec3(0.0f);
}

}  // namespace

void ContactTracker::Reserve(std::size_t pairs) {
    touching_.reserve(pairs);
    current_.reserve(pairs);
    events_.reserve(pairs * 2);
    pendingExits_.reserve(pairs);
}

void ContactTracker::Collect(btCollisionDispatcher& dispatcher, float touchDistance) {
    current_.clear();
    const int manifolds = dispatcher.getNumManifolds();
    for (int m = 0; m < manifolds; ++m) {
        btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
        const int points = manifold->getNumContacts();
        if (points == 0) continue;
        const btManifoldPoint& first = manifold->getContactPoint(0);
        ColliderRecord* recordA = ResolveCollider(manifold->getBody0(), first.m_index0);
        ColliderRecord* recordB = ResolveCollider(manifold->getBody1(), first.m_index1);
        if (!recordA || !recordB || recordA == recordB) continue;
        bool swapped = recordA->id > recordB->id;
        Pair pair{};
        pair.a = swapped ? recordB : recordA;
        pair.b = swapped ? recordA : recordB;
        pair.key = KeyOf(*pair.a, *pair.b);
        for (int p = 0; p < points && pair.count < Collision::kMaxContacts; ++p) {
            const btManifoldPoint& point = manifold->getContactPoint(p);
            if (point.getDistance() > touchDistance) continue;
            RawContact& contact = pair.contacts[pair.count++];
            glm::vec3 onBody0 = ToGlm(point.getPositionWorldOnA());
            glm::vec3 onBody1 = ToGlm(point.getPositionWorldOnB());
            glm::vec3 normal = ToGlm(point.m_normalWorldOnB);  // from body 1 towards body 0
            contact.pointOnA = swapped ? onBody1 : onBody0;
            contact.pointOnB = swapped ? onBody0 : onBody1;
            contact.normalOnB = swapped ? -normal : normal;
            contact.distance = float(point.getDistance());
        }
        if (pair.count > 0) current_.push_back(pair);
    }
    std::sort(current_.begin(), current_.end(), [](const Pair& x, const Pair& y) { return x.key < y.key; });
    // Several manifolds of one pair (compound children) become one pair.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < current_.size(); ++i) {
        if (kept > 0 && current_[kept - 1].key == current_[i].key) {
            Pair& into = current_[kept - 1];
            for (int c = 0; c < current_[i].count && into.count < Collision::kMaxContacts; ++c)
                into.contacts[into.count++] = current_[i].contacts[c];
        } else {
            current_[kept++] = current_[i];
        }
    }
    current_.resize(kept);

    events_.clear();
    events_.insert(events_.end(), pendingExits_.begin(), pendingExits_.end());
    pendingExits_.clear();
    std::size_t before = 0, now = 0;
    while (before < touching_.size() || now < current_.size()) {
        if (now == current_.size() ||
            (before < touching_.size() && touching_[before].key < current_[now].key)) {
            Queue(events_, Phase::Exit, touching_[before++]);
        } else if (before == touching_.size() || current_[now].key < touching_[before].key) {
            Queue(events_, Phase::Enter, current_[now++]);
        } else {
            Queue(events_, Phase::Stay, current_[now++]);
            ++before;
        }
    }
    touching_.swap(current_);
}

void ContactTracker::Queue(std::vector<Event>& into, Phase phase, const Pair& pair) {
    Event event;
    event.phase = phase;
    event.trigger = pair.a->collider->isTrigger || pair.b->collider->isTrigger;
    event.a = pair.a->handle;
    event.b = pair.b->handle;
    event.contacts = pair.contacts;
    event.count = phase == Phase::Exit ? 0 : pair.count;
    into.push_back(event);
}

void ContactTracker::Drop(const ColliderRecord& record) {
    auto leaving = [&record](const Pair& pair) { return pair.a == &record || pair.b == &record; };
    for (const Pair& pair : touching_)
        if (leaving(pair)) Queue(pendingExits_, Phase::Exit, pair);
    touching_.erase(std::remove_if(touching_.begin(), touching_.end(), leaving), touching_.end());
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

    if (event.trigger) {
        switch (event.phase) {
            case Phase::Enter:
                BroadcastFor(*a, "OnTriggerEnter", [b](Component& c) { c.OnTriggerEnter(*b); });
                if (Live(a) && Live(b))
                    BroadcastFor(*b, "OnTriggerEnter", [a](Component& c) { c.OnTriggerEnter(*a); });
                break;
            case Phase::Stay:
                BroadcastFor(*a, "OnTriggerStay", [b](Component& c) { c.OnTriggerStay(*b); });
                if (Live(a) && Live(b))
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

    // One side's view of the pair: `self` was touched by `other`.
    auto viewFrom = [&event](Collider& self, Collider& other, bool selfIsA) {
        Collision collision;
        collision.collider = &other;
        collision.thisCollider = &self;
        collision.rigidbody = other.attachedRigidbody();
        collision.relativeVelocity = VelocityOf(other) - VelocityOf(self);
        collision.contactCount = event.count;
        for (int i = 0; i < event.count; ++i) {
            const RawContact& raw = event.contacts[i];
            ContactPoint& point = collision.contacts[i];
            point.point = selfIsA ? raw.pointOnB : raw.pointOnA;      // on the other's surface
            point.normal = selfIsA ? raw.normalOnB : -raw.normalOnB;  // towards self
            point.separation = raw.distance;
            point.thisCollider = &self;
            point.otherCollider = &other;
        }
        return collision;
    };
    auto send = [&](Collider& self, Collider& other, bool selfIsA) {
        Collision collision = viewFrom(self, other, selfIsA);
        switch (event.phase) {
            case Phase::Enter:
                BroadcastFor(self, "OnCollisionEnter", [&](Component& c) { c.OnCollisionEnter(collision); });
                break;
            case Phase::Stay:
                BroadcastFor(self, "OnCollisionStay", [&](Component& c) { c.OnCollisionStay(collision); });
                break;
            case Phase::Exit:
                BroadcastFor(self, "OnCollisionExit", [&](Component& c) { c.OnCollisionExit(collision); });
                break;
        }
    };
    send(*a, *b, true);
    if (event.phase == Phase::Exit || (Live(a) && Live(b))) send(*b, *a, false);
}

}  // namespace engine::detail

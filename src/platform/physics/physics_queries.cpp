// Ray casts and sphere overlaps of PhysicsWorld.

#include <algorithm>

#include "platform/physics/physics_records.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/world.h"

namespace engine {

using namespace detail;

namespace {

constexpr float kFarthest = 1e5f;  // units: an endless ray stops here

// The filter shared by both queries. Objects without a BulletProxy or switched off are skipped,
// then triggers if the caller ignores them, then layers outside the mask. Under
// kDefaultRaycastLayers an object on layer 2 fails, because bit 2 is clear.
bool Accepts(const btBroadphaseProxy* proxy, std::uint32_t mask, QueryTriggers triggers) {
    auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    auto* owner = static_cast<const BulletProxy*>(object->getUserPointer());
    if (!owner || !SwitchedOn(*proxy)) return false;
    if (owner->trigger && triggers == QueryTriggers::Ignore) return false;
    return (mask & (1u << (owner->entry->object->layer & 31))) != 0;
}

// Keeps the nearest accepted hit along with the child shape that was struck, which ResolveCollider
// needs to find the collider within a compound.
struct ClosestMaskedRay final : btCollisionWorld::ClosestRayResultCallback {
    ClosestMaskedRay(const btVector3& from, const btVector3& to, std::uint32_t mask, QueryTriggers triggers)
        : ClosestRayResultCallback(from, to), mask(mask), triggers(triggers) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return Accepts(proxy, mask, triggers); }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        // Compounds report the child they hit as the "triangle" index.
        childIndex = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
        // Bullet passes on only hits no farther than the closest so far, and the base class
        // records this one as the new closest. The child index therefore belongs to the same hit
        // as `m_collisionObject`.
        return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
    }
    std::uint32_t mask;
    QueryTriggers triggers;
    int childIndex = -1;
};

// Gathers the colliders touching the query object. One collider can be added several times, once
// for each contact point, so the caller has to remove duplicates.
struct OverlapCollector final : btCollisionWorld::ContactResultCallback {
    OverlapCollector(const btCollisionObject* query, std::vector<ColliderRecord*>& found, std::uint32_t mask,
                     QueryTriggers triggers)
        : query(query), found(found), mask(mask), triggers(triggers) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return Accepts(proxy, mask, triggers); }
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* wrap0, int, int index0,
                             const btCollisionObjectWrapper* wrap1, int, int index1) override {
        // Bullet also reports points that are close but still apart; a positive distance is such a
        // gap, while zero counts as touching.
        if (point.getDistance() > 0) return 0;
        // Bullet may hand over the two objects in either order, so the side that is not the query
        // has to be picked, together with its own child index.
        bool queryIsFirst = wrap0->getCollisionObject() == query;
        const btCollisionObject* other =
            queryIsFirst ? wrap1->getCollisionObject() : wrap0->getCollisionObject();
        if (ColliderRecord* record = ResolveCollider(other, queryIsFirst ? index1 : index0))
            found.push_back(record);
        return 0;
    }
    const btCollisionObject* query;
    std::vector<ColliderRecord*>& found;
    std::uint32_t mask;
    QueryTriggers triggers;
};

}  // namespace

RigidBody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
Transform* RaycastHit::transform() const { return collider ? &collider->transform() : nullptr; }

bool PhysicsWorld::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, std::uint32_t layerMask,
                           QueryTriggers triggers) {
    return Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask, triggers);
}

bool PhysicsWorld::Raycast(glm::vec3 origin, glm::vec3 direction, RaycastHit& hit, float maxDistance,
                           std::uint32_t layerMask, QueryTriggers triggers) {
    float length = glm::length(direction);
    // Written as negated comparisons so that NaN is refused along with zero and negative values.
    if (!(length > 0.0f) || !(maxDistance > 0.0f)) return false;
    Flush();
    glm::vec3 unit = direction / length;
    // The default distance is infinite, and an infinite end point would be useless to Bullet, so
    // the reach is capped.
    float reach = std::min(maxDistance, kFarthest);
    btVector3 from = detail::ToBt(origin), to = detail::ToBt(origin + unit * reach);
    ClosestMaskedRay callback(from, to, layerMask, triggers);
    bulletWorld().rayTest(from, to, callback);
    if (!callback.hasHit()) return false;
    ColliderRecord* record = ResolveCollider(callback.m_collisionObject, callback.childIndex);
    // `hit` is written only after this point, so a miss leaves the caller's value alone.
    if (!record) return false;
    hit.point = ToGlm(callback.m_hitPointWorld);
    hit.normal = glm::normalize(ToGlm(callback.m_hitNormalWorld));
    // The fraction runs from 0 to 1 along the shortened ray: 0.25 with a reach of 50 gives a
    // distance of 12.5, whatever the length of `direction`.
    hit.distance = float(callback.m_closestHitFraction) * reach;
    hit.collider = record->collider;
    return true;
}

// Replaces the contents of `out` with each touching collider once, in order of id. A radius that
// is zero, negative or NaN gives an empty list.
void PhysicsWorld::OverlapSphere(glm::vec3 center, float radius, std::vector<Collider*>& out,
                                 std::uint32_t layerMask, QueryTriggers triggers) {
    out.clear();
    if (!(radius > 0.0f)) return;
    Flush();
    struct Scratch {
        btSphereShape sphere{1.0f};
        btCollisionObject object;
        std::vector<ColliderRecord*> found;
    };
    static thread_local Scratch scratch;  // reused by every query: no allocation once warm
    scratch.sphere.setUnscaledRadius(radius);
    scratch.object.setCollisionShape(&scratch.sphere);
    scratch.object.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    // The scratch outlives the call, so records of the previous query must go before new ones are
    // collected; clearing keeps the capacity.
    scratch.found.clear();
    OverlapCollector collector(&scratch.object, scratch.found, layerMask, triggers);
    // The query object is not added to the world; contactTest checks it against the world's
    // objects without that.
    bulletWorld().contactTest(&scratch.object, collector);
    // Sorting puts repeats side by side for std::unique and makes the order independent of how
    // Bullet visits objects. Contacts with ids 7, 3, 7 come out as 3, 7.
    std::sort(scratch.found.begin(), scratch.found.end(),
              [](const ColliderRecord* a, const ColliderRecord* b) { return a->id < b->id; });
    scratch.found.erase(std::unique(scratch.found.begin(), scratch.found.end()), scratch.found.end());
    for (ColliderRecord* record : scratch.found) out.push_back(record->collider);
}

}  // namespace engine

#pragma once
// Internal to the physics folder: what the physics world keeps for each
// collider, object and joint next to the Bullet objects. Game code never
// includes this.

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/physics/collider.h"
#include "platform/physics/joint.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/game_object.h"
#include "platform/scene/world.h"

namespace engine::detail {

struct BodyRecord;
struct ColliderRecord;

/// The user pointer of every Bullet object we add: which record it stands for.
struct BulletProxy {
    BodyRecord* entry = nullptr;        // the object it belongs to
    ColliderRecord* trigger = nullptr;  // set on a trigger's own object
};

// Records start on a cache line and put what every step reads of them first:
// between two steps Bullet's own data pushes them out of the cache, and a
// step reads each record once, so the loads it waits for are the lines it touches.
struct alignas(64) ColliderRecord {
    // Read by every step: NoticeEdits compares the collider with what was built,
    // contact events name it by its handle.
    Collider* collider = nullptr;
    BodyRecord* entry = nullptr;
    Handle<Collider> handle;
    bool builtTrigger = false;
    bool built_ = false;
    // Enabled on an active object. A record switched off is kept, with its
    // shape and Bullet objects, so switching it on again rebuilds nothing.
    bool live = true;
    ColliderShape built;

    std::uint32_t id = 0;  // order of enabling: stable order of queries and pairs
    glm::vec3 builtScale{1.0f};
    std::unique_ptr<btCollisionShape> solidShape;  // a solid's own shape, in its object's body or compound
    // A trigger has an object of its own so it never pushes its body's shape.
    std::unique_ptr<btCollisionShape> triggerShape;
    std::unique_ptr<btCollisionObject> triggerObject;
    BulletProxy triggerProxy;
    glm::vec3 triggerOffset{0.0f};       // scaled centre
    std::uint64_t triggerPoseStamp = 0;  // its transform's pose stamp when the trigger was last placed
};

/// The physics side of one object: its enabled body and its solid colliders.
struct alignas(64) BodyRecord {
    // Read by every step's sync of a body, all in the first cache line.
    Transform* transform = nullptr;  // its object's, which never changes
    RigidBody* body = nullptr;
    std::unique_ptr<btRigidBody> rigid;  // while its body is switched on
    // The transform's pose stamp after our last write or read: a newer one means game code moved it.
    std::uint64_t lastPoseStamp = 0;
    glm::vec3 comOffset{0.0f};  // body frame origin in the object's frame (scaled units)
    // Settings as last applied to Bullet.
    float appliedMass = -1.0f;
    float appliedDrag = -1.0f;
    float appliedAngularDrag = -1.0f;
    bool appliedKinematic = false;
    bool appliedGravity = false;
    bool appliedFreeze = false;
    bool inWorld = false;
    // A resting kinematic body (no live collider) is asleep to Bullet, which then
    // works out no velocity for it: it is due from its last two poses.
    bool velocityDue = false;

    // Read by contact delivery, in the second line.
    GameObject* object = nullptr;
    // What its place in the hierarchy says (RefreshHierarchyFacts), worked out
    // again only when the world's hierarchy version has moved on.
    std::uint64_t factsVersion = 0;
    RigidBody* attachedBody = nullptr;           // its own body or the nearest ancestor's, enabled or not
    std::uint8_t heard = ContactInterest::kAll;  // callbacks overridden on its object or its body's object
    // Bit i: component i of its own object overrides some contact callback.
    std::uint64_t listeners = ~std::uint64_t(0);

    std::uint32_t id = 0;
    // Without a body of its own: the enabled body of the nearest ancestor that
    // has one, found before each step so the pair filter never walks the hierarchy.
    RigidBody* ancestorBody = nullptr;
    std::vector<ColliderRecord*> solids;    // non-trigger colliders, switched on or off, in enabling order
    std::vector<ColliderRecord*> triggers;  // trigger colliders, switched on or off
    // With two or more solids: the compound's children, index for index. It
    // holds the live solids, or only the first solid while none is live.
    std::vector<ColliderRecord*> children;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btEmptyShape> emptyShape;
    std::unique_ptr<btCollisionObject> fixed;  // solid colliders without a body of their own
    // The body switched off (or prepared and never on): kept out of the world
    // for when it is switched on again; `parkedBody` is the component it belongs to.
    std::unique_ptr<btRigidBody> parkedRigid;
    RigidBody* parkedBody = nullptr;
    BulletProxy proxy;
    bool dirty = true;
    bool filterOn = true;       // some solid is live: its Bullet object takes part in pairs and queries
    float velocitySpan = 0.0f;  // seconds between the two poses a due velocity is measured from
    std::uint64_t awakeThroughStep = 0;  // its static object stays awake at least for the step of this index
    int depth = 0;

    btCollisionObject* solidObject() const { return rigid ? rigid.get() : fixed.get(); }
};

struct JointRecord {
    Joint* joint = nullptr;
    std::unique_ptr<btTypedConstraint> constraint;
    BodyRecord* a = nullptr;
    BodyRecord* b = nullptr;
    bool dirty = true;
    // Its constraint is in the simulation: not while both its bodies rest
    // (kinematic, no live collider), when it has nothing to hold.
    bool inWorld = false;
    // The joint frame relative to each object's pose, fixed when first made so
    // that rebuilding a body (a collider switched on) keeps the joint's rest pose.
    bool hasFrames = false;
    btTransform frameInA;
    btTransform frameInB;  // relative to the world without a connected body
};

inline btVector3 ToBt(glm::vec3 v) { return btVector3(v.x, v.y, v.z); }
inline glm::vec3 ToGlm(const btVector3& v) { return glm::vec3(float(v.x()), float(v.y()), float(v.z())); }
inline btQuaternion ToBt(glm::quat q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline glm::quat ToGlm(const btQuaternion& q) {
    return glm::quat(float(q.w()), float(q.x()), float(q.y()), float(q.z()));
}
/// Pose (position, rotation) followed by a local offset.
inline btTransform MakeTransform(glm::vec3 position, glm::quat rotation, glm::vec3 offset) {
    return btTransform(ToBt(rotation), ToBt(position + rotation * offset));
}

/// Broadphase filter of a Bullet object that takes part in pairs and queries;
/// a switched-off object keeps its proxy with group and mask 0.
constexpr int kFilterGroup = 1;  // one group: our own pair filter decides every pair
constexpr int kFilterMask = -1;
inline bool SwitchedOn(const btBroadphaseProxy& proxy) { return proxy.m_collisionFilterGroup != 0; }

/// Bullet shape of `shape` with the object's `scale` baked in; logs and
/// falls back to a small sphere for data it cannot use (names `owner`).
std::unique_ptr<btCollisionShape> BuildShape(const ColliderShape& shape, glm::vec3 scale,
                                             const GameObject& owner);

/// The first rigid body on `object` or an ancestor, enabled or not: what
/// `GetComponentInParent<RigidBody>` finds, without a `dynamic_cast` of every
/// component on the way (the step asks this for static colliders and contacts).
RigidBody* RigidBodyInParent(const GameObject& object);

/// Components past this index of an object always count as listeners.
constexpr std::size_t kListenerBits = 64;

/// Works out the entry's hierarchy facts (`heard`, `listeners`, `attachedBody`) again.
void RecomputeHierarchyFacts(BodyRecord& entry);

/// Brings the entry's hierarchy facts up to date: contact delivery asks this
/// several times per event, and the hierarchy rarely changes in between.
inline void RefreshHierarchyFacts(BodyRecord& entry) {
    if (entry.factsVersion != entry.object->world().hierarchyVersion()) RecomputeHierarchyFacts(entry);
}

/// Which components of the entry's own object may hear a contact callback (bit i: component i).
inline std::uint64_t ListenersOf(BodyRecord& entry) {
    RefreshHierarchyFacts(entry);
    return entry.listeners;
}

/// The contact callbacks (ContactInterest bits) that a component of the entry's
/// object, or of its body's object, overrides: whom contact delivery calls.
inline std::uint8_t HeardCallbacks(BodyRecord& entry) {
    RefreshHierarchyFacts(entry);
    return entry.heard;
}

/// A resting kinematic body's velocity over its last step, from the pose it
/// had before the step to the one it stepped with (as Bullet measures an awake one).
inline void RestingVelocity(const BodyRecord& entry, btVector3& linear, btVector3& angular) {
    linear = angular = btVector3(0, 0, 0);
    if (entry.velocitySpan <= 0.0f) return;
    btTransformUtil::calculateVelocity(entry.rigid->getInterpolationWorldTransform(),
                                       entry.rigid->getWorldTransform(), entry.velocitySpan, linear, angular);
}

/// The body's velocity, linear or angular, units (radians) per second.
inline glm::vec3 VelocityOf(const BodyRecord& entry, bool angular) {
    if (entry.velocityDue) {
        btVector3 linear, spin;
        RestingVelocity(entry, linear, spin);
        return ToGlm(angular ? spin : linear);
    }
    return ToGlm(angular ? entry.rigid->getAngularVelocity() : entry.rigid->getLinearVelocity());
}

/// The live collider a Bullet object stands for; `childIndex` picks within a compound.
ColliderRecord* ResolveCollider(const btCollisionObject* object, int childIndex);

}  // namespace engine::detail

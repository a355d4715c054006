#pragma once
// Internal to the physics folder: what one PhysicsWorld keeps, and the parts
// that work on it. Each part is a file of its own:
//   body_registry.cpp     the records of objects, colliders and joints, and Flush
//   body_builder.cpp      an object's Bullet shape and object, built from its colliders
//   body_settings.cpp     mass, kinematic flag, drag and gravity, applied when changed
//   collider_parking.cpp  colliders switched off and on again without a rebuild
//   joint_builder.cpp     Bullet constraints for hinge and character joints
//   transform_sync.cpp    transforms into Bullet before a step, bodies back after it
//   bullet_internals.cpp  the tricks that reach past Bullet's public interface, and
//                         the simulation that fits no box of an object switched off
// Contacts are worked out by ContactDispatcher and reported by ContactTracker;
// ray casts and overlaps live in physics_queries.cpp.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/physics/bullet_internals.h"
#include "platform/physics/contact_dispatcher.h"
#include "platform/physics/contact_tracker.h"
#include "platform/physics/pair_filter.h"
#include "platform/physics/physics_records.h"
#include "platform/physics/physics_world.h"

namespace engine {

namespace detail {
/// The enabled body of the nearest ancestor of the entry's object, or null:
/// the body a static collider belongs to.
inline RigidBody* AncestorBodyOf(BodyRecord& entry) {
    RefreshHierarchyFacts(entry);
    RigidBody* body = entry.attachedBody;
    return body && body->isActiveAndEnabled() ? body : nullptr;
}
}  // namespace detail

struct PhysicsWorld::Impl {
    // ------------------------------------------------------------ the Bullet world
    detail::BulletMemory memory;  // first: Bullet's memory is set up before its first object
    World& world;
    PhysicsSettings settings;
    std::uint32_t layerMatrix[kLayerCount];

    btDefaultCollisionConfiguration configuration;
    detail::ContactDispatcher dispatcher{&configuration, settings.touchDistance};
    btDbvtBroadphase broadphase;
    detail::ReservedSolver solver;
    detail::SimulationWorld dynamics{&dispatcher, &broadphase, &solver, &configuration};
    detail::PairFilter filter{layerMatrix};
    detail::ContactTracker contacts;

    // ------------------------------------------------------------ records
    std::vector<std::unique_ptr<detail::BodyRecord>> entries;  // in creation order
    std::unordered_map<const GameObject*, detail::BodyRecord*> entryOf;
    std::vector<std::unique_ptr<detail::ColliderRecord>> colliders;
    std::vector<std::unique_ptr<detail::JointRecord>> joints;
    std::vector<detail::BodyRecord*> bodyOrder;         // entries with a body, parents before children
    std::vector<detail::BodyRecord*> fixedEntries;      // entries with solids and no body
    std::vector<detail::ColliderRecord*> triggerOrder;  // colliders with a trigger object, in enabling order
    bool triggersChanged = false;
    // The dynamic bodies of this step, parents first, as SyncIn found them:
    // SyncOut writes back only these.
    std::vector<detail::BodyRecord*> dynamicBodies;
    // Shapes a Rebuild replaced, held until the body has its new ones.
    std::vector<std::unique_ptr<btCollisionShape>> retiredShapes;
    bool structureDirty = false;
    bool orderDirty = false;
    // Some joint is not made yet (new, released, or waiting for a body): Flush
    // looks at the joints only then.
    bool jointsPending = false;
    std::uint32_t nextId = 1;
    std::uint64_t steps = 0;   // taken so far: the index of the coming one
    float stepSeconds = 0.0f;  // of the coming step: a resting kinematic body's velocity spans it

    Impl(World& w, PhysicsSettings s);
    ~Impl();

    // Touching pairs the contact lists have room for: grown with the colliders,
    // so that pieces landing in a heap, more pairs than any step before, do
    // not grow them in a running level.
    static constexpr std::size_t kPairsPerCollider = 2;
    std::size_t pairRoom = 256;

    // ------------------------------------------------------------ body_registry.cpp
    detail::BodyRecord& EntryFor(GameObject& object);
    /// Grows the contact lists' room where a collider is registered (which allocates anyway).
    void KeepRoomForPairs();
    void MarkDirty(detail::BodyRecord& entry);
    /// Lets go of an object's record once it has no body and no collider left.
    void DropEntryIfEmpty(detail::BodyRecord& entry);
    void RemoveFromWorld(detail::BodyRecord& entry);
    void RemoveTrigger(detail::ColliderRecord& record);
    /// Builds what changed: dirty objects, the trigger and body lists, pending joints.
    void Flush();
    /// Edited collider fields (radius, trigger flag, scale) rebuild their object.
    void NoticeEdits();
    /// Lists a collider again as a solid or a trigger, as it is now, and rebuilds its object.
    void ChangeKind(detail::ColliderRecord& record);

    // ------------------------------------------------------------ body_builder.cpp
    /// A collider made a trigger, or a solid, after it was added but before it
    /// was first built is listed by what it is now.
    void ListByKind(detail::BodyRecord& entry);
    /// The object's Bullet shape and object, made again from its colliders.
    void Rebuild(detail::BodyRecord& entry);
    void BuildRecord(detail::ColliderRecord& record, glm::vec3 scale);
    void RebuildTrigger(detail::ColliderRecord& record, glm::vec3 scale);
    void AddChild(detail::BodyRecord& entry, detail::ColliderRecord& record);
    void RemoveChild(detail::BodyRecord& entry, std::size_t index);
    /// A compound changed in place: its box, and a dynamic body's inertia.
    void RefreshCompound(detail::BodyRecord& entry);
    btTransform FrameOf(const detail::BodyRecord& entry) const;

    // ------------------------------------------------------------ body_settings.cpp
    /// Brings Bullet's copy of the body's settings up to date; `force` applies them all.
    void ApplySettings(detail::BodyRecord& entry, bool force);
    /// Lets a kinematic body without a live collider drop out of the simulation.
    void SettleActivation(detail::BodyRecord& entry);
    /// Whether the entry is a kinematic body that nothing touches (it sleeps to Bullet).
    static bool Resting(const detail::BodyRecord& entry);
    /// Gives a resting kinematic body the velocity Bullet would have worked out for it.
    void SettleVelocity(detail::BodyRecord& entry);

    // ------------------------------------------------------------ collider_parking.cpp
    /// A collider switched off: out of pairs and queries at once, its body and proxies kept.
    void Park(detail::ColliderRecord& record);
    /// A parked collider switched on again: back in the Bullet objects it kept.
    void Unpark(detail::ColliderRecord& record);
    /// Takes a Bullet object out of pairs and queries, or puts it back with its pairs found at once.
    void SwitchFilter(btCollisionObject& object, bool on);

    // ------------------------------------------------------------ joint_builder.cpp
    void MakeJoint(detail::JointRecord& record);
    void RemoveConstraint(detail::JointRecord& joint);
    /// Puts the joint's constraint in the simulation unless both its bodies rest,
    /// and a resting body it holds to a moving one passes its velocity to the solver.
    void PlaceJoint(detail::JointRecord& joint);
    void ReleaseJointsOf(const detail::BodyRecord& entry);

    // ------------------------------------------------------------ transform_sync.cpp
    /// Moved transforms and pending forces into Bullet, before a step.
    void SyncIn();
    /// Each made joint in the simulation or out of it, as its bodies are now.
    void PlaceJoints();
    /// Awake dynamic bodies back to their transforms, after a step.
    void SyncOut();
};

}  // namespace engine

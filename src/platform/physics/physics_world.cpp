#include "platform/physics/physics_world.h"

#include <fmt/core.h>

#include <algorithm>
#include <unordered_map>

#include "platform/log/log.h"
#include "platform/physics/bullet_memory.h"
#include "platform/physics/contact_dispatcher.h"
#include "platform/physics/contact_tracker.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/physics_records.h"
#include "platform/scene/world.h"

namespace engine {

using namespace detail;

namespace {

constexpr float kMinimumMass = 1e-4f;  // kilograms

/// Layers and the body rule: which broadphase pairs Bullet may look at.
class PairFilter final : public btOverlapFilterCallback {
public:
    explicit PairFilter(const std::uint32_t* matrix) : matrix_(matrix) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        auto* a = static_cast<const BulletProxy*>(
            static_cast<btCollisionObject*>(p0->m_clientObject)->getUserPointer());
        auto* b = static_cast<const BulletProxy*>(
            static_cast<btCollisionObject*>(p1->m_clientObject)->getUserPointer());
        if (!a || !b || a->entry == b->entry) return false;
        // A switched-off collider keeps its proxy but makes no pairs.
        if (!SwitchedOn(*p0) || !SwitchedOn(*p1)) return false;
        int layerA = a->entry->object->layer & 31, layerB = b->entry->object->layer & 31;
        if (!(matrix_[layerA] & (1u << layerB))) return false;
        RigidBody* bodyA = BodyOf(*a);
        RigidBody* bodyB = BodyOf(*b);
        // Two static colliders never report; parts of one body never touch each other.
        if (!bodyA && !bodyB) return false;
        return bodyA != bodyB;
    }

private:
    static RigidBody* BodyOf(const BulletProxy& proxy) {
        return proxy.entry->body ? proxy.entry->body : proxy.entry->ancestorBody;
    }
    const std::uint32_t* matrix_;
};

/// Offers every broadphase neighbour of one proxy to the pair cache, which
/// asks the pair filter: pairs of a proxy switched on again, found without
/// moving it between the broadphase's trees (which would allocate nodes).
class NeighbourPairs final : public btDbvt::ICollide {
public:
    explicit NeighbourPairs(btOverlappingPairCache& cache) : cache_(cache) {}
    void Process(const btDbvtNode* a, const btDbvtNode* b) override {
        auto* proxyA = static_cast<btDbvtProxy*>(a->data);
        auto* proxyB = static_cast<btDbvtProxy*>(b->data);
        if (proxyA != proxyB) cache_.addOverlappingPair(proxyA, proxyB);
    }

private:
    btOverlappingPairCache& cache_;
};

/// The constraint solver with room made for a busy level's contacts, so a
/// pile of pieces larger than any before does not grow its pools mid-level.
class ReservedSolver final : public btSequentialImpulseConstraintSolver {
public:
    ReservedSolver() {
        m_tmpSolverBodyPool.reserve(256);
        m_tmpSolverContactConstraintPool.reserve(1024);
        m_tmpSolverNonContactConstraintPool.reserve(512);
        m_tmpSolverContactFrictionConstraintPool.reserve(2048);
        m_tmpSolverContactRollingFrictionConstraintPool.reserve(256);
        m_orderTmpConstraintPool.reserve(1024);
        m_orderNonContactConstraintPool.reserve(512);
        m_orderFrictionConstraintPool.reserve(2048);
        m_tmpConstraintSizesPool.reserve(512);
    }
};

RigidBody* AncestorBodyOf(BodyRecord& entry) {
    RefreshHierarchyFacts(entry);
    RigidBody* body = entry.attachedBody;
    return body && body->isActiveAndEnabled() ? body : nullptr;
}

int DepthOf(const Transform& transform) {
    int depth = 0;
    for (const Transform* t = transform.parent(); t; t = t->parent()) ++depth;
    return depth;
}

}  // namespace

namespace {
/// First in the physics world, so Bullet's memory is set up before its first object.
struct BulletMemory {
    BulletMemory() { UseBulletMemoryPool(); }
};
}  // namespace

struct PhysicsWorld::Impl {
    BulletMemory memory;
    World& world;
    PhysicsSettings settings;
    std::uint32_t layerMatrix[kLayerCount];

    btDefaultCollisionConfiguration configuration;
    ContactDispatcher dispatcher{&configuration, settings.touchDistance};
    btDbvtBroadphase broadphase;
    ReservedSolver solver;
    btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &configuration};
    PairFilter filter{layerMatrix};
    ContactTracker contacts;

    std::vector<std::unique_ptr<BodyRecord>> entries;  // in creation order
    std::unordered_map<const GameObject*, BodyRecord*> entryOf;
    std::vector<std::unique_ptr<ColliderRecord>> colliders;
    std::vector<std::unique_ptr<JointRecord>> joints;
    std::vector<BodyRecord*> bodyOrder;         // entries with a body, parents before children
    std::vector<BodyRecord*> fixedEntries;      // entries with solids and no body
    std::vector<ColliderRecord*> triggerOrder;  // colliders with a trigger object, in enabling order
    bool triggersChanged = false;
    // The dynamic bodies of this step, parents first, as SyncIn found them:
    // SyncOut writes back only these.
    std::vector<BodyRecord*> dynamicBodies;
    bool structureDirty = false;
    bool orderDirty = false;
    // Some joint is not made yet (new, released, or waiting for a body): Flush
    // looks at the joints only then.
    bool jointsPending = false;
    std::uint32_t nextId = 1;
    std::uint64_t steps = 0;  // taken so far: the index of the coming one

    Impl(World& w, PhysicsSettings s) : world(w), settings(s) {
        std::fill(std::begin(layerMatrix), std::end(layerMatrix), kAllLayers);
        dynamics.setGravity(ToBt(settings.gravity));
        dynamics.getPairCache()->setOverlapFilterCallback(&filter);
        // Moved static colliders refresh their own boxes; sleeping bodies keep theirs.
        dynamics.setForceUpdateAllAabbs(false);
        contacts.Reserve(256);
        dispatcher.Reserve(256);
        triggerOrder.reserve(64);
        dynamicBodies.reserve(256);
    }

    ~Impl() {
        for (auto& joint : joints) RemoveConstraint(*joint);
        for (auto& entry : entries) RemoveFromWorld(*entry);
        for (auto& record : colliders) RemoveTrigger(*record);
    }

    BodyRecord& EntryFor(GameObject& object) {
        auto found = entryOf.find(&object);
        if (found != entryOf.end()) return *found->second;
        auto entry = std::make_unique<BodyRecord>();
        entry->object = &object;
        entry->transform = &object.transform();
        entry->id = nextId++;
        entry->proxy.entry = entry.get();
        BodyRecord& ref = *entry;
        entryOf[&object] = &ref;
        entries.push_back(std::move(entry));
        return ref;
    }

    void MarkDirty(BodyRecord& entry) {
        entry.dirty = true;
        structureDirty = true;
    }

    // ------------------------------------------------------------ Bullet objects

    void RemoveFromWorld(BodyRecord& entry) {
        if (!entry.inWorld) return;
        if (entry.rigid)
            dynamics.removeRigidBody(entry.rigid.get());
        else if (entry.fixed)
            dynamics.removeCollisionObject(entry.fixed.get());
        entry.inWorld = false;
    }

    void RemoveTrigger(ColliderRecord& record) {
        if (record.triggerObject) {
            triggersChanged = true;
            dynamics.removeCollisionObject(record.triggerObject.get());
            record.triggerObject.reset();
            record.triggerShape.reset();
        }
    }

    void RemoveConstraint(JointRecord& joint) {
        if (joint.constraint) dynamics.removeConstraint(joint.constraint.get());
        joint.constraint.reset();
        joint.dirty = true;
        jointsPending = true;
    }

    void ReleaseJointsOf(const BodyRecord& entry) {
        for (auto& joint : joints)
            if (joint->a == &entry || joint->b == &entry) {
                RemoveConstraint(*joint);
                joint->a = joint->b = nullptr;
            }
    }

    btTransform FrameOf(const BodyRecord& entry) const {
        const Transform& t = entry.object->transform();
        return MakeTransform(t.position(), t.rotation(), entry.comOffset);
    }

    /// A collider made a trigger, or a solid, after it was added but before it
    /// was first built is listed by what it is now.
    void ListByKind(BodyRecord& entry) {
        auto move = [](std::vector<ColliderRecord*>& from, std::vector<ColliderRecord*>& to, bool trigger) {
            for (std::size_t i = 0; i < from.size();) {
                if (from[i]->collider->isTrigger == trigger) {
                    to.push_back(from[i]);
                    from.erase(from.begin() + std::ptrdiff_t(i));
                } else {
                    ++i;
                }
            }
        };
        move(entry.solids, entry.triggers, true);
        const std::size_t solids = entry.solids.size();
        move(entry.triggers, entry.solids, false);
        for (std::size_t i = solids; i < entry.solids.size(); ++i) RemoveTrigger(*entry.solids[i]);
    }

    void Rebuild(BodyRecord& entry) {
        entry.dirty = false;
        ListByKind(entry);
        entry.ancestorBody = entry.body ? nullptr : AncestorBodyOf(entry);
        RemoveFromWorld(entry);
        GameObject& object = *entry.object;
        const glm::vec3 scale = object.transform().lossyScale();
        // Old shapes die after the body has its new one; a solid whose shape
        // still fits keeps it. Switched-off solids are built too: switching
        // them on again builds nothing.
        std::vector<std::unique_ptr<btCollisionShape>> oldShapes;
        for (ColliderRecord* record : entry.solids) {
            if (ShapeStillFits(*record, scale)) continue;
            oldShapes.push_back(std::move(record->solidShape));
            BuildRecord(*record, scale);
        }
        auto oldCompound = std::move(entry.compound);
        entry.children.clear();
        entry.comOffset = CentreOf(entry, scale);
        entry.filterOn = std::any_of(entry.solids.begin(), entry.solids.end(),
                                     [](const ColliderRecord* record) { return record->live; });

        btCollisionShape* shape = nullptr;
        if (entry.solids.size() == 1) {
            shape = entry.solids[0]->solidShape.get();
        } else if (entry.solids.size() > 1) {
            // Without a tree of children: adding a child back then allocates nothing.
            entry.compound = std::make_unique<btCompoundShape>(false, int(entry.solids.size()));
            entry.children.reserve(entry.solids.size());
            for (ColliderRecord* record : entry.solids)
                if (record->live) AddChild(entry, *record);
            // A compound never goes empty (its box would be undefined): it keeps one child, switched off.
            if (entry.children.empty()) AddChild(entry, *entry.solids[0]);
            shape = entry.compound.get();
        }

        if (entry.body) {
            if (!shape) {
                if (!entry.emptyShape) entry.emptyShape = std::make_unique<btEmptyShape>();
                shape = entry.emptyShape.get();
            }
            if (!entry.rigid) {
                btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, shape);
                entry.rigid = std::make_unique<btRigidBody>(info);
                entry.rigid->setUserPointer(&entry.proxy);
                entry.rigid->setFlags(entry.rigid->getFlags() | BT_DISABLE_WORLD_GRAVITY);
                entry.rigid->setLinearVelocity(ToBt(entry.body->pendingVelocity_));
                entry.rigid->setAngularVelocity(ToBt(entry.body->pendingAngularVelocity_));
                entry.rigid->applyCentralImpulse(ToBt(entry.body->pendingImpulse_));
                entry.body->pendingImpulse_ = glm::vec3(0.0f);
            } else {
                entry.rigid->setCollisionShape(shape);
            }
            btTransform frame = FrameOf(entry);
            entry.rigid->setWorldTransform(frame);
            entry.rigid->setInterpolationWorldTransform(frame);
            entry.lastPoseStamp = object.transform().poseStamp();
            SetTurningFriction(entry);
            ApplySettings(entry, true);
            dynamics.addRigidBody(entry.rigid.get(), GroupOf(entry), MaskOf(entry));
            entry.inWorld = true;
            SettleActivation(entry);
            // Frames of its joints depend on the centre of mass: make them again.
            for (auto& joint : joints)
                if (joint->a == &entry || joint->b == &entry) RemoveConstraint(*joint);
        } else if (shape) {
            if (!entry.fixed) {
                entry.fixed = std::make_unique<btCollisionObject>();
                entry.fixed->setUserPointer(&entry.proxy);
                entry.fixed->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
            }
            entry.fixed->setCollisionShape(shape);
            entry.fixed->setWorldTransform(FrameOf(entry));
            entry.lastPoseStamp = object.transform().poseStamp();
            dynamics.addCollisionObject(entry.fixed.get(), GroupOf(entry), MaskOf(entry));
            entry.inWorld = true;
            WakeStatic(entry);
        } else {
            entry.fixed.reset();
        }
        for (ColliderRecord* record : entry.triggers) RebuildTrigger(*record, scale);
    }

    /// A hull resting on one corner turns about the contact normal with only
    /// angular drag to slow it: a sliced piece would spin like a top for many
    /// seconds and keep the pieces it touches awake. A little spinning friction
    /// lets it settle and sleep; Bullet applies spinning friction only along
    /// with rolling friction, hence the slight rolling one.
    static void SetTurningFriction(BodyRecord& entry) {
        constexpr float kHullSpinningFriction = 0.04f;  // units: a lever arm for the normal force
        constexpr float kHullRollingFriction = 0.002f;
        const bool hull =
            std::any_of(entry.solids.begin(), entry.solids.end(), [](const ColliderRecord* record) {
                return record->built.kind == ColliderShape::Kind::ConvexMesh;
            });
        entry.rigid->setSpinningFriction(hull ? kHullSpinningFriction : 0.0f);
        entry.rigid->setRollingFriction(hull ? kHullRollingFriction : 0.0f);
    }

    static bool ShapeStillFits(const ColliderRecord& record, glm::vec3 scale) {
        return record.solidShape && !record.builtTrigger && record.builtScale == scale &&
               !record.collider->isTrigger && record.collider->Shape() == record.built;
    }

    void BuildRecord(ColliderRecord& record, glm::vec3 scale) {
        record.built = record.collider->Shape();
        record.builtScale = scale;
        record.builtTrigger = record.collider->isTrigger;
        record.built_ = true;
        if (auto* mesh = dynamic_cast<MeshCollider*>(record.collider); mesh && !mesh->convex)
            Log::Warning(fmt::format("mesh collider on \"{}\" is not convex; its convex hull is used",
                                     record.entry->object->name));
        record.solidShape = BuildShape(record.built, scale, *record.entry->object);
    }

    static int GroupOf(const BodyRecord& entry) { return entry.filterOn ? kFilterGroup : 0; }
    static int MaskOf(const BodyRecord& entry) { return entry.filterOn ? kFilterMask : 0; }

    /// Where a body turns: the middle of its live colliders (of all, when none
    /// is live); static colliders keep their own origin.
    static glm::vec3 CentreOf(const BodyRecord& entry, glm::vec3 scale) {
        glm::vec3 sum{0.0f}, liveSum{0.0f};
        int live = 0;
        for (const ColliderRecord* record : entry.solids) {
            sum += record->built.center * scale;
            if (record->live) {
                liveSum += record->built.center * scale;
                ++live;
            }
        }
        if (entry.solids.empty() || (!entry.body && entry.solids.size() > 1)) return glm::vec3(0.0f);
        return live ? liveSum / float(live) : sum / float(entry.solids.size());
    }

    void AddChild(BodyRecord& entry, ColliderRecord& record) {
        glm::vec3 offset = record.built.center * record.builtScale - entry.comOffset;
        entry.compound->addChildShape(btTransform(btQuaternion::getIdentity(), ToBt(offset)),
                                      record.solidShape.get());
        entry.children.push_back(&record);
    }

    void RemoveChild(BodyRecord& entry, std::size_t index) {
        entry.compound->removeChildShapeByIndex(int(index));
        // Bullet moves its last child into the gap: so do we.
        entry.children[index] = entry.children.back();
        entry.children.pop_back();
    }

    /// A compound changed in place: its box, and a dynamic body's inertia.
    void RefreshCompound(BodyRecord& entry) {
        entry.compound->recalculateLocalAabb();
        if (entry.rigid) ApplySettings(entry, true);
        if (entry.fixed) WakeStatic(entry);  // its pairs rebuild their children's contacts
        dynamics.updateSingleAabb(entry.solidObject());
    }

    /// Static colliders sleep, as Bullet's own static bodies do: a pair of one
    /// and a sleeping body then costs no narrowphase test while neither moves
    /// (a sliced piece at rest on the ground). One that moved, was built or
    /// changed its pairs is awake for the coming step, so its pairs are worked
    /// out again; SyncIn lets it sleep again after that step.
    void WakeStatic(BodyRecord& entry) {
        entry.fixed->forceActivationState(ACTIVE_TAG);
        entry.awakeThroughStep = steps;
    }

    /// Switches a Bullet object in or out of pairs and queries, keeping its
    /// proxy: out, its pairs end now; in, the pairs with its neighbours are
    /// found now, as a proxy that does not move would not find them again.
    void SwitchFilter(btCollisionObject& object, bool on) {
        btBroadphaseProxy* proxy = object.getBroadphaseHandle();
        if (!proxy || SwitchedOn(*proxy) == on) return;
        proxy->m_collisionFilterGroup = on ? kFilterGroup : 0;
        proxy->m_collisionFilterMask = on ? kFilterMask : 0;
        btOverlappingPairCache& cache = *dynamics.getPairCache();
        if (!on) {
            cache.removeOverlappingPairsContainingProxy(proxy, &dispatcher);
            return;
        }
        NeighbourPairs neighbours(cache);
        const btDbvtNode* leaf = static_cast<btDbvtProxy*>(proxy)->leaf;
        for (btDbvt& tree : broadphase.m_sets) tree.collideTTpersistentStack(tree.m_root, leaf, neighbours);
    }

    /// A collider switched off: out of pairs and queries at once, its body and proxies kept.
    void Park(ColliderRecord& record) {
        record.live = false;
        contacts.Drop(record);
        BodyRecord& entry = *record.entry;
        if (record.triggerObject) {
            SwitchFilter(*record.triggerObject, false);
            return;
        }
        if (record.builtTrigger || entry.dirty || !entry.inWorld) return;  // the next Flush builds it so
        if (entry.compound) {
            auto at = std::find(entry.children.begin(), entry.children.end(), &record);
            if (at == entry.children.end()) return;
            if (entry.children.size() > 1) {
                RemoveChild(entry, std::size_t(at - entry.children.begin()));
                RefreshCompound(entry);
                return;
            }
        }
        entry.filterOn = false;
        SwitchFilter(*entry.solidObject(), false);
        SettleActivation(entry);
    }

    /// A parked collider switched on again: back in the Bullet objects it kept.
    void Unpark(ColliderRecord& record) {
        record.live = true;
        record.id = nextId++;  // queries and pairs list it by enabling order
        BodyRecord& entry = *record.entry;
        if (entry.dirty) return;
        if (record.collider->isTrigger != record.builtTrigger ||
            !(record.collider->Shape() == record.built)) {
            ChangeKind(record);  // edited while off
            return;
        }
        if (record.builtTrigger) {
            if (record.triggerObject)
                SwitchFilter(*record.triggerObject, true);
            else
                MarkDirty(entry);
            return;
        }
        if (!entry.inWorld) {
            MarkDirty(entry);
            return;
        }
        if (entry.compound) {
            // While every solid was off, the compound kept one child that may not be this one.
            if (!entry.filterOn)
                while (!entry.children.empty()) RemoveChild(entry, entry.children.size() - 1);
            AddChild(entry, record);
            RefreshCompound(entry);
        }
        entry.filterOn = true;
        SettleActivation(entry);
        SwitchFilter(*entry.solidObject(), true);
        if (entry.fixed) WakeStatic(entry);  // its new pairs are worked out at the coming step
    }

    /// A kinematic body without a live collider touches nothing and nothing
    /// finds it; it follows its transform only for its joints. Bullet then
    /// leaves it out of the bounding box updates (a waiting enemy's skeleton
    /// is a dozen such bodies moved by its animation every step).
    void SettleActivation(BodyRecord& entry) {
        if (!entry.rigid || !entry.inWorld || !entry.body->isKinematic) return;
        const int wanted = entry.filterOn ? DISABLE_DEACTIVATION : DISABLE_SIMULATION;
        if (entry.rigid->getActivationState() == wanted) return;
        entry.rigid->forceActivationState(wanted);
        if (entry.filterOn) dynamics.updateSingleAabb(entry.rigid.get());  // its box went stale meanwhile
    }

    void RebuildTrigger(ColliderRecord& record, glm::vec3 scale) {
        RemoveTrigger(record);
        record.built = record.collider->Shape();
        record.builtScale = scale;
        record.builtTrigger = true;
        record.built_ = true;
        record.triggerShape = BuildShape(record.built, scale, *record.entry->object);
        record.triggerOffset = record.built.center * scale;
        record.triggerProxy.entry = record.entry;
        record.triggerProxy.trigger = &record;
        record.triggerObject = std::make_unique<btCollisionObject>();
        triggersChanged = true;
        record.triggerObject->setUserPointer(&record.triggerProxy);
        record.triggerObject->setCollisionShape(record.triggerShape.get());
        // Kinematic and never asleep, so a trigger sees bodies that rest inside it.
        record.triggerObject->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE |
                                                btCollisionObject::CF_KINEMATIC_OBJECT);
        record.triggerObject->setActivationState(DISABLE_DEACTIVATION);
        const Transform& t = record.entry->object->transform();
        record.triggerObject->setWorldTransform(
            MakeTransform(t.position(), t.rotation(), record.triggerOffset));
        record.triggerPoseStamp = t.poseStamp();
        dynamics.addCollisionObject(record.triggerObject.get(), record.live ? kFilterGroup : 0,
                                    record.live ? kFilterMask : 0);
    }

    void ApplySettings(BodyRecord& entry, bool force) {
        RigidBody& body = *entry.body;
        btRigidBody& rigid = *entry.rigid;
        // Kinematic and dynamic bodies are both non-static to Bullet: switching
        // between them changes flags and mass in place, the body stays in the
        // world with its broadphase proxy (taking it out and back in would make
        // a new proxy each time a ragdoll is let go).
        const bool kinematicChanged = force || body.isKinematic != entry.appliedKinematic;
        if (kinematicChanged || body.mass != entry.appliedMass || body.useGravity != entry.appliedGravity) {
            if (body.isKinematic) {
                rigid.setMassProps(0.0f, btVector3(0, 0, 0));
                // Mass 0 marks a body static; ours is kinematic, moved by its transform.
                int flags = rigid.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT;
                rigid.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
                rigid.forceActivationState(DISABLE_DEACTIVATION);
            } else {
                float mass = body.mass;
                if (!(mass >= kMinimumMass)) {
                    Log::Error(fmt::format("rigid body on \"{}\": mass {} is not positive; using {}",
                                           entry.object->name, body.mass, kMinimumMass));
                    mass = kMinimumMass;
                }
                btVector3 inertia(0, 0, 0);
                if (entry.solids.empty())
                    inertia = btVector3(1, 1, 1) * (0.4f * mass * 0.25f);  // a 0.5 unit ball
                else
                    rigid.getCollisionShape()->calculateLocalInertia(mass, inertia);
                rigid.setCollisionFlags(rigid.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT |
                                                                      btCollisionObject::CF_STATIC_OBJECT));
                rigid.setMassProps(mass, inertia);
                rigid.updateInertiaTensor();
                rigid.forceActivationState(ACTIVE_TAG);
                rigid.setDeactivationTime(0.0f);
            }
            rigid.setGravity(body.useGravity && !body.isKinematic ? ToBt(settings.gravity)
                                                                  : btVector3(0, 0, 0));
        }
        if (force || body.drag != entry.appliedDrag || body.angularDrag != entry.appliedAngularDrag) {
            // Bullet damps by (1 − d)^dt; drag k slows by e^(−k·dt).
            rigid.setDamping(1.0f - std::exp(-std::max(body.drag, 0.0f)),
                             1.0f - std::exp(-std::max(body.angularDrag, 0.0f)));
        }
        if (force || body.freezeRotation != entry.appliedFreeze)
            rigid.setAngularFactor(body.freezeRotation ? 0.0f : 1.0f);
        if (kinematicChanged && !force) {
            // A body let go takes over the motion it had as a kinematic one.
            if (!body.isKinematic) rigid.setInterpolationWorldTransform(rigid.getWorldTransform());
            SettleActivation(entry);
        }
        entry.appliedKinematic = body.isKinematic;
        entry.appliedMass = body.mass;
        entry.appliedGravity = body.useGravity;
        entry.appliedDrag = body.drag;
        entry.appliedAngularDrag = body.angularDrag;
        entry.appliedFreeze = body.freezeRotation;
    }

    void DropEntryIfEmpty(BodyRecord& entry) {
        if (entry.body || !entry.solids.empty() || !entry.triggers.empty()) return;
        RemoveFromWorld(entry);
        ReleaseJointsOf(entry);
        entryOf.erase(entry.object);
        auto& order = bodyOrder;
        order.erase(std::remove(order.begin(), order.end(), &entry), order.end());
        fixedEntries.erase(std::remove(fixedEntries.begin(), fixedEntries.end(), &entry), fixedEntries.end());
        entries.erase(
            std::remove_if(entries.begin(), entries.end(), [&](const auto& e) { return e.get() == &entry; }),
            entries.end());
    }

    // ------------------------------------------------------------ joints

    void MakeJoint(JointRecord& record) {
        Joint& joint = *record.joint;
        auto found = entryOf.find(&joint.gameObject());
        BodyRecord* a = found == entryOf.end() ? nullptr : found->second;
        if (!a || !a->rigid || !a->inWorld) return;
        BodyRecord* b = nullptr;
        if (RigidBody* other = joint.connectedBody.Get()) {
            auto foundB = entryOf.find(&other->gameObject());
            b = foundB == entryOf.end() ? nullptr : foundB->second;
            if (!b || !b->rigid || !b->inWorld) return;  // waits for the other body
        }
        const bool isHinge = dynamic_cast<HingeJoint*>(&joint) != nullptr;
        auto* character = dynamic_cast<CharacterJoint*>(&joint);
        if (!isHinge && !character) return;
        if (!record.hasFrames) {
            const Transform& t = joint.transform();
            glm::vec3 worldAxis = t.TransformDirection(joint.axis);
            worldAxis = glm::length(worldAxis) > 0.0f ? glm::normalize(worldAxis) : glm::vec3(1, 0, 0);
            glm::vec3 second = character ? t.TransformDirection(character->swingAxis) : glm::vec3(0, 1, 0);
            if (glm::length(second) == 0.0f || std::abs(glm::dot(glm::normalize(second), worldAxis)) > 0.99f)
                second = std::abs(worldAxis.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
            glm::vec3 third = glm::normalize(glm::cross(worldAxis, glm::normalize(second)));
            second = glm::cross(third, worldAxis);
            // Cone twist turns about the frame's X axis, hinges about its Z axis.
            glm::vec3 x = isHinge ? second : worldAxis;
            glm::vec3 y = isHinge ? third : second;
            glm::vec3 z = isHinge ? worldAxis : third;
            btTransform worldFrame(btMatrix3x3(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z),
                                   ToBt(t.TransformPoint(joint.anchor)));
            auto poseOf = [](const BodyRecord* entry) {
                if (!entry) return btTransform::getIdentity();
                const Transform& pose = entry->object->transform();
                return btTransform(ToBt(pose.rotation()), ToBt(pose.position()));
            };
            record.frameInA = poseOf(a).inverse() * worldFrame;
            record.frameInB = poseOf(b).inverse() * worldFrame;
            record.hasFrames = true;
        }
        auto toBody = [](const BodyRecord* entry, const btTransform& frame) {
            if (!entry) return frame;
            return btTransform(btQuaternion::getIdentity(), ToBt(-entry->comOffset)) * frame;
        };
        btTransform frameA = toBody(a, record.frameInA);
        btTransform frameB = toBody(b, record.frameInB);
        btRigidBody& rigidA = *a->rigid;
        btRigidBody& rigidB = b ? *b->rigid : btTypedConstraint::getFixedBody();
        if (auto* hinge = dynamic_cast<HingeJoint*>(&joint)) {
            auto constraint = std::make_unique<btHingeConstraint>(rigidA, rigidB, frameA, frameB);
            if (hinge->useLimits)
                constraint->setLimit(glm::radians(hinge->minAngle), glm::radians(hinge->maxAngle));
            record.constraint = std::move(constraint);
        } else {
            auto constraint = std::make_unique<btConeTwistConstraint>(rigidA, rigidB, frameA, frameB);
            float twist = std::max(std::abs(character->lowTwistLimit), std::abs(character->highTwistLimit));
            constraint->setLimit(glm::radians(character->swing2Limit), glm::radians(character->swing1Limit),
                                 glm::radians(twist));
            record.constraint = std::move(constraint);
        }
        record.a = a;
        record.b = b;
        record.dirty = false;
        dynamics.addConstraint(record.constraint.get(), !joint.enableCollision);
    }

    // ------------------------------------------------------------ flush and sync

    void Flush() {
        if (structureDirty) {
            structureDirty = false;
            for (std::size_t i = 0; i < entries.size(); ++i)
                if (entries[i]->dirty) Rebuild(*entries[i]);
            fixedEntries.clear();
            for (auto& entry : entries)
                if (!entry->body && entry->fixed && entry->inWorld) fixedEntries.push_back(entry.get());
        }
        if (triggersChanged) {
            triggersChanged = false;
            triggerOrder.clear();
            for (auto& record : colliders)
                if (record->triggerObject) triggerOrder.push_back(record.get());
        }
        if (orderDirty) {
            orderDirty = false;
            bodyOrder.clear();
            for (auto& entry : entries) {
                if (!entry->body) continue;
                entry->depth = DepthOf(*entry->transform);
                bodyOrder.push_back(entry.get());
            }
            dynamicBodies.reserve(bodyOrder.size());
            // Equal depths keep the order of creation (ids grow with it): the
            // order a stable sort gives, without its scratch buffer.
            std::sort(bodyOrder.begin(), bodyOrder.end(), [](const BodyRecord* x, const BodyRecord* y) {
                return x->depth != y->depth ? x->depth < y->depth : x->id < y->id;
            });
        }
        if (!jointsPending) return;
        jointsPending = false;
        for (auto& joint : joints) {
            if (joint->dirty) MakeJoint(*joint);
            // Still waiting (for the other body): try again at the next step.
            if (joint->dirty) jointsPending = true;
        }
    }

    /// Edited collider fields (radius, trigger flag, scale) rebuild their object.
    void NoticeEdits() {
        for (auto& record : colliders) {
            if (!record->built_ || !record->live) continue;
            const bool edited = record->collider->isTrigger != record->builtTrigger ||
                                !(record->collider->Shape() == record->built);
            // Its object is rebuilt anyway when it is dirty; asked last, as edits are rare.
            if (edited && !record->entry->dirty) ChangeKind(*record);
        }
    }

    void ChangeKind(ColliderRecord& record) {
        BodyRecord& entry = *record.entry;
        auto& solids = entry.solids;
        auto& triggers = entry.triggers;
        solids.erase(std::remove(solids.begin(), solids.end(), &record), solids.end());
        triggers.erase(std::remove(triggers.begin(), triggers.end(), &record), triggers.end());
        RemoveTrigger(record);
        if (record.collider->isTrigger)
            triggers.push_back(&record);
        else
            solids.push_back(&record);
        MarkDirty(entry);
    }

    void SyncIn() {
        // The hierarchy and the bodies may have changed since the last step.
        for (auto& entry : entries)
            if (!entry->body) entry->ancestorBody = AncestorBodyOf(*entry);
        dynamicBodies.clear();
        for (BodyRecord* entry : bodyOrder) {
            if (!entry->rigid || !entry->inWorld) continue;
            ApplySettings(*entry, false);
            Transform& t = *entry->transform;
            if (!entry->body->isKinematic) dynamicBodies.push_back(entry);
            const std::uint64_t stamp = t.poseStamp();
            if (stamp != entry->lastPoseStamp) {
                // Kinematic bodies follow their transform; a dynamic one moved by game code
                // is teleported and keeps its velocity.
                entry->lastPoseStamp = stamp;
                const btTransform frame = MakeTransform(t.position(), t.rotation(), entry->comOffset);
                entry->rigid->setWorldTransform(frame);
                if (!entry->body->isKinematic) {
                    entry->rigid->setInterpolationWorldTransform(frame);
                    entry->rigid->activate(true);
                }
            }
            RigidBody& body = *entry->body;
            if (body.pendingForce_ != glm::vec3(0.0f)) {
                entry->rigid->applyCentralForce(ToBt(body.pendingForce_));
                entry->rigid->activate(true);
                body.pendingForce_ = glm::vec3(0.0f);
            }
        }
        for (BodyRecord* entry : fixedEntries) {
            const std::uint64_t stamp = entry->transform->poseStamp();
            if (stamp == entry->lastPoseStamp) {  // its box is still right
                if (entry->fixed->isActive() && entry->awakeThroughStep < steps) {
                    entry->fixed->forceActivationState(ISLAND_SLEEPING);
                }
                continue;
            }
            entry->lastPoseStamp = stamp;
            entry->fixed->setWorldTransform(FrameOf(*entry));
            dynamics.updateSingleAabb(entry->fixed.get());
            WakeStatic(*entry);
        }
        for (ColliderRecord* record : triggerOrder) {
            const Transform& t = *record->entry->transform;
            const std::uint64_t stamp = t.poseStamp();
            if (stamp == record->triggerPoseStamp) continue;
            record->triggerPoseStamp = stamp;
            record->triggerObject->setWorldTransform(
                MakeTransform(t.position(), t.rotation(), record->triggerOffset));
            dynamics.updateSingleAabb(record->triggerObject.get());
        }
    }

    void SyncOut() {
        // Parents first: writing a parent moves its children, whose own bodies are written after.
        for (BodyRecord* entry : dynamicBodies) {
            if (!entry->rigid->isActive()) continue;
            const btTransform& frame = entry->rigid->getWorldTransform();
            glm::quat rotation = ToGlm(frame.getRotation());
            glm::vec3 position = ToGlm(frame.getOrigin()) - rotation * entry->comOffset;
            entry->transform->SetPositionAndRotation(position, rotation);
            entry->lastPoseStamp = entry->transform->poseStamp();
        }
    }
};

// ---------------------------------------------------------------- public

PhysicsWorld::PhysicsWorld(World& world, PhysicsSettings settings)
    : impl_(std::make_unique<Impl>(world, settings)) {
    std::vector<RigidBody*> bodies;
    std::vector<Collider*> colliders;
    std::vector<Joint*> joints;
    world.FindObjectsOfType(bodies);
    world.FindObjectsOfType(colliders);
    world.FindObjectsOfType(joints);
    for (RigidBody* body : bodies)
        if (body->isActiveAndEnabled()) Register(*body);
    for (Collider* collider : colliders)
        if (collider->isActiveAndEnabled()) Register(*collider);
    for (Joint* joint : joints)
        if (joint->isActiveAndEnabled()) Register(*joint);
}

PhysicsWorld::~PhysicsWorld() {
    // Components that outlive us must not reach back into a freed world.
    for (auto& record : impl_->colliders) record->collider->link_.record = nullptr;
    for (auto& entry : impl_->entries)
        if (entry->body) entry->body->link_.record = nullptr;
    for (auto& joint : impl_->joints) joint->joint->link_.record = nullptr;
}

glm::vec3 PhysicsWorld::gravity() const { return impl_->settings.gravity; }

void PhysicsWorld::SetGravity(glm::vec3 gravity) {
    impl_->settings.gravity = gravity;
    impl_->dynamics.setGravity(ToBt(gravity));
    for (BodyRecord* entry : impl_->bodyOrder) entry->appliedGravity = !entry->body->useGravity;  // re-apply
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) {
        Log::Error(fmt::format("IgnoreLayerCollision: layers {} and {} must be within 0..31", a, b));
        return;
    }
    auto set = [&](int row, int column) {
        if (ignore)
            impl_->layerMatrix[row] &= ~(1u << column);
        else
            impl_->layerMatrix[row] |= 1u << column;
    };
    set(a, b);
    set(b, a);
    // Pairs already found were filtered with the old matrix.
    for (auto& entry : impl_->entries) impl_->MarkDirty(*entry);
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return false;
    return !(impl_->layerMatrix[a] & (1u << b));
}

std::size_t PhysicsWorld::BodyCount() const { return impl_->bodyOrder.size(); }
btDiscreteDynamicsWorld& PhysicsWorld::bulletWorld() { return impl_->dynamics; }
void PhysicsWorld::Flush() { impl_->Flush(); }

void PhysicsWorld::PhysicsStep(float dt) {
    impl_->NoticeEdits();
    impl_->Flush();
    impl_->SyncIn();
    impl_->dynamics.stepSimulation(dt, 0, dt);
    ++impl_->steps;
    impl_->SyncOut();
}

void PhysicsWorld::EndOfFrame() { impl_->Flush(); }

void PhysicsWorld::AfterPhysicsStep() {
    impl_->contacts.Collect(impl_->dispatcher, impl_->settings.touchDistance);
    impl_->contacts.Deliver();
}

// ---------------------------------------------------------------- registration

void PhysicsWorld::Register(Collider& collider) {
    if (ColliderRecord* record = collider.link_.record) {
        if (!record->live) impl_->Unpark(*record);
        return;
    }
    auto record = std::make_unique<ColliderRecord>();
    record->collider = &collider;
    record->handle = Handle<Collider>(collider);
    record->id = impl_->nextId++;
    BodyRecord& entry = impl_->EntryFor(collider.gameObject());
    record->entry = &entry;
    (collider.isTrigger ? entry.triggers : entry.solids).push_back(record.get());
    collider.link_.record = record.get();
    impl_->colliders.push_back(std::move(record));
    impl_->MarkDirty(entry);
}

void PhysicsWorld::Unregister(Collider& collider) {
    // Kept for when it is switched on again; Forget lets go of it.
    if (ColliderRecord* record = collider.link_.record; record && record->live) impl_->Park(*record);
}

void PhysicsWorld::Forget(Collider& collider) {
    ColliderRecord* record = collider.link_.record;
    if (!record) return;
    collider.link_.record = nullptr;
    impl_->contacts.Drop(*record);
    impl_->RemoveTrigger(*record);
    BodyRecord& entry = *record->entry;
    entry.solids.erase(std::remove(entry.solids.begin(), entry.solids.end(), record), entry.solids.end());
    entry.triggers.erase(std::remove(entry.triggers.begin(), entry.triggers.end(), record),
                         entry.triggers.end());
    entry.children.erase(std::remove(entry.children.begin(), entry.children.end(), record),
                         entry.children.end());
    // Out of the simulation at once: queries and the next step must not see it.
    impl_->RemoveFromWorld(entry);
    impl_->MarkDirty(entry);
    auto& all = impl_->colliders;
    all.erase(std::remove_if(all.begin(), all.end(), [&](const auto& r) { return r.get() == record; }),
              all.end());
    impl_->DropEntryIfEmpty(entry);
}

void PhysicsWorld::Register(RigidBody& body) {
    if (body.link_.record) return;
    BodyRecord& entry = impl_->EntryFor(body.gameObject());
    if (entry.body) {
        Log::Error(fmt::format("\"{}\" has two rigid bodies; the second is ignored", body.gameObject().name));
        return;
    }
    entry.body = &body;
    body.link_.record = &entry;
    impl_->MarkDirty(entry);
    impl_->orderDirty = true;
}

void PhysicsWorld::Unregister(RigidBody& body) {
    BodyRecord* entry = body.link_.record;
    if (!entry) return;
    body.link_.record = nullptr;
    // Keep its motion for when it comes back.
    if (entry->rigid) {
        body.pendingVelocity_ = ToGlm(entry->rigid->getLinearVelocity());
        body.pendingAngularVelocity_ = ToGlm(entry->rigid->getAngularVelocity());
    }
    impl_->ReleaseJointsOf(*entry);
    impl_->RemoveFromWorld(*entry);
    entry->rigid.reset();
    entry->body = nullptr;
    entry->appliedMass = -1.0f;
    impl_->MarkDirty(*entry);
    impl_->orderDirty = true;
    auto& order = impl_->bodyOrder;
    order.erase(std::remove(order.begin(), order.end(), entry), order.end());
    impl_->DropEntryIfEmpty(*entry);
}

void PhysicsWorld::Register(Joint& joint) {
    if (joint.link_.record) return;
    auto record = std::make_unique<JointRecord>();
    record->joint = &joint;
    joint.link_.record = record.get();
    impl_->joints.push_back(std::move(record));
    impl_->jointsPending = true;
}

void PhysicsWorld::Unregister(Joint& joint) {
    JointRecord* record = joint.link_.record;
    if (!record) return;
    joint.link_.record = nullptr;
    impl_->RemoveConstraint(*record);
    auto& all = impl_->joints;
    all.erase(std::remove_if(all.begin(), all.end(), [&](const auto& r) { return r.get() == record; }),
              all.end());
}

// ---------------------------------------------------------------- body access

void PhysicsWorld::SetVelocity(RigidBody& body, glm::vec3 velocity, bool angular) {
    BodyRecord* entry = body.link_.record;
    if (!entry || !entry->rigid) {
        (angular ? body.pendingAngularVelocity_ : body.pendingVelocity_) = velocity;
        return;
    }
    if (angular)
        entry->rigid->setAngularVelocity(ToBt(velocity));
    else
        entry->rigid->setLinearVelocity(ToBt(velocity));
    if (velocity != glm::vec3(0.0f)) entry->rigid->activate(true);
}

glm::vec3 PhysicsWorld::GetVelocity(const RigidBody& body, bool angular) const {
    const BodyRecord* entry = body.link_.record;
    if (!entry || !entry->rigid) return angular ? body.pendingAngularVelocity_ : body.pendingVelocity_;
    return ToGlm(angular ? entry->rigid->getAngularVelocity() : entry->rigid->getLinearVelocity());
}

void PhysicsWorld::ApplyImpulse(RigidBody& body, glm::vec3 impulse) {
    BodyRecord* entry = body.link_.record;
    if (!entry || !entry->rigid) {
        body.pendingImpulse_ += impulse;
        return;
    }
    entry->rigid->applyCentralImpulse(ToBt(impulse));
    entry->rigid->activate(true);
}

void PhysicsWorld::ApplyForce(RigidBody& body, glm::vec3 force) { body.pendingForce_ += force; }

bool PhysicsWorld::IsSleeping(const RigidBody& body) const {
    const BodyRecord* entry = body.link_.record;
    return entry && entry->rigid && entry->rigid->getActivationState() == ISLAND_SLEEPING;
}

void PhysicsWorld::WakeUp(RigidBody& body) {
    BodyRecord* entry = body.link_.record;
    if (entry && entry->rigid) entry->rigid->activate(true);
}

glm::vec3 PhysicsWorld::WorldCenterOfMass(const RigidBody& body) const {
    const BodyRecord* entry = body.link_.record;
    const Transform& t = body.transform();
    return t.position() + t.rotation() * (entry ? entry->comOffset : glm::vec3(0.0f));
}

}  // namespace engine

/*
 * Sets up a live scene in which weapon and enemy tests can throw, swing and slice without
 * assembling the game by hand. BattleWorld's member initializers and constructor create the
 * systems, the ground and the prefabs, and finish by activating an object pooler that already has
 * its pools. The prefabs hang under an inactive parent, so the objects in play are those the
 * pooler spawned or the builders made. A test calls MakeSword or MakeEnemy when it needs one; both
 * return references or pointers into the world, valid only while those objects live.
 */
#pragma once
// A small battlefield for weapon and enemy tests: the core managers, physics,
// animators, tweens and the slicer, the pools the weapons and bodies draw
// from, a ground on layer 8, and builders for a sword and a melee enemy.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/animator_hashes.h"
#include "core/core_world.h"
#include "core/object_pooler.h"
#include "core/random.h"
#include "enemies/sliceable_ragdoll_parent.h"
#include "enemies/striking_enemy.h"
#include "platform/animation/animation_system.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/sphere_collider.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_kit.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/trail_renderer.h"
#include "platform/slicer/slicer_system.h"
#include "platform/tween/tween_engine.h"
#include "weapons/shuriken.h"
#include "weapons/sword.h"

namespace game::testing {

/// Sword blade pointing along world +Z (away from the player), so a sideways swing cuts level.
inline glm::quat BladeForward() { return glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0)); }

struct BattleWorld : CoreWorld {
    // Member initializers run before the constructor body, so physics is in the world before the
    // ground or a prefab receives its collider.
    engine::PhysicsWorld& physics = world.AddSystem<engine::PhysicsWorld>(world);
    engine::GameObject& templates = world.CreateObject("Templates");  // inactive shelf
    engine::GameObject& groundObject = world.CreateObject("Ground");
    // Null until MakePooler runs at the end of the constructor, which is before a derived
    // fixture's own members are initialized.
    ObjectPooler* pooler = nullptr;

    BattleWorld() {
        // A fixed seed gives each test the same random sequence, so a run can be repeated.
        Random::InitState(7);
        AnimatorHashes::CacheHashes();
        // The results of these three calls are dropped; they are made here so that the systems are
        // in place before a test needs an animator, a tween or a slice.
        engine::AnimationSystem::Of(world);
        engine::TweenEngine::Of(world);
        engine::SlicerSystem::Of(world);
        // Switched off before MakePooler parents the prefabs here, so they never belong to an
        // active hierarchy.
        templates.SetActive(false);
        groundObject.layer = StrikingEnemy::kLayerGround;
        // The slab is 1 unit thick and centred at y = -0.5, so its top lies at y = 0 and enemies
        // placed at y = 0 stand on it.
        groundObject.transform().SetPosition({0, -0.5f, 0});
        groundObject.AddComponent<engine::BoxCollider>().size = {200, 1, 200};
        MakePooler();
    }

    // Returned as a shared pointer because one pool can be listed both in the pooler and in a
    // group, as the blood pool is. Apart from the prefab, the pool keeps its default settings.
    std::shared_ptr<Pool> PoolOf(engine::GameObject& prefab) {
        auto pool = std::make_shared<Pool>();
        pool->prefab = prefab;
        return pool;
    }

    // Runs last in the constructor: it needs the shelf to exist and to be inactive already. It
    // makes the three prefabs, then the pooler that refers to them.
    void MakePooler() {
        engine::GameObject& blood = world.CreateObject("BloodSplash", &templates.transform());
        engine::GameObject& marker = world.CreateObject("SliceIndicator", &templates.transform());
        marker.AddComponent<engine::MeshRenderer>();
        engine::GameObject& shuriken = MakeShurikenTemplate();
        auto bloodPool = PoolOf(blood);
        auto group = std::make_shared<PoolGroup>();
        group->groupTag = Sword::kBloodGroup;
        // The group has this one entry, so a draw from it can yield nothing but blood, whatever
        // the random state. It shares the pool object listed in the pooler, not a second pool of
        // the same prefab.
        group->poolsInGroup = {WeightedPool{1, bloodPool}};
        engine::GameObject& object = world.CreateObject("ObjectPooler");
        // Kept inactive while the lists are filled, so that the pooler is activated with its pools
        // and groups complete.
        object.SetActive(false);
        pooler = &object.AddComponent<ObjectPooler>();
        pooler->pools = {bloodPool, PoolOf(marker), PoolOf(shuriken)};
        pooler->poolGroups = {group};
        object.SetActive(true);
    }

    // Builds the star that the pooler copies: a kinematic body with two spheres, a solid one of
    // radius 0.15 and a wider trigger of 0.3. The Shuriken gets references to both colliders and
    // the trail because it has to switch them itself at launch and on return.
    engine::GameObject& MakeShurikenTemplate() {
        engine::GameObject& star = world.CreateObject("Shuriken", &templates.transform());
        star.AddComponent<engine::RigidBody>().isKinematic = true;
        auto& solid = star.AddComponent<engine::SphereCollider>();
        solid.radius = 0.15f;
        // Colliders and trail start disabled, the state of a star that is not flying; the shuriken
        // test checks that they are on in flight and off again afterwards.
        solid.SetEnabled(false);
        auto& trigger = star.AddComponent<engine::SphereCollider>();
        trigger.radius = 0.3f;
        trigger.isTrigger = true;
        trigger.SetEnabled(false);
        auto& trail = star.AddComponent<engine::TrailRenderer>();
        trail.SetEnabled(false);
        star.AddComponent<Sword>();
        auto& shuriken = star.AddComponent<Shuriken>();
        shuriken.collider = solid;
        shuriken.trigger = trigger;
        shuriken.trailRenderer = trail;
        // Two effects, ids 0 and 1, both off. The position in the list is the id, so the order of
        // creation matters, and a larger id such as 7 has no effect object.
        for (int id = 0; id < 2; ++id) {
            engine::GameObject& effect = world.CreateObject("Effect" + std::to_string(id), &star.transform());
            effect.SetActive(false);
            shuriken.effects.emplace_back(effect);
        }
        return star;
    }

    /// A katana: a thin kinematic box 2 units along its local Y, with the Sword on it.
    Sword& MakeSword(glm::vec3 position, glm::quat rotation = BladeForward()) {
        engine::GameObject& katana = world.CreateObject("Katana");
        katana.transform().SetPositionAndRotation(position, rotation);
        katana.AddComponent<engine::RigidBody>().isKinematic = true;
        katana.AddComponent<engine::BoxCollider>().size = {0.05f, 2.0f, 0.05f};
        auto& sword = katana.AddComponent<Sword>();
        // The box reaches from -1 to 1 on local Y, so this is its lower end. BladeForward turns
        // local Y to world +Z: for a katana at z = 5 the blade spans z 4 to 6, with this end at z
        // 4, nearer the player.
        sword.origin = {0, -1, 0};
        return sword;
    }

    /// Parts of one melee enemy built as its template builds it.
    struct Enemy {
        // Plain pointers that own nothing; do not use them once the root has been destroyed.
        engine::GameObject* root;
        StrikingEnemy* striking;
        SliceableRagdollParent* slicing;
        EnemyHealth* health;
        engine::Animator* animator;
    };

    static engine::AnimatorState State(std::string name, float length, bool loop) {
        engine::AnimatorState state;
        state.name = std::move(name);
        state.length = length;
        state.loop = loop;
        return state;
    }
    // Builds a transition with exactly one condition. The threshold matters to the Greater and
    // Less modes; trigger transitions use Mode::If and leave it at 0.
    static engine::AnimatorTransition To(std::string destination, std::string parameter,
                                         engine::AnimatorCondition::Mode mode, float threshold = 0) {
        engine::AnimatorTransition transition;
        transition.destination = std::move(destination);
        engine::AnimatorCondition condition;
        condition.parameter = std::move(parameter);
        condition.mode = mode;
        condition.threshold = threshold;
        transition.conditions.push_back(condition);
        return transition;
    }

    /// Idle and Run by "MotionValue", Attack and SlicePose on their triggers.
    static std::shared_ptr<engine::AnimatorController> EnemyController() {
        using Mode = engine::AnimatorCondition::Mode;
        // A new controller for each call, so changing one enemy's states or parameters cannot
        // affect another enemy.
        auto controller = std::make_shared<engine::AnimatorController>();
        // The first element spells out std::pair so that the element type can be deduced; the bare
        // braces after it convert to that type.
        for (auto [name, type] : {std::pair{"MotionValue", engine::AnimatorParameterType::Float},
                                  {"Attack", engine::AnimatorParameterType::Trigger},
                                  {"SlicePose", engine::AnimatorParameterType::Trigger}}) {
            engine::AnimatorParameter parameter;
            parameter.name = name;
            parameter.type = type;
            controller->parameters.push_back(parameter);
        }
        engine::AnimatorLayer layer;
        layer.states = {State("Idle", 1.0f, true), State("Run", 0.8f, true), State("Attack", 0.6f, false),
                        State("SlicePose", 1.0f, false)};
        // The indices follow the order of the states list above, 0 for Idle and 1 for Run, so
        // reordering that list means changing these lines too. A MotionValue of exactly 0.5
        // satisfies neither Greater nor Less and leaves the current state as it is.
        layer.states[0].transitions = {To("Run", "MotionValue", Mode::Greater, 0.5f)};
        layer.states[1].transitions = {To("Idle", "MotionValue", Mode::Less, 0.5f)};
        // These can fire from whichever state is playing. Neither Attack nor SlicePose has a
        // transition of its own, so the enemy leaves them only through one of these two triggers.
        layer.anyStateTransitions = {To("Attack", "Attack", Mode::If),
                                     To("SlicePose", "SlicePose", Mode::If)};
        controller->layers = {layer};
        return controller;
    }

    /// A melee enemy facing the player at the origin: body capsule, strike trigger
    /// reaching 7 units ahead, health, icons, animator, slicing and the body mesh.
    Enemy MakeEnemy(glm::vec3 position, engine::Mesh bodyMesh = engine::MakeHumanoid(6)) {
        engine::GameObject& root = world.CreateObject("MeleeEnemy");
        root.SetActive(false);  // wired first, then activated as a copied template would be
        root.tag = "Enemy";
        // Local +Z becomes world -Z, so an enemy placed at positive z, straight ahead of the
        // origin, looks back at the player.
        root.transform().SetPositionAndRotation(position, engine::LookRotation({0, 0, -1}));
        root.AddComponent<engine::RigidBody>().isKinematic = true;
        auto& capsule = root.AddComponent<engine::CapsuleCollider>();
        capsule.radius = 0.4f;
        capsule.height = 1.8f;
        // Half the height, which puts the capsule's bottom at the root's own position and its top
        // 1.8 above it.
        capsule.center = {0, 0.9f, 0};
        auto& reach = root.AddComponent<engine::BoxCollider>();
        reach.isTrigger = true;
        // Centre 3.5 and depth 7 cover local z from 0 to 7. For an enemy at z = 12 the trigger
        // spans world z 12 down to 5, so a thrown star crosses it before it meets the body.
        reach.center = {0, 1, 3.5f};
        reach.size = {4, 2.5f, 7};
        auto& health = root.AddComponent<EnemyHealth>();
        auto& icons = root.AddComponent<EmodjiHandler>();
        icons.angry = world.CreateObject("Angry", &root.transform());
        icons.damaged = world.CreateObject("Damaged", &root.transform());
        icons.defeated = world.CreateObject("Defeated", &root.transform());
        auto& animator = root.AddComponent<engine::Animator>(EnemyController());

        engine::GameObject& body = world.CreateObject("Body", &root.transform());
        // The mesh parameter is taken by value and moved into a new shared mesh, so cutting this
        // body leaves the caller's mesh and other enemies alone.
        body.AddComponent<engine::MeshFilter>(std::make_shared<engine::Mesh>(std::move(bodyMesh)));
        body.AddComponent<engine::MeshRenderer>();
        body.AddComponent<engine::RigidBody>().isKinematic = true;
        auto& sliceable = body.AddComponent<SliceableRagdoll>();
        sliceable.sliceIndicatorMaterial = std::make_shared<engine::Material>("Marker");

        auto& slicing = root.AddComponent<SliceableRagdollParent>();
        slicing.animator = animator;
        slicing.firstSliceableRagdoll = sliceable;
        // Short enough for tests that wait for the cut to finish; a test that counts pieces raises
        // it first.
        slicing.delayBeforeSlice = 0.3f;
        auto& striking = root.AddComponent<StrikingEnemy>();
        striking.animator = animator;
        striking.sliceableRagdollParent = slicing;
        striking.enemyHealth = health;
        striking.emodjiHandler = icons;
        root.SetActive(true);
        return {&root, &striking, &slicing, &health, &animator};
    }

    /// Active pieces of an enemy's body (the whole body counts as one).
    static int PieceCount(const engine::GameObject& root) {
        // Searches below the root, so the pieces must still be parented there when it is called.
        // An uncut body gives 1 and one cut gives 2.
        std::vector<SliceableRagdoll*> pieces;
        root.GetComponentsInChildren(pieces);
        return int(pieces.size());
    }
};

}  // namespace game::testing

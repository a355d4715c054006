// The shipped melee enemy, shuriken and pool templates read with the game's
// types, their references land on the right objects, and the enemy built from
// them is cut apart by a real swing.

#include <gtest/gtest.h>

#include <algorithm>

#include "boss/boss_types.h"
#include "core/animator_hashes.h"
#include "core/core_content.h"
#include "core/core_world.h"
#include "core/object_pooler.h"
#include "effects/effects_types.h"
#include "enemies/enemies_types.h"
#include "enemies/striking_enemy.h"
#include "platform/animation/animation_content.h"
#include "platform/animation/animation_system.h"
#include "platform/audio/audio_content.h"
#include "platform/content/content.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_content.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/render_content.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "platform/slicer/slicer_content.h"
#include "platform/slicer/slicer_system.h"
#include "platform/tween/tween_engine.h"
#include "platform/ui/ui_content.h"
#include "player/player_hands.h"
#include "player/player_types.h"
#include "weapons/blade_colors.h"
#include "weapons/shuriken.h"
#include "weapons/sword.h"
#include "weapons/weapons_types.h"

using namespace game;
using game::testing::CoreWorld;

namespace {

// Builds enemies, pools and the player rig from the shipped content folder and checks them by
// stepping a real world. The constructor fills the type registry, brings in the world systems and
// lays the ground before a test asks for a template. Tests without a rig make their own Content;
// the two derived fixtures keep one as a member, along with objects already instantiated. From
// there the tests read component references directly, or start a cut and follow it over time:
// frozen pieces, release, free fall, disappearance. When a template fails to load, the first log
// line becomes the failure message.
struct EnemyTemplates : CoreWorld {
    // Filled in the constructor body. Members of a derived fixture are initialised after the base
    // constructor has finished, so a Content declared there is given the full registry.
    engine::TypeRegistry registry;
    engine::FolderContentFiles files{BR_CONTENT_DIR};
    // Added during member initialisation, so the physics system is in the world before the
    // constructor body gives the ground its collider.
    engine::PhysicsWorld& physics = world.AddSystem<engine::PhysicsWorld>(world);

    EnemyTemplates() {
        engine::RegisterRenderTypes(registry);
        engine::RegisterPhysicsTypes(registry);
        engine::RegisterAnimationTypes(registry);
        engine::RegisterUiTypes(registry);
        engine::RegisterSlicerTypes(registry);
        engine::RegisterAudioTypes(registry);
        RegisterCoreTypes(registry);
        RegisterEffectsTypes(registry);
        RegisterWeaponsTypes(registry);
        RegisterEnemiesTypes(registry);
        RegisterPlayerTypes(registry);  // the enemy's voice and the pools' sound sources
        RegisterBossTypes(registry);    // the battle pools hold the robot's breakable copy
        // Done before any template is built, so the hashes are cached by the time an enemy with an
        // animator comes to life.
        AnimatorHashes::CacheHashes();
        // The results of these three calls are dropped; they are made for their effect on the
        // world, before any test creates an object that relies on animation, tweens or slicing.
        engine::AnimationSystem::Of(world);
        engine::TweenEngine::Of(world);
        engine::SlicerSystem::Of(world);
        engine::GameObject& ground = world.CreateObject("Ground");
        ground.layer = StrikingEnemy::kLayerGround;
        // The box is one unit high and centred at -0.5, so its top face lies at -0.5 + 0.5 = 0.
        // The height checks in the tests take 0 as ground level.
        ground.transform().SetPosition({0, -0.5f, 0});
        ground.AddComponent<engine::BoxCollider>().size = {100, 1, 100};
    }

    // Gives the text streamed into failed assertions. The empty check comes first because front()
    // on an empty container is undefined; a failure without any log line then simply adds nothing
    // to the message.
    std::string FirstLogLine() const { return log.lines.empty() ? "" : log.lines.front().text; }
};

}  // namespace

// Follows the references inside one instantiated enemy. The first half compares pointers instead
// of testing for non-null, so a reference that landed on another object of the right type would
// fail as well.
TEST_F(EnemyTemplates, TheMeleeEnemyBuildsWithItsPartsWired) {
    engine::Content content(world, registry, files);
    engine::GameObject* source = content.Template("enemies/MeleeEnemy");
    // Fatal, because the next line dereferences the template.
    ASSERT_NE(source, nullptr) << FirstLogLine();
    // Starts half a unit above the ground's top at y = 0, so the height check further down fails
    // unless the enemy really drops. The rotation turns it to face -Z.
    engine::GameObject& enemy = world.Instantiate(*source, {0, 0.5f, 10}, engine::LookRotation({0, 0, -1}));
    enemy.SetActive(true);
    world.StepFrames(1);

    auto* striking = enemy.GetComponent<StrikingEnemy>();
    ASSERT_NE(striking, nullptr);
    engine::Transform* character = enemy.transform().Find("Character");
    ASSERT_NE(character, nullptr);
    EXPECT_EQ(striking->animator.Get(), character->GetComponent<engine::Animator>());
    EXPECT_EQ(striking->enemyHealth.Get(), enemy.GetComponent<EnemyHealth>());
    EXPECT_EQ(striking->RewardForKill(), 10);
    ASSERT_TRUE(striking->sliceableRagdollParent);
    EXPECT_EQ(striking->sliceableRagdollParent->firstSliceableRagdoll->gameObject().name, "Body");
    EXPECT_TRUE(striking->sliceableRagdollParent->sliceIndicatorMaterial) << "copied from the body";
    ASSERT_TRUE(striking->ragdoll);
    // The count belongs to the shipped body; adding or removing a ragdoll bone in the template
    // means changing it here too.
    EXPECT_EQ(striking->ragdoll->ragdollBodies.size(), 11u);
    EXPECT_TRUE(striking->ragdoll->IsValid());
    EXPECT_FALSE(striking->ragdoll->IsRagdollActive());
    EXPECT_NEAR(enemy.transform().position().y, 0.0f, 1e-3f) << "dropped onto the ground below it";
    EXPECT_TRUE(striking->emodjiHandler->angry->activeSelf());
}

// Takes objects out of the shipped pools by the same names the game uses, and checks that what
// comes out carries its components and references.
TEST_F(EnemyTemplates, TheBattlePoolsHandOutStarsMarkersAndBlood) {
    engine::Content content(world, registry, files);
    engine::GameObject* source = content.Template("effects/BattlePools");
    ASSERT_NE(source, nullptr) << FirstLogLine();
    engine::GameObject& pools = world.Instantiate(*source);
    pools.SetActive(true);
    ObjectPooler* pooler = pools.GetComponent<ObjectPooler>();
    ASSERT_NE(pooler, nullptr);
    engine::GameObject* star = pooler->SpawnObject("Shuriken");
    ASSERT_NE(star, nullptr);
    auto* shuriken = star->GetComponent<Shuriken>();
    ASSERT_NE(shuriken, nullptr);
    EXPECT_NE(star->GetComponent<Sword>(), nullptr) << "a star cuts as a sword does";
    EXPECT_TRUE(shuriken->collider && shuriken->trigger && shuriken->trailRenderer);
    EXPECT_EQ(shuriken->effects.size(), 2u);
    EXPECT_NE(pooler->SpawnObject("SliceIndicator"), nullptr);
    // The group name comes from the Sword constant, so renaming the group in the content without
    // the constant, or the other way round, fails here.
    EXPECT_NE(pooler->SpawnRandomObject(Sword::kBloodGroup), nullptr);
}

// Both components hold a bad value, and the log must name both fields. A loader that gave up at
// the first error would pass the maxHealth check and fail the one for attackPeriod.
TEST_F(EnemyTemplates, BadEnemyDataNamesTheFileAndField) {
    engine::MemoryContentFiles memory;
    // Stored under the full path with folder and extension, while the template is asked for as
    // "BadEnemy". The log has to give the full path, which tells an author which file to open.
    memory.Set("templates/BadEnemy.json", R"({"name": "BadEnemy", "components": [
        {"type": "EnemyHealth", "maxHealth": -5},
        {"type": "StrikingEnemy", "attackPeriod": 0}]})");
    engine::Content content(world, registry, memory);
    EXPECT_EQ(content.Template("BadEnemy"), nullptr);
    EXPECT_TRUE(log.Contains("templates/BadEnemy.json")) << FirstLogLine();
    EXPECT_TRUE(log.Contains("maxHealth"));
    EXPECT_TRUE(log.Contains("attackPeriod"));
}

namespace {

/// The shipped player rig, whose katana carries the sword and the blade the
/// hands switch on for their strokes.
struct SwingAtTemplateEnemy : EnemyTemplates {
    // Initialised after the EnemyTemplates constructor has run, so the registry already knows the
    // types that the templates below name.
    engine::Content content{world, registry, files};
    engine::GameObject* player = nullptr;
    PlayerHands* hands = nullptr;
    Sword* sword = nullptr;

    // Leaves player, hands and sword null when a template does not load. GoogleTest's fatal
    // assertions cannot be used in a constructor, so the test has to check the pointers before
    // using them.
    SwingAtTemplateEnemy() {
        engine::GameObject* pools = content.Template("effects/BattlePools");
        engine::GameObject* rig = content.Template("player/PlayerRig");
        if (!pools || !rig) return;
        // The pools go live before the rig and the enemy, so blood, markers and the like can be
        // spawned from the first stroke on.
        world.Instantiate(*pools).SetActive(true);
        player = &world.Instantiate(*rig);
        sword = player->GetComponentInChildren<Sword>(true);
        hands = player->GetComponentInChildren<PlayerHands>(true);
        player->SetActive(true);
    }
};

}  // namespace

// Runs the whole chain without calling the slicing code directly: a swipe moves the hands, the
// blade touches the body, the enemy freezes while it is cut, and the release defeats it and frees
// the pieces. The steps of 0.6, 1.0 and 5.0 seconds each end in a different stage, so a change to
// the game's delays can move a check into the wrong one.
TEST_F(SwingAtTemplateEnemy, AHandsStrokeThroughAMeleeEnemyCutsItApartAndDefeatsIt) {
    ASSERT_NE(hands, nullptr) << FirstLogLine();
    ASSERT_NE(sword, nullptr);
    engine::GameObject* source = content.Template("enemies/MeleeEnemy");
    ASSERT_NE(source, nullptr) << FirstLogLine();
    engine::GameObject& enemy = world.Instantiate(*source, {0, 0, 3}, engine::LookRotation({0, 0, -1}));
    enemy.SetActive(true);
    // A handle turns false once its object is destroyed. The plain reference `enemy` would dangle
    // by then, so the later check for the enemy's end goes through this.
    engine::Handle<engine::GameObject> enemyHandle(enemy);
    auto* slicing = enemy.GetComponent<SliceableRagdollParent>();
    int defeated = 0, hits = 0;
    // The counters are declared before the subscriptions that capture them by reference, so they
    // are destroyed after them.
    engine::Subscription onDefeated = hub.OnEnemyDefeated.Add([&] { ++defeated; });
    engine::Subscription onHit = hub.OnSwordHit.Add([&](glm::vec3) { ++hits; });
    world.StepFrames(2);

    // A level swipe across the enemy's chest, below its head, from right to left.
    SwipeData swipe;
    swipe.EndPosition = {720, 700};
    swipe.StartPosition = {320, 700};
    swipe.Direction = SwipeDirection::Left;
    hands->AnimateHandsTowardsSwipe(swipe);
    world.StepSeconds(0.6);
    EXPECT_GE(hits, 1) << "the blade touched the body";
    // Fatal, since `slicing` and `enemy` are used right below and both point into this object.
    ASSERT_TRUE(enemyHandle);
    EXPECT_TRUE(slicing->IsInSlicePose()) << "frozen at the first cut";
    std::vector<SliceableRagdoll*> pieces;
    enemy.GetComponentsInChildren(pieces);
    EXPECT_GE(pieces.size(), 2u) << "the body is in pieces";

    // The hand's way back to rest may cut the held pieces once more; what is
    // released is whatever pieces exist then.
    std::vector<engine::Handle<engine::GameObject>> released;
    // Searches the whole world, not the enemy's children, so a piece is found whether or not it
    // has already left the enemy when the event is raised. Handles are stored because the pieces
    // are destroyed later in the test.
    engine::Subscription onSliced = slicing->OnSliced.Add([&] {
        std::vector<SliceableRagdoll*> loose;
        world.FindObjectsOfType(loose);
        for (SliceableRagdoll* piece : loose) released.emplace_back(piece->gameObject());
    });
    world.StepSeconds(1.0);
    EXPECT_EQ(defeated, 1);
    EXPECT_FALSE(enemyHandle);
    // Guards the loop below: with an empty list its checks would pass without having looked at
    // anything.
    ASSERT_GE(released.size(), 2u);
    for (const auto& piece : released) {
        ASSERT_TRUE(piece);
        EXPECT_EQ(piece->transform().parent(), nullptr) << "set free";
        // A skinned piece is driven by the skeleton bodies it kept, each with
        // its shape switched on; a body with no shape rides with the one above.
        std::vector<engine::RigidBody*> bodies;
        piece->GetComponentsInChildren(bodies);
        ASSERT_FALSE(bodies.empty());
        for (engine::RigidBody* body : bodies) {
            std::vector<engine::Collider*> shapes;
            body->gameObject().GetComponents(shapes);
            // True when at least one collider on this very object is both solid and enabled. A
            // body that has nothing but a trigger, or whose shape is switched off, gives false and
            // is expected to be kinematic.
            const bool landsOnItsOwn = std::any_of(
                shapes.begin(), shapes.end(),
                [](const engine::Collider* c) { return !c->isTrigger && c->isActiveAndEnabled(); });
            // Checks both directions at once: a body with a working shape must be dynamic, and one
            // without must be kinematic, since a dynamic body with no shape would fall through the
            // ground.
            EXPECT_EQ(body->isKinematic, !landsOnItsOwn) << body->gameObject().name;
            // A kinematic body moves with its parent, so at the top of the hierarchy it would hang
            // in the air.
            if (!landsOnItsOwn) {
                EXPECT_NE(body->transform().parent(), nullptr);
            }
        }
    }
    // The release happened inside the 1.0 second step above, so after these 5 seconds at least 5
    // have passed since then.
    world.StepSeconds(5.0);
    for (const auto& piece : released) EXPECT_FALSE(piece) << "gone 5 s after the release";
}

// Collects the errors of all listed files before reporting, and reports with the non-fatal
// ADD_FAILURE, so one run shows every broken field. The list is written by hand: a new content
// file is not covered until its path is added.
TEST_F(EnemyTemplates, EveryWeaponAndEnemyContentFileValidates) {
    engine::Content content(world, registry, files);
    engine::ContentErrors errors;
    for (const char* path :
         {"templates/enemies/MeleeEnemy.json", "templates/weapons/Shuriken.json",
          "templates/effects/Blood.json", "templates/effects/SliceIndicator.json",
          "templates/effects/BattlePools.json", "assets/animators/HumanoidEnemy.json",
          "templates/enemies/HumanoidBody.json", "assets/weapons/BladeColors.json", "assets/pools/Blood.json",
          "assets/pools/BloodGroup.json", "assets/pools/SliceIndicator.json", "assets/pools/Shuriken.json",
          "assets/materials/SliceIndicator.json", "assets/materials/EnemyCut.json",
          "assets/materials/EnemySkin.json", "assets/materials/Blood.json"})
        content.ValidateFile(path, errors);
    for (const engine::ContentError& error : errors.all())
        ADD_FAILURE() << error.file << ": " << error.pointer << ": " << error.message;
    // Assets are asked for without the "assets/" folder and the extension; this is the
    // BladeColors.json from the list above, now loaded as a typed object.
    auto palette = content.Asset<BladeColors>("weapons/BladeColors");
    ASSERT_TRUE(palette);
    EXPECT_EQ(palette->colors.size(), 7u);
}

namespace {

/// The shipped melee enemy standing at `position`, woken and stepped once.
struct TemplateEnemy : EnemyTemplates {
    engine::Content content{world, registry, files};
    engine::GameObject* enemy = nullptr;

    // Puts the enemy at z = 5 facing -Z and steps two frames, so it has started up before a test
    // touches it. `enemy` stays null if a template is missing, which the tests check first.
    TemplateEnemy() {
        engine::GameObject* pools = content.Template("effects/BattlePools");
        engine::GameObject* source = content.Template("enemies/MeleeEnemy");
        if (!pools || !source) return;
        world.Instantiate(*pools).SetActive(true);
        enemy = &world.Instantiate(*source, {0, 0, 5}, engine::LookRotation({0, 0, -1}));
        enemy->SetActive(true);
        world.StepFrames(2);
    }

    /// A level stroke of a katana across the enemy's chest.
    void StrokeAtTheChest(SliceableRagdollParent& slicing) {
        engine::GameObject& katana = world.CreateObject("Katana");
        // A quarter turn about X carries the sword's local +Y to world +Z. With the movement along
        // +X set below, the two directions span a level plane at y = 1.25.
        katana.transform().SetPositionAndRotation({-1, 1.25f, 5},
                                                  glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0)));
        Sword& sword = katana.AddComponent<Sword>();
        // Set by hand because no frame has moved this sword. The stroke's direction is the step
        // from prevPosition to the current position, here 0.1 along +X; with both equal there
        // would be no plane to cut along.
        sword.prevPosition = katana.transform().position() - glm::vec3(0.1f, 0, 0);
        slicing.AppendSlice(sword);
    }

    /// Baked vertices of a skinned piece, in world space.
    static std::vector<glm::vec3> WorldVertices(const engine::SkinnedMeshRenderer& skin) {
        // The baked vertices are in the renderer's own space. TransformPoint takes them to world
        // space, so two bakes can be compared even if the object moved in between.
        engine::Mesh baked;
        skin.BakeMesh(baked);
        std::vector<glm::vec3> out;
        for (glm::vec3 v : baked.vertices) out.push_back(skin.transform().TransformPoint(v));
        return out;
    }
};

}  // namespace

TEST_F(TemplateEnemy, ItsSkinFollowsTheBonesItsAnimatorRuns) {
    ASSERT_NE(enemy, nullptr) << FirstLogLine();
    auto* skin = enemy->GetComponentInChildren<engine::SkinnedMeshRenderer>();
    ASSERT_NE(skin, nullptr) << "the body is skinned";
    for (const auto& bone : skin->bones) EXPECT_TRUE(bone) << "every bone of the mesh is bound";
    // Baked before the animator changes state, as the pose the running one is measured against.
    const std::vector<glm::vec3> standing = WorldVertices(*skin);
    engine::Animator* animator = enemy->GetComponent<StrikingEnemy>()->animator.Get();
    animator->SetFloat("MotionValue", 1.0f);
    world.StepSeconds(0.3);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Run"));
    const std::vector<glm::vec3> running = WorldVertices(*skin);
    // Vertices are compared by index, which needs both bakes to have the same count.
    ASSERT_EQ(running.size(), standing.size());
    float furthest = 0;
    // Keeps the largest movement of any vertex. An average would be pulled down by parts of the
    // body that hardly move.
    for (std::size_t v = 0; v < running.size(); ++v)
        furthest = std::max(furthest, glm::distance(running[v], standing[v]));
    EXPECT_GT(furthest, 0.1f) << "the legs swing in the run";
}

// Stops the process between cut and release, then moves one bone of each piece by hand to see
// which vertices go along.
TEST_F(TemplateEnemy, BothPiecesOfACutAreSkinnedToTheirOwnBonesAndFollowThem) {
    ASSERT_NE(enemy, nullptr) << FirstLogLine();
    auto* slicing = enemy->GetComponent<SliceableRagdollParent>();
    slicing->delayBeforeSlice = 100;  // held frozen while the pieces are looked at
    StrokeAtTheChest(*slicing);
    world.StepFrames(10);  // the pose, then the cut computed on the worker

    std::vector<SliceableRagdoll*> pieces;
    enemy->GetComponentsInChildren(pieces);
    // Exactly two, since one plane went through one body.
    ASSERT_EQ(pieces.size(), 2u);
    for (SliceableRagdoll* piece : pieces) {
        auto* skin = piece->GetComponent<engine::SkinnedMeshRenderer>();
        ASSERT_NE(skin, nullptr) << "a piece of a skinned body stays skinned";
        for (const auto& bone : skin->bones) {
            ASSERT_TRUE(bone);
            // If the pieces shared bones, moving a bone of one would pull the skin of the other.
            EXPECT_TRUE(bone->IsChildOf(piece->transform())) << "each piece has a skeleton of its own";
        }
        std::vector<engine::RigidBody*> bodies;
        piece->gameObject().GetComponentsInChildren(bodies);
        ASSERT_FALSE(bodies.empty()) << "the piece keeps the bodies on its side";

        // Moving one of its bodies as the ragdoll would moves the skin it drives, and only that.
        engine::Transform& moved = bodies.back()->transform();  // the last found is an outer bone
        const std::vector<glm::vec3> before = WorldVertices(*skin);
        // The world is not stepped between the two bakes, so any difference between them comes
        // from this move alone.
        moved.SetPosition(moved.position() + glm::vec3(0, 0.5f, 0));
        const std::vector<glm::vec3> after = WorldVertices(*skin);
        int followed = 0, stayed = 0;
        for (std::size_t v = 0; v < before.size(); ++v) {
            const float shift = after[v].y - before[v].y;
            // Adding a bool counts the matches. A vertex blended between bones falls in neither
            // group: with half its weight on the moved bone it shifts 0.25, which is neither 0.5
            // nor 0. That is why the checks ask for some vertices in each group, not for a total.
            followed += std::abs(shift - 0.5f) < 1e-3f;
            stayed += std::abs(shift) < 1e-4f;
        }
        EXPECT_GT(followed, 0) << moved.gameObject().name << " carries its skin";
        EXPECT_GT(stayed, 0) << "the rest of the piece keeps its place";
    }
}

// Watches the released pieces in free fall, after they have had time to land and before they are
// removed.
TEST_F(TemplateEnemy, ReleasedPiecesLandOnTheGroundAndDoNotSinkThroughIt) {
    ASSERT_NE(enemy, nullptr) << FirstLogLine();
    engine::GameObject& ground = world.CreateObject("Ground");
    ground.layer = Enemy::kLayerGround;
    ground.transform().SetPosition({0, -0.5f, 0});
    ground.AddComponent<engine::BoxCollider>().size = {40, 1, 40};
    auto* slicing = enemy->GetComponent<SliceableRagdollParent>();
    std::vector<engine::Handle<engine::GameObject>> released;
    engine::Subscription onSliced = slicing->OnSliced.Add([&] {
        std::vector<SliceableRagdoll*> loose;
        world.FindObjectsOfType(loose);
        for (SliceableRagdoll* piece : loose) released.emplace_back(piece->gameObject());
    });
    StrokeAtTheChest(*slicing);
    world.StepSeconds(1.0);  // the cut, the quiet time, the release
    ASSERT_GE(released.size(), 2u);

    // The release came within the first second, so at most 3.5 seconds have passed since. The
    // pieces last 5 seconds, which keeps the handles valid here.
    world.StepSeconds(2.5);
    for (const auto& piece : released) {
        ASSERT_TRUE(piece);
        std::vector<engine::RigidBody*> bodies;
        piece->GetComponentsInChildren(bodies);
        for (const engine::RigidBody* body : bodies) {
            SCOPED_TRACE(body->gameObject().name);
            // The small allowance below 0 leaves room for contact tolerance. The upper limit of
            // 1.0 lies under the cut at 1.25, so a bone left hanging above the cut fails.
            EXPECT_GT(body->position().y, -0.05f) << "on the ground, which ends at 0";
            EXPECT_LT(body->position().y, 1.0f) << "fallen";
        }
    }
}

// Obstacles cut by strokes and falling apart once, and barrels that go off
// once, throwing and hurting the enemies within their radius.

#include <gtest/gtest.h>

#include <vector>

#include "enemies/explosion.h"
#include "enemies/explosive_barrel.h"
#include "enemies/obstacle.h"
#include "enemies/ragdoll.h"
#include "platform/render/particle_effect.h"
#include "weapons/battle_world.h"

using namespace game;
using game::testing::BattleWorld;
using game::testing::BladeForward;

namespace {

// Two fixtures built on BattleWorld assemble their objects in code, then drive them by calling
// handlers directly and stepping the world's clock. The crate tests feed sword strokes to an
// Obstacle and read back the pieces, the markers and the sliced event as quiet time passes. The
// barrel tests set off an ExplosiveBarrel among enemies at chosen distances and read their
// ragdolls, their health and the pooled blast. Both fixtures count events raised on the shared
// hub, so a repeated reaction shows up as a wrong count. Each factory activates its object last,
// and the tests step at least one frame before acting on it.
struct Obstacles : BattleWorld {
    int swordHits = 0;
    // Declared after the counter it increments, so the counter exists before a call can come, and
    // on teardown the subscription goes first.
    engine::Subscription countHits = hub.OnSwordHit.Add([this](glm::vec3) { ++swordHits; });

    /// A crate one unit high standing 4 units ahead, with its trigger and its model.
    Obstacle& MakeCrate() {
        engine::GameObject& root = world.CreateObject("Crate");
        // Stays inactive until its components and fields are set, so nothing on the crate becomes
        // active half wired.
        root.SetActive(false);
        root.transform().SetPosition({0, 0, 4});
        root.AddComponent<engine::RigidBody>().isKinematic = true;
        auto& trigger = root.AddComponent<engine::BoxCollider>();
        trigger.isTrigger = true;
        trigger.center = {0, 0.5f, 0};
        engine::GameObject& model = world.CreateObject("Model", &root.transform());
        engine::Mesh box = engine::MakeBox({1, 1, 1});
        // The shift is baked into the vertices, which leaves the model's origin at the crate's
        // foot. The box then spans heights 0 to 1, so strokes at 0.3, 0.5 and 0.7 all pass through
        // it.
        engine::TransformMesh(box, glm::translate(glm::mat4(1), glm::vec3(0, 0.5f, 0)));
        model.AddComponent<engine::MeshFilter>(std::make_shared<engine::Mesh>(std::move(box)));
        model.AddComponent<engine::MeshRenderer>();
        model.AddComponent<engine::RigidBody>().isKinematic = true;
        auto& sliceable = model.AddComponent<engine::Sliceable>();
        auto& crate = root.AddComponent<Obstacle>();
        crate.sliceable = sliceable;
        crate.sliceIndicatorPlace = root.transform();
        // Longer than the 0.2 s the test waits between strokes, so the second one still finds the
        // pieces held.
        crate.delayBeforeSlice = 0.3f;
        root.SetActive(true);
        return crate;
    }

    /// The sword entering the crate's trigger in a level stroke at `height`.
    void Stroke(Obstacle& crate, float height) {
        Sword& sword = MakeSword({-1, height, 4});
        // The cut takes its direction from the sword's motion, here 0.1 along x. With equal
        // positions there would be no motion and no cut.
        sword.prevPosition = sword.transform().position() - glm::vec3(0.1f, 0, 0);
        crate.OnTriggerEnter(*sword.GetComponent<engine::Collider>());
        world.Destroy(sword.gameObject());
    }

    // Every Sliceable found counts as a piece, so the uncut model gives 1 and each cut of one
    // piece adds 1. Callers dereference the entries, so each piece must carry a rigid body.
    std::vector<engine::RigidBody*> Pieces() {
        std::vector<engine::Sliceable*> found;
        world.FindObjectsOfType(found);
        std::vector<engine::RigidBody*> bodies;
        for (engine::Sliceable* piece : found) bodies.push_back(piece->GetComponent<engine::RigidBody>());
        return bodies;
    }
};

}  // namespace

TEST_F(Obstacles, ACrateCutTwiceFallsApartOnceAQuietTimeAfterTheSecondStrokeAndCountsOnce) {
    Obstacle& crate = MakeCrate();
    int counted = 0;
    double countedAt = -1;
    engine::Subscription onSliced = crate.OnSliced.Add([&] {
        ++counted;
        countedAt = world.time().time();
    });
    world.StepFrames(1);
    // Borrows a marker only to read its scale at rest. Widening and restoring are both measured
    // against this number later.
    engine::GameObject* pooled = pooler->SpawnObject("SliceIndicator");
    ASSERT_NE(pooled, nullptr);
    const glm::vec3 pooledScale = pooled->transform().localScale();
    pooler->ReturnObject(*pooled, "SliceIndicator");

    Stroke(crate, 0.3f);
    EXPECT_EQ(swordHits, 1);
    EXPECT_EQ(Pieces().size(), 2u);
    Stroke(crate, 0.7f);
    EXPECT_EQ(swordHits, 1) << "a fresh cut's pieces are not cut again by the same stroke";
    EXPECT_EQ(Pieces().size(), 2u);
    world.StepSeconds(0.2);
    // Same height as the refused stroke, so the 0.2 s that passed make the difference. The level
    // cut at 0.7 crosses only the piece from 0.3 to 1, so 2 pieces become 3, not 4.
    Stroke(crate, 0.7f);
    const double second = world.time().time();
    EXPECT_EQ(swordHits, 2);
    EXPECT_EQ(Pieces().size(), 3u) << "the second stroke cut the upper piece";
    ASSERT_EQ(crate.sliceIndicators.size(), 2u);
    for (const auto& marker : crate.sliceIndicators)
        EXPECT_NEAR(marker->transform().localScale().x, pooledScale.x + Obstacle::kMarkerWidening, 1e-4f);
    for (engine::RigidBody* body : Pieces()) EXPECT_TRUE(body->isKinematic) << "held while strokes come";
    // Copied because the crate's own list is emptied by the fall, and the markers must still be
    // checked after it.
    const std::vector<engine::Handle<engine::GameObject>> markers = crate.sliceIndicators;

    while (Pieces()[0]->isKinematic && world.time().time() < second + 1) world.StepFrames(1);
    // If the quiet time ran from the first stroke, the fall would come about 0.1 s after the
    // second, well outside the tolerance around 0.3. The loop's limit of one second turns a crate
    // that never falls into a failure instead of a hang.
    EXPECT_NEAR(world.time().time() - second, crate.delayBeforeSlice, 0.05) << "quiet time after the second";
    for (engine::RigidBody* body : Pieces()) {
        EXPECT_FALSE(body->isKinematic);
        EXPECT_NEAR(glm::length(body->velocity()), Obstacle::kFallSpeed, 0.5f);
    }
    EXPECT_TRUE(crate.sliceIndicators.empty());
    for (const auto& marker : markers) {
        EXPECT_FALSE(marker->activeSelf()) << "back in the pool";
        EXPECT_NEAR(marker->transform().localScale().x, pooledScale.x, 1e-4f) << "with its pooled scale";
    }
    EXPECT_EQ(counted, 0) << "counted half a second after the fall";
    // Runs well past the count's delay, so a second raise of the event would show as well.
    world.StepSeconds(1.5);
    EXPECT_EQ(counted, 1);
    EXPECT_NEAR(countedAt - second, crate.delayBeforeSlice + Obstacle::kCountDelay, 0.05);
    Stroke(crate, 0.5f);
    EXPECT_EQ(swordHits, 2) << "fallen pieces take no more strokes";
}

TEST_F(Obstacles, AStrokeWithoutMotionCutsNothing) {
    Obstacle& crate = MakeCrate();
    world.StepFrames(1);
    Sword& sword = MakeSword({-1, 0.5f, 4});
    sword.prevPosition = sword.transform().position();
    // Calls the cut directly, so nothing that the trigger handler checks first can be what stops
    // it.
    crate.SliceBy(sword);
    EXPECT_EQ(Pieces().size(), 1u);
    EXPECT_TRUE(crate.sliceIndicators.empty());
    // An ignored stroke must not start the quiet time either.
    EXPECT_FALSE(crate.delayedSlice);
}

namespace {

struct Barrels : BattleWorld {
    int explosions = 0;
    engine::Subscription countExplosions = hub.OnBarrelExploded.Add([this] { ++explosions; });
    engine::GameObject& blastTemplate = world.CreateObject("Explosion", &templates.transform());

    Barrels() {
        engine::GameObject& sparks = world.CreateObject("Sparks", &blastTemplate.transform());
        auto& effect = sparks.AddComponent<engine::ParticleEffect>();
        // Off at the start, so a playing effect in the test shows that the blast started it.
        effect.playOnAwake = false;
        blastTemplate.AddComponent<Explosion>().particles.emplace_back(effect);
        pooler->pools.push_back(PoolOf(blastTemplate));
        // Comes after the push, so the blast's pool is in the list when the pools are set up.
        pooler->InitializePooler();
    }

    /// A barrel at the origin with a blast radius of 3 units.
    ExplosiveBarrel& MakeBarrel() {
        engine::GameObject& object = world.CreateObject("Barrel");
        object.SetActive(false);
        object.AddComponent<engine::RigidBody>().isKinematic = true;
        auto& trigger = object.AddComponent<engine::CapsuleCollider>();
        trigger.isTrigger = true;
        auto& barrel = object.AddComponent<ExplosiveBarrel>();
        // The expectations follow from these values: 100 health less 30 leaves 70, and a push of
        // (1, 1, 0) times 4 gives a velocity of (4, 4, 0).
        barrel.explosionRadius = 3;
        barrel.damageToEnemies = 30;
        barrel.enemyPushVelocity = 4;
        object.SetActive(true);
        return barrel;
    }

    struct Target {
        EnemyHealth* health;
        Ragdoll* ragdoll;
        engine::RigidBody* bone;
    };
    /// An enemy with one collider on its health object and a one-bone ragdoll.
    Target MakeTarget(glm::vec3 at) {
        engine::GameObject& root = world.CreateObject("Enemy");
        root.SetActive(false);
        root.transform().SetPosition(at);
        root.AddComponent<engine::RigidBody>().isKinematic = true;
        root.AddComponent<engine::SphereCollider>().radius = 0.3f;
        auto& health = root.AddComponent<EnemyHealth>();
        engine::GameObject& character = world.CreateObject("Character", &root.transform());
        auto& animator = character.AddComponent<engine::Animator>(EnemyController());
        engine::GameObject& hips = world.CreateObject("Hips", &character.transform());
        hips.transform().SetLocalPosition({0, 1, 0});
        auto& bone = hips.AddComponent<engine::RigidBody>();
        bone.isKinematic = true;
        auto& boneCollider = hips.AddComponent<engine::SphereCollider>();
        boneCollider.radius = 0.2f;
        // Off while the ragdoll is off, which leaves the sphere on the health object as the
        // enemy's one enabled collider.
        boneCollider.SetEnabled(false);
        auto& ragdoll = root.AddComponent<Ragdoll>();
        ragdoll.animator = animator;
        ragdoll.ragdollBodies.emplace_back(bone);
        ragdoll.ragdollColliders.emplace_back(boneCollider);
        root.SetActive(true);
        return {&health, &ragdoll, &bone};
    }
};

}  // namespace

TEST_F(Barrels, TheBlastThrowsAndLaterHurtsEveryEnemyWithinItsRadiusOnly) {
    struct Spot {
        const char* what;
        glm::vec3 at;
        bool inRange;
        glm::vec3 push;  // expected velocity over enemyPushVelocity
    };
    // Each expected push is the unit direction from the barrel to the enemy's root plus one unit
    // up: (2, 0, 0) gives (1, 0, 0) + (0, 1, 0) = (1, 1, 0). The last enemy is out of reach even
    // with its collider's radius counted, as 3.5 - 0.3 = 3.2 is more than 3.
    const Spot spots[] = {
        {"beside it", {2, 0, 0}, true, {1, 1, 0}},
        {"right above it", {0, 2.5f, 0}, true, {0, 2, 0}},
        {"just beyond the radius", {0, 0, 3.5f}, false, {0, 0, 0}},
    };
    ExplosiveBarrel& barrel = MakeBarrel();
    std::vector<Target> targets;
    for (const Spot& spot : spots) targets.push_back(MakeTarget(spot.at));
    world.StepFrames(2);

    barrel.TryExplode();
    EXPECT_EQ(explosions, 1);
    for (std::size_t i = 0; i < targets.size(); ++i) {
        const Spot& spot = spots[i];
        EXPECT_EQ(targets[i].ragdoll->IsRagdollActive(), spot.inRange) << spot.what;
        EXPECT_EQ(!targets[i].bone->isKinematic, spot.inRange) << spot.what;
        if (spot.inRange) {
            // No step has run since the blast, so gravity has not yet changed the velocity and the
            // tolerance can be tight.
            EXPECT_LT(glm::distance(targets[i].bone->velocity(), spot.push * barrel.enemyPushVelocity), 1e-4f)
                << spot.what;
        }
        EXPECT_FLOAT_EQ(targets[i].health->CurrentHealth, 100) << spot.what << ": hurt only a moment later";
    }
    EXPECT_TRUE(barrel.gameObject().activeSelf());
    world.StepSeconds(0.15);
    for (std::size_t i = 0; i < targets.size(); ++i)
        EXPECT_FLOAT_EQ(targets[i].health->CurrentHealth, spots[i].inRange ? 70 : 100) << spots[i].what;
    EXPECT_FALSE(barrel.gameObject().activeSelf()) << "the barrel is gone in its blast";
    const Explosion* blast = world.FindObjectOfType<Explosion>();
    ASSERT_NE(blast, nullptr);
    EXPECT_LT(glm::distance(blast->transform().position(), glm::vec3(0, 1, 0)), 1e-4f) << "above the barrel";
    EXPECT_TRUE(blast->particles[0]->isPlaying());
}

TEST_F(Barrels, ABarrelTouchedTwiceGoesOffOnce) {
    ExplosiveBarrel& barrel = MakeBarrel();
    Target target = MakeTarget({1.5f, 0, 0});
    world.StepFrames(1);
    Sword& sword = MakeSword({0, 1, 0});
    engine::Collider& blade = *sword.GetComponent<engine::Collider>();
    barrel.OnTriggerEnter(blade);
    // This touch comes before the delayed damage is dealt, and the third one comes after the
    // barrel has gone.
    barrel.OnTriggerEnter(blade);
    world.StepSeconds(0.5);
    barrel.OnTriggerEnter(blade);
    world.StepSeconds(0.5);
    EXPECT_EQ(explosions, 1);
    EXPECT_TRUE(barrel.isExploded);
    // A second blast would have left 40.
    EXPECT_FLOAT_EQ(target.health->CurrentHealth, 70) << "hurt once";
    std::vector<Explosion*> blasts;
    world.FindObjectsOfType(blasts);
    // The template carries an Explosion too, but the search is expected to leave it out and find
    // just the spawned blast.
    EXPECT_EQ(blasts.size(), 1u);
}

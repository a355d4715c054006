// The melee enemy: launching, running to its spot, the strike cycle on its
// trigger, stopping, and the health that a completed cut takes.

#include <gtest/gtest.h>

#include <vector>

#include "platform/render/camera.h"
#include "player/player_health.h"
#include "weapons/battle_world.h"

using namespace game;
using game::testing::BattleWorld;

namespace {

// Sets up a player with camera, body and health, and lets enemies run at it and strike while the
// world is stepped. An enemy is made, given one frame, launched and then told to start; from there
// the tests watch CanMove, the recorded strike times and the player's health. Timing checks place
// a step just before and just after the expected moment. Damage from cuts is tested by raising the
// slicing events by hand, and the last two tests need no player and use a bare world.
struct MeleeEnemy : BattleWorld {
    engine::GameObject& playerRig = world.CreateObject("Player");
    engine::GameObject& view = world.CreateObject("Camera", &playerRig.transform());
    engine::GameObject& playerBody = world.CreateObject("PlayerCollider", &playerRig.transform());
    PlayerHealth& health = playerRig.AddComponent<PlayerHealth>();
    std::vector<double> strikes;  // game time of every landed strike

    MeleeEnemy() {
        view.tag = "MainCamera";
        view.transform().SetLocalPosition({0, 1.6f, 0});
        view.AddComponent<engine::Camera>();
        // Nothing here hands the camera or this body to an enemy; the tags are what mark them.
        playerBody.tag = "Player";
        playerBody.AddComponent<engine::RigidBody>().isKinematic = true;
        auto& box = playerBody.AddComponent<engine::BoxCollider>();
        // The box is 1.8 high and centred at 0.9, so it stands on the ground and reaches from 0 to
        // 1.8.
        box.size = {0.5f, 1.8f, 0.5f};
        box.center = {0, 0.9f, 0};
        // Both are set, so the player starts with all 5 hit points whatever the component held
        // after it was added.
        health.maxHealth = health.currentHealth = 5;
    }

    /// An enemy launched by its waypoint and running, with its strikes recorded.
    Enemy LaunchedEnemy(glm::vec3 position) {
        // The frame comes before the launch so that the enemy has started up. Launch has to
        // precede TryStartRunNAttack, because an enemy that was not launched ignores the start
        // call.
        Enemy enemy = MakeEnemy(position);
        world.StepFrames(1);
        enemy.striking->Launch();
        enemy.striking->TryStartRunNAttack();
        enemy.striking->OnAttack.AddForever([this] { strikes.push_back(world.time().time()); });
        return enemy;
    }
};

}  // namespace

// Half a period of 0.5 s and half a second of swing put the first hit at 1.0 s. The steps end at
// 0.95 s and 1.10 s, on either side of it.
TEST_F(MeleeEnemy, StandingAtItsSpotItLandsTheFirstStrikeOneSecondAfterThePlayerArrives) {
    playerBody.SetActive(false);  // the player is not yet in reach
    Enemy enemy = LaunchedEnemy({0, 0, 6});
    // Placed on its spot directly, so no running time enters the measurement.
    enemy.root->transform().SetPosition(enemy.striking->ComputeTargetPlace());
    world.StepFrames(2);

    playerBody.SetActive(true);
    const double arrival = world.time().time();
    world.StepSeconds(0.95);
    EXPECT_TRUE(strikes.empty()) << "half a period to the swing, half a second to the hit";
    world.StepSeconds(0.15);
    ASSERT_EQ(strikes.size(), 1u);
    EXPECT_NEAR(strikes[0] - arrival, 1.0, 0.05);
    EXPECT_FLOAT_EQ(health.currentHealth, 4.0f) << "the strike took one hit point";
    EXPECT_FALSE(enemy.striking->CanMove()) << "it stands at its spot";

    world.StepSeconds(1.0);
    ASSERT_EQ(strikes.size(), 2u);
    EXPECT_NEAR(strikes[1] - strikes[0], 1.0, 0.05) << "then one strike every period";
}

// The camera stands at z = 0 and looks along +Z, so the spot is at z = 6 and the enemy has about
// 14 units to run in 6 seconds.
TEST_F(MeleeEnemy, RunsToTheSpotSixUnitsInFrontOfTheCameraAndStopsThere) {
    Enemy enemy = LaunchedEnemy({3, 0, 20});
    EXPECT_TRUE(enemy.striking->CanMove());
    EXPECT_NEAR(enemy.root->transform().position().y, 0.0f, 1e-3f) << "snapped onto the ground";
    world.StepSeconds(6.0);
    const glm::vec3 spot = enemy.striking->ComputeTargetPlace();
    EXPECT_NEAR(spot.z, 6.0f, 1e-4f);
    EXPECT_LE(std::abs(spot.x), StrikingEnemy::kSideOffsetRange);
    EXPECT_LT(glm::distance(enemy.root->transform().position(), spot), StrikingEnemy::kStandRadius);
    EXPECT_FALSE(enemy.striking->CanMove()) << "the player in its trigger makes it stand";
    EXPECT_LT(enemy.root->transform().forward().z, -0.9f) << "turned towards the player";
}

TEST_F(MeleeEnemy, ALoneEnemyStrikesWithinItsPeriodThoughTheCameraTurnsToItAtItsSpot) {
    Enemy enemy = LaunchedEnemy({0, 0, 14});
    enemy.striking->targetSideOffset = StrikingEnemy::kSideOffsetRange;  // the spot farthest aside
    // The frame limit ends the loop if the enemy never arrives; the assertion after it then
    // reports that.
    for (int frame = 0; frame < 6 * 60 && enemy.striking->CanMove(); ++frame) world.StepFrames(1);
    ASSERT_FALSE(enemy.striking->CanMove()) << "it stands at its spot";
    // The player's camera follows its target: the spot in front of it swings away from the enemy.
    const glm::vec3 eye = view.transform().position();
    const glm::vec3 aim = enemy.root->transform().position() + glm::vec3(0, 2, 0);
    view.transform().SetRotation(engine::LookRotation(glm::normalize(aim - eye)));
    const std::size_t before = strikes.size();
    // With a period of 1.0 s and a landing delay of 0.5 s this is 1.6 s, enough for one strike
    // wherever in its cycle the enemy was.
    world.StepSeconds(enemy.striking->attackPeriod + StrikingEnemy::kStrikeLandDelay + 0.1);
    EXPECT_GT(strikes.size(), before) << "a strike within a period and its swing";
}

TEST_F(MeleeEnemy, ASwingLandsOnlyIfNeitherThePlayerDiesNorTheEnemyStopsMidSwing) {
    struct Case {
        const char* what;
        // A plain function pointer, which a lambda converts to only without captures; the fixture
        // and the enemy are therefore passed in.
        void (*interrupt)(MeleeEnemy&, BattleWorld::Enemy&);
        bool lands;
    };
    const Case cases[] = {
        {"nothing happens", [](MeleeEnemy&, BattleWorld::Enemy&) {}, true},
        {"player killed", [](MeleeEnemy& self, BattleWorld::Enemy&) { self.hub.OnPlayerKilled.Raise(); },
         false},
        {"enemy stopped", [](MeleeEnemy&, BattleWorld::Enemy& enemy) { enemy.striking->Stop(); }, false},
    };
    for (const Case& c : cases) {
        strikes.clear();
        Enemy enemy = LaunchedEnemy({0, 0, 6});
        enemy.root->transform().SetPosition(enemy.striking->ComputeTargetPlace());
        world.StepSeconds(0.6);  // the swing started at 0.5 s, its hit is due at 1.0 s
        c.interrupt(*this, enemy);
        // Long enough for the hit due at 1.0 s to land if nothing prevented it.
        world.StepSeconds(2.0);
        EXPECT_EQ(!strikes.empty(), c.lands) << c.what;
        // Removed before the next case, so a strike by this enemy cannot be counted there.
        world.Destroy(*enemy.root);
        world.StepFrames(1);
    }
}

// Two separate conditions hold an enemy back: it has not been launched, or it is blocked. The
// start call has no effect under either, and is made again once the block is lifted.
TEST_F(MeleeEnemy, OnlyAnEnemyItsWaypointLaunchedEverRuns) {
    Enemy enemy = MakeEnemy({0, 0, 20});
    world.StepFrames(1);
    enemy.striking->TryStartRunNAttack();  // an arena's early call
    world.StepSeconds(1.0);
    EXPECT_FALSE(enemy.striking->CanMove());
    EXPECT_NEAR(enemy.root->transform().position().z, 20.0f, 1e-4f);

    enemy.striking->isMovementBlocked = true;
    enemy.striking->Launch();
    enemy.striking->TryStartRunNAttack();
    EXPECT_FALSE(enemy.striking->CanMove()) << "blocked until the arena releases it";
    enemy.striking->isMovementBlocked = false;
    enemy.striking->TryStartRunNAttack();
    EXPECT_TRUE(enemy.striking->CanMove());
}

// Tries one health below the damage and one above: 100 is used up and the enemy destroyed, 1500
// leaves 500 and an enemy that has stopped.
TEST_F(MeleeEnemy, ACompletedCutDeals1000Damage) {
    for (float maxHealth : {100.0f, 1500.0f}) {
        Enemy enemy = MakeEnemy({0, 0, 20});
        enemy.health->maxHealth = maxHealth;
        // The component was created with another maximum; running Awake again sets the current
        // health from the new one.
        enemy.health->Awake();  // the template's value, read again
        engine::Handle<engine::GameObject> root(*enemy.root);
        world.StepFrames(1);
        enemy.slicing->OnStartedSlice.Raise();
        enemy.slicing->OnSliced.Raise();
        world.StepFrames(1);
        // Strictly greater, because health that reaches exactly zero counts as defeated.
        const bool survives = maxHealth > 1000;
        EXPECT_EQ(bool(root), survives) << "max health " << maxHealth;
        // Below 1000 the enemy is already destroyed, and its components must not be touched.
        if (survives) {
            EXPECT_FLOAT_EQ(enemy.health->CurrentHealth, maxHealth - 1000);
            EXPECT_FALSE(enemy.striking->CanMove()) << "stopped by the cut";
        }
    }
}

// Runs 3 - 1 = 2, still alive, then 2 - 2 = 0, defeated. The further 5 must neither announce a
// second defeat nor take the health below zero.
TEST(EnemyHealthTest, DefeatIsAnnouncedOnceAndLaterDamageChangesNothing) {
    engine::World world;
    engine::GameObject& object = world.CreateObject("Enemy");
    auto& health = object.AddComponent<EnemyHealth>();
    health.maxHealth = 3;
    health.Awake();
    int defeats = 0;
    engine::Subscription onDefeated = health.OnDefeated.Add([&] { ++defeats; });
    health.TakeDamage(1);
    EXPECT_TRUE(health.IsAlive);
    health.TakeDamage(2);
    EXPECT_FALSE(health.IsAlive) << "zero counts as defeated";
    health.TakeDamage(5);
    EXPECT_EQ(defeats, 1);
    EXPECT_FLOAT_EQ(health.CurrentHealth, 0.0f);
}

TEST(EmodjiHandlerTest, ExactlyOneIconShows) {
    engine::World world;
    engine::GameObject& object = world.CreateObject("Enemy");
    object.SetActive(false);
    auto& icons = object.AddComponent<EmodjiHandler>();
    icons.angry = world.CreateObject("Angry", &object.transform());
    icons.damaged = world.CreateObject("Damaged", &object.transform());
    icons.defeated = world.CreateObject("Defeated", &object.transform());
    object.SetActive(true);
    // Angry comes last, so it has to be switched back on after the other two have replaced it.
    for (Emodji key : {Emodji::Damaged, Emodji::Defeated, Emodji::Angry}) {
        icons.SetEmodji(key);
        EXPECT_EQ(icons.angry->activeSelf(), key == Emodji::Angry);
        EXPECT_EQ(icons.damaged->activeSelf(), key == Emodji::Damaged);
        EXPECT_EQ(icons.defeated->activeSelf(), key == Emodji::Defeated);
    }
}

// The player on its route: walk and jump timings, moving on from passed
// waypoints, the nearest-enemy target and the camera, the steps towards
// enemies, the mid-air hold of shuriken jumps, and a frame without allocation.

#include <vector>

#include "common/heap_calls.h"
#include "enemies/enemy.h"
#include "flow/control_point.h"
#include "platform/render/camera.h"
#include "platform/render/particle_effect.h"
#include "player/player.h"
#include "player/player_hands.h"
#include "player_world.h"

namespace game::testing {
namespace {

// Builds a route and a player for the tests. The order matters: first the waypoints and their
// enemies, then MakePlayer, which hands the route over, then the game start. Tests with several
// cases call ClearRoute at the end of each and build again on the same player object.
struct PlayerOnRoute : PlayerWorld {
    engine::GameObject& playerObject = world.CreateObject("Player");
    engine::GameObject& view = world.CreateObject("Camera", &playerObject.transform());
    engine::GameObject& warpObject = world.CreateObject("Warp", &playerObject.transform());
    engine::GameObject& handsObject = world.CreateObject("Hands");
    PlayerHands& hands = handsObject.AddComponent<PlayerHands>();
    Player* player = nullptr;
    std::vector<ControlPoint*> points;

    PlayerOnRoute() {
        view.AddComponent<engine::Camera>();
        warpObject.AddComponent<engine::ParticleEffect>();
        warpObject.SetActive(false);
    }

    /// A waypoint whose player stands at `at`, facing `yaw` degrees.
    ControlPoint& AddPoint(glm::vec3 at, float yaw = 0,
                           MoveTypeToNextPoint next = MoveTypeToNextPoint::Move) {
        engine::GameObject& object = world.CreateObject("Point" + std::to_string(points.size()));
        auto& point = object.AddComponent<ControlPoint>();
        point.MoveTypeToNextPoint = next;
        // The standing place is a child of its own, set in world space, so the waypoint object
        // stays where it was created and only the stand carries position and facing.
        engine::Transform& stand = world.CreateObject("Stand", &object.transform()).transform();
        stand.SetPositionAndRotation(at, engine::EulerRotation({0, yaw, 0}));
        point.playerPosition = stand;
        // The list only points at the waypoints and its order is the order of the route; the world
        // owns the objects until ClearRoute destroys them.
        points.push_back(&point);
        return point;
    }
    /// A living enemy below `point`, listed after those added before.
    Enemy& AddEnemy(ControlPoint& point, glm::vec3 at) {
        engine::GameObject& object = world.CreateObject("Enemy", &point.transform());
        object.transform().SetPosition(at);
        auto& enemy = object.AddComponent<Enemy>();
        enemy.enemyHealth = object.AddComponent<EnemyHealth>();
        return enemy;
    }
    /// The player over the route built so far, moving at `speed`; its first frame has run.
    /// A player whose scene turns its steps towards enemies on only in rage, unless `stepsToEnemies`.
    Player& MakePlayer(float speed = 6, glm::vec3 at = {0, 0, 0}, bool stepsToEnemies = false) {
        // Inactive while the component is added and filled in, so that it first runs with its
        // speed, references and route in place.
        playerObject.SetActive(false);
        playerObject.transform().SetPosition(at);
        player = &playerObject.AddComponent<Player>();
        player->movementSpeed = speed;
        player->moveToEnemy = stepsToEnemies;
        player->camera = *view.GetComponent<engine::Camera>();
        player->warpEffect = *warpObject.GetComponent<engine::ParticleEffect>();
        player->hands = hands;
        // The route is copied into the player here, so a waypoint added after this call is not
        // part of it.
        for (ControlPoint* point : points) player->controlPoints.emplace_back(point);
        playerObject.SetActive(true);
        world.StepFrames(1);
        return *player;
    }
    glm::vec3 Position() const { return playerObject.transform().position(); }
    float Yaw() const { return playerObject.transform().eulerAngles().y; }
    /// Game seconds from now until the player leaves where it stands (or `limit`).
    double SecondsUntilItMoves(double limit = 3) {
        // Steps frame by frame, so the result is a whole number of frames. A player that stays put
        // yields the limit, plus less than a frame, which callers read as never.
        const glm::vec3 from = Position();
        const double start = Now();
        while (Now() - start < limit && glm::distance(Position(), from) < 1e-4f) world.Step();
        return Now() - start;
    }
    /// Removes the player and the route, and stops a move still under way, for the next case.
    void ClearRoute() {
        // The tween drives the transform of the player object, which outlives the component
        // destroyed next. Left running, it would go on moving the object while the next case
        // begins.
        tweens.Kill(playerObject.transform());
        world.Destroy(*player);
        for (ControlPoint* point : points) world.Destroy(point->gameObject());
        points.clear();
        // Lets the destroyed objects leave the world before the next case adds its own.
        world.StepFrames(1);
    }
    /// Starts the game with the player already standing at the first waypoint.
    void StartAtFirstPoint() {
        hub.OnStartGame.Raise();
        // Meant for a first waypoint at the player's own place, as in the tests below, where both
        // are at the origin. There is no way to walk, so two frames are enough.
        world.StepFrames(2);
    }
};

TEST_F(PlayerOnRoute, ATwelveUnitWalkAtSpeedSixTakesTwoSecondsAndTurnsInTheSecond) {
    AddPoint({0, 0, 12}, 90);
    MakePlayer(6);
    const double start = Now();
    hub.OnStartGame.Raise();
    RunUntil(start + 0.98);
    EXPECT_NEAR(Yaw(), 0, 0.01f) << "no turn in the first second";
    // At an even 6 units per second, 0.98 s make 5.88 units, which is within 0.2 of the halfway
    // mark.
    EXPECT_NEAR(Position().z, 6, 0.2f);
    EXPECT_TRUE(player->IsMoving);
    EXPECT_TRUE(warpObject.activeSelf()) << "the warp effect runs during the walk";
    RunUntil(start + 1.5);
    // The quarter turn fills the last second, from 1 to 2 s, so at 1.5 s it stands at 45 degrees.
    EXPECT_NEAR(Yaw(), 45, 2) << "half turned";
    // 1.87 and 1.93 s bracket the moment 2 - 0.1 = 1.9 s at which IsMoving and the warp effect go
    // off together, ahead of the arrival.
    RunUntil(start + 1.87);
    EXPECT_TRUE(player->IsMoving);
    EXPECT_TRUE(warpObject.activeSelf());
    RunUntil(start + 1.93);
    EXPECT_FALSE(player->IsMoving) << "0.1 s before arrival it no longer counts as moving";
    EXPECT_FALSE(warpObject.activeSelf());
    EXPECT_LT(Position().z, 12 - 1e-3f) << "still on the way";
    RunUntil(start + 2.02);
    EXPECT_NEAR(Position().z, 12, 1e-3f);
    EXPECT_NEAR(Yaw(), 90, 0.01f);
}

TEST_F(PlayerOnRoute, TheSameDistanceAsAJumpTakesTwoAndAHalfSecondsFourUnitsHigh) {
    // The move type belongs to the waypoint being left, so the first one makes this a jump; the
    // second is only its destination.
    AddPoint({0, 0, 0}, 0, MoveTypeToNextPoint::Jump);
    AddPoint({0, 0, 12}, 90);
    MakePlayer(6);
    StartAtFirstPoint();
    const double start = Now();
    hub.OnPointPassed.Raise(*points[0]);
    float highest = 0;
    bool everMoving = false;
    // Looks at each frame of the flight up to 2.45 s, just before landing. The peak lies between
    // the checks, and a short spell of IsMoving would slip past a single sample.
    while (Now() < start + 2.45) {
        world.Step();
        highest = std::max(highest, Position().y);
        everMoving = everMoving || player->IsMoving;
    }
    EXPECT_LT(Position().z, 12 - 1e-3f) << "still in the air";
    RunUntil(start + 2.55);
    EXPECT_NEAR(Position().z, 12, 1e-3f);
    EXPECT_NEAR(highest, Player::kJumpHeight, 0.05f);
    EXPECT_FALSE(everMoving) << "a jump is not walking";
    EXPECT_NEAR(Yaw(), 90, 0.01f);
}

TEST_F(PlayerOnRoute, MovesOnFromTheCurrentWaypointOnlyAndLaterWhenItHadEnemies) {
    struct Case {
        const char* what;
        bool withEnemy;
        bool enemyDefeated;
        bool passOther;  // the next waypoint is reported passed, not the current one
        bool killed;
        double startsAfter;  // game seconds; 3 = never
    };
    // An empty waypoint is left at once. One with an enemy is left after a second, whether or not
    // that enemy is still alive, so the delay depends on the waypoint having enemies at all.
    const Case cases[] = {
        {"empty waypoint", false, false, false, false, 0.02},
        {"waypoint with a living enemy", true, false, false, false, 1.0},
        {"waypoint whose enemy is down", true, true, false, false, 1.0},
        {"another waypoint", false, false, true, false, 3},
        {"player killed", false, false, false, true, 3},
    };
    for (const Case& c : cases) {
        ControlPoint& here = AddPoint({0, 0, 0});
        ControlPoint& next = AddPoint({0, 0, 12});
        if (c.withEnemy) AddEnemy(here, {0, 0, 8});
        MakePlayer(6);
        StartAtFirstPoint();
        if (c.enemyDefeated) here.AllEnemies[0]->EnemyHealth()->TakeDamage(1000);
        hub.IsPlayerKilled = c.killed;
        hub.OnPointPassed.Raise(c.passOther ? next : here);
        // The tolerance covers a few frames. For the cases that must stay, the helper returns its
        // limit of 3 s, matching the 3 in the table.
        EXPECT_NEAR(SecondsUntilItMoves(), c.startsAfter, 0.04) << c.what;
        EXPECT_EQ(player->CurrentControlPointIndex(), c.startsAfter < 3 ? 1 : 0) << c.what;
        // The hub is shared by all the cases, so the flag must be cleared before the next player
        // starts.
        hub.IsPlayerKilled = false;
        ClearRoute();
    }
}

TEST_F(PlayerOnRoute, TargetsTheNearestLivingEnemyFirstListedOnTiesAtMostEveryHalfSecond) {
    ControlPoint& point = AddPoint({0, 0, 0});
    Enemy& left = AddEnemy(point, {-5, 0, 0});
    Enemy& right = AddEnemy(point, {5, 0, 0});
    MakePlayer();
    StartAtFirstPoint();
    // Both are 5 units away. The left one was added first and wins the tie.
    EXPECT_EQ(player->nearestEnemy.Get(), &left) << "equal distances keep the one listed first";

    right.transform().SetPosition({3, 0, 0});
    // From here the right enemy is nearer, 3 units against 5, but the player notices only at its
    // next search.
    const double moved = Now();
    while (player->nearestEnemy.Get() == &left && Now() < moved + 1) world.Step();
    EXPECT_EQ(player->nearestEnemy.Get(), &right);
    // The search timer was already running for a few frames when the enemy moved, so the wait is a
    // little shorter than the full period; the lower bound only rules out a search in each frame.
    EXPECT_GT(Now() - moved, 0.25) << "not searched again at once";
    EXPECT_LE(Now() - moved, player->lookAtEnemyPeriod + 0.02);

    right.EnemyHealth()->TakeDamage(1000);
    // Two frames are far less than the search period, so losing the target must bring the search
    // forward.
    world.StepFrames(2);
    EXPECT_EQ(player->nearestEnemy.Get(), &left) << "a fallen target is dropped and the search runs again";

    // Gives the camera time to finish its turn towards the new target.
    RunFor(3);
    const glm::vec3 aim = left.transform().position() + glm::vec3(0, player->followHeightOffset, 0);
    const glm::vec3 toAim = glm::normalize(aim - view.transform().position());
    // For unit vectors a dot product above 0.999 means less than about 2.6 degrees off. The aim
    // point lies followHeightOffset above the enemy's position.
    EXPECT_GT(glm::dot(view.transform().forward(), toAim), 0.999f) << "the camera looks at the target";
}

TEST_F(PlayerOnRoute, StepsTowardsTheTargetInRageOrOnceOnlyShootingEnemiesAreLeft) {
    struct Case {
        const char* what;
        bool stepsFromStart;  // the scene's `moveToEnemy`; true is the component's default
        // A plain function pointer is enough because the lambdas capture nothing; they get the hub
        // as an argument, since the table cannot reach the test's members from inside them.
        void (*trigger)(Observer&);
        float distance;
        bool movedAfterOneSecond;
        bool movedAfterThree;
    };
    // Rage starts the steps at once, while the shooting-enemies event takes more than a second to
    // do so. A target 5 units away is already inside the 6-unit limit and draws no step. Leaving
    // rage switches the steps off even where the scene had them on.
    const Case cases[] = {
        {"nothing, the default steps", true, [](Observer&) {}, 10, true, true},
        {"nothing, steps off in the scene", false, [](Observer&) {}, 10, false, false},
        {"rage", false, [](Observer& hub) { hub.OnPlayerEnteredRageMode.Raise(); }, 10, true, true},
        {"rage, target close", false, [](Observer& hub) { hub.OnPlayerEnteredRageMode.Raise(); }, 5, false,
         false},
        {"rage over, from the default", true,
         [](Observer& hub) {
             hub.OnPlayerEnteredRageMode.Raise();
             hub.OnPlayerExitedRageMode.Raise();
         },
         10, false, false},
        {"only shooting enemies left", false, [](Observer& hub) { hub.OnShootingEnemiesLeft.Raise(); }, 10,
         false, true},
        {"waypoint cleared meanwhile", false,
         [](Observer& hub) {
             hub.OnShootingEnemiesLeft.Raise();
             hub.OnShootinEnemiesDead.Raise();
         },
         10, false, false},
    };
    for (const Case& c : cases) {
        ControlPoint& point = AddPoint({0, 0, 0});
        Enemy& target = AddEnemy(point, {0, 0, c.distance});
        MakePlayer(6, {0, 0, 0}, c.stepsFromStart);
        StartAtFirstPoint();
        c.trigger(hub);
        // Taken after the trigger and before any further frame, so only movement caused by it is
        // counted.
        const glm::vec3 before = Position();
        RunFor(1);
        EXPECT_EQ(glm::distance(Position(), before) > 1e-3f, c.movedAfterOneSecond) << c.what;
        // Comes on top of the second already run, so this check is made 4 s after the trigger.
        RunFor(3);
        EXPECT_EQ(glm::distance(Position(), before) > 1e-3f, c.movedAfterThree) << c.what;
        const float gap = glm::distance(Position(), target.transform().position());
        if (c.movedAfterThree) {
            // The target is 10 units away in the cases that move, so the player covers 4 units and
            // then stands.
            EXPECT_NEAR(gap, Player::kNoApproachDistance, 0.1f) << c.what << ": stops 6 units off";
        }
        ClearRoute();
    }
}

// Adds a jump that can be held in mid-air, and records when slow motion begins and ends. The tests
// check those times against start, the moment the first waypoint is passed.
struct ShurikenJump : PlayerOnRoute {
    Enemy* enemy = nullptr;
    std::vector<std::pair<const char*, double>> slowMo;  // events with their game time
    engine::Subscription onEntered =
        hub.OnPlayerEnteredSlowMo.Add([this] { slowMo.emplace_back("entered", Now()); });
    engine::Subscription onExited =
        hub.OnPlayerExitedSlowMo.Add([this] { slowMo.emplace_back("exited", Now()); });
    double start = 0;

    /// A 12-unit shuriken jump (moveTime 2 s) into a waypoint with a living enemy, with a 3 s hold.
    void Jump(WeaponType weapon = WeaponType::Shuriken, bool rage = false) {
        AddPoint({0, 0, 0}, 0, MoveTypeToNextPoint::Jump);
        ControlPoint& target = AddPoint({0, 0, 12});
        // Belongs to the waypoint the jump leads to and stands 8 units behind it, so there is
        // someone to aim at during the hold.
        enemy = &AddEnemy(target, {0, 0, 20});
        engine::GameObject& rageObject = world.CreateObject("Rage");
        RageMode& rageMode = rageObject.AddComponent<RageMode>();
        MakePlayer(6);
        player->rageMode = rageMode;
        // The hold is switched on after the player's first frame but before the game start, so it
        // is in place when the jump begins.
        player->slowMoInJump = true;
        player->slowMoInJumpDuration = 3;
        hands.ChangeWeapon(weapon);
        if (rage) {
            // With the full mark at 1, the single update below is enough to bring on the rage
            // before the jump.
            rageMode.FullRage = 1;
            rageMode.UpdateRage();
        }
        StartAtFirstPoint();
        // Read right before the event that starts the jump, so all the times in the tests count
        // from the take-off.
        start = Now();
        hub.OnPointPassed.Raise(*points[0]);
    }
};

TEST_F(ShurikenJump, HoldsInMidAirAtHalfTheWalkTimeForTheHoldsDuration) {
    Jump();
    RunUntil(start + 1.05);
    ASSERT_EQ(slowMo.size(), 1u);
    // The walk would take 12 / 6 = 2 s, so the hold begins after 1 s.
    EXPECT_NEAR(slowMo[0].second - start, 1.0, 0.03);
    EXPECT_TRUE(hub.IsPlayerInSlowMo);
    const glm::vec3 held = Position();
    EXPECT_GT(held.y, 1) << "in the air";
    // The hold runs from 1 to 4 s; this is shortly before its end, and the player must not have
    // drifted since 1.05 s.
    RunUntil(start + 3.9);
    EXPECT_NEAR(glm::distance(Position(), held), 0, 1e-4f) << "the jump stands still";
    EXPECT_EQ(player->nearestEnemy.Get(), enemy) << "aims at once";
    EXPECT_FLOAT_EQ(warpObject.GetComponent<engine::ParticleEffect>()->simulationSpeed,
                    Player::kSlowMoWarpSpeed);
    RunUntil(start + 4.1);
    ASSERT_EQ(slowMo.size(), 2u);
    EXPECT_NEAR(slowMo[1].second - slowMo[0].second, 3.0, 0.03);
    EXPECT_FALSE(hub.IsPlayerInSlowMo);
    // One second in the air, three held and the remaining 1.5 of the 2.5 s jump make 5.5 s, plus a
    // small margin.
    RunUntil(start + 1 + 3 + 1.5 + 0.05);
    EXPECT_NEAR(Position().z, 12, 1e-3f) << "the rest of the jump follows the hold";
}

TEST_F(ShurikenJump, ABarrelEndsTheHoldAtOnceAndOnlyOnce) {
    Jump();
    hub.OnBarrelExploded.Raise();  // before the hold: nothing to end
    RunUntil(start + 1.5);
    ASSERT_EQ(slowMo.size(), 1u);
    hub.OnBarrelExploded.Raise();
    ASSERT_EQ(slowMo.size(), 2u);
    EXPECT_NEAR(slowMo[1].second - start, 1.5, 0.03) << "ended by the explosion";
    hub.OnBarrelExploded.Raise();
    // Well past 4 s, when the hold's own timer would have run out. The jump went on at 1.5 s and
    // needed 1.5 s more, so it has landed long since.
    RunUntil(start + 5);
    EXPECT_EQ(slowMo.size(), 2u) << "neither a later barrel nor the timer ends it again";
    EXPECT_NEAR(Position().z, 12, 1e-3f);
}

TEST_F(ShurikenJump, KatanaOrRageJumpsNeverHold) {
    for (auto [weapon, rage] : {std::pair{WeaponType::Katana, false}, {WeaponType::Shuriken, true}}) {
        // The event list belongs to the test object and would carry entries from one case into the
        // next.
        slowMo.clear();
        Jump(weapon, rage);
        // Just past the 2.5 s of an unbroken jump. A hold would have begun at 1 s and kept the
        // player in the air until now.
        RunUntil(start + 2.55);
        EXPECT_TRUE(slowMo.empty()) << ToString(weapon) << (rage ? " in rage" : "");
        // Not compared for equality: in rage the player walks on from 12 towards the enemy at 20.
        EXPECT_GE(Position().z, 12 - 1e-3f) << "landed (in rage it then steps on towards the enemy)";
        ClearRoute();
    }
}

TEST_F(PlayerOnRoute, AFrameAtAWaypointAllocatesNothing) {
    ControlPoint& point = AddPoint({0, 0, 0});
    AddEnemy(point, {0, 0, 10});
    AddEnemy(point, {3, 0, 12});
    MakePlayer();
    StartAtFirstPoint();
    hub.OnPlayerEnteredRageMode.Raise();  // stepping, searching and turning all run
    // A warm-up of 60 frames, so that one-time allocations of the start do not enter the count.
    world.StepFrames(60);
    // Calls the player's update directly, which keeps the rest of the world's frame out of the
    // count. The result is checked outside the lambda, so the test framework's own allocations
    // stay out too.
    const long heapCalls = engine::testing::HeapCallsDuring([&] {
        for (int i = 0; i < 120; ++i) {
            player->findNearestEnemyTimer = 0;  // a search in every call
            player->CustomUpdate();
        }
    });
    EXPECT_EQ(heapCalls, 0);
}

}  // namespace
}  // namespace game::testing

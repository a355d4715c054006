// The level's route: waypoints releasing and counting their enemies and
// obstacles, the finish with its decorations and its two ways to close the
// level, the arena's one-at-a-time releases, and the Bézier follower.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/observer.h"
#include "core/random.h"
#include "core/update_manager.h"
#include "core/useful_methods.h"
#include "enemies/obstacle.h"
#include "enemies/shooting_enemy.h"
#include "enemies/striking_enemy.h"
#include "flow/arena_controller.h"
#include "flow/bezier_follower.h"
#include "flow/control_point.h"
#include "flow/finish.h"
#include "platform/log/log.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/prefs/memory_preference_store.h"
#include "platform/scene/world.h"
#include "platform/tween/tween_engine.h"
#include "progression/game_constants.h"
#include "progression/player_progress.h"
#include "progression/player_wallet.h"
#include "progression/prefs.h"
#include "services/ad_manager.h"

namespace game::testing {
namespace {

// Builds each piece of the route straight into a world, carries a tagged player body into the
// triggers and checks what follows. Helpers hang enemies and obstacles under a waypoint; a frame
// must then pass before the player enters, so the waypoint can gather them. The hub subscriptions
// write short names into one shared list, which lets a test check the order of events as well as
// their presence. FinishLine adds the tables, reward and trigger that a finish needs, while the
// arena tests reuse the waypoint helpers.
struct Route : ::testing::Test {
    engine::LogCapture log;  // outlives the world, which logs as it closes
    engine::MemoryPreferenceStore store;
    // The scope refers to the store, so it is declared after it, and before the world so that it
    // is still in place while the world closes.
    Prefs::Scope prefs{store};
    engine::World world;
    engine::PhysicsWorld& physics = world.AddSystem<engine::PhysicsWorld>(world);
    engine::TweenEngine& tweens = engine::TweenEngine::Of(world);
    engine::GameObject& managers = world.CreateObject("Managers");
    UpdateManager& updateManager = managers.AddComponent<UpdateManager>();
    UsefulMethods& usefulMethods = managers.AddComponent<UsefulMethods>();
    // Default member initialisers run in declaration order, so the hub must stay above the
    // subscriptions that use it.
    Observer& hub = managers.AddComponent<Observer>();
    // The player's body: what waypoint and finish triggers react to.
    engine::GameObject& playerBody = world.CreateObject("PlayerBody");
    std::vector<std::string> events;  // hub events of the route, in order
    // The subscriptions stand below the events list, so the list exists before a callback can
    // write to it and outlives them on destruction.
    engine::Subscription onStarted =
        hub.OnPointStarted.Add([this](ControlPoint&) { events.push_back("started"); });
    engine::Subscription onPassed =
        hub.OnPointPassed.Add([this](ControlPoint&) { events.push_back("passed"); });
    engine::Subscription onLeft = hub.OnShootingEnemiesLeft.Add([this] { events.push_back("shootersLeft"); });
    engine::Subscription onDead = hub.OnShootinEnemiesDead.Add([this] { events.push_back("allDead"); });
    engine::Subscription onWin = hub.OnWinLevel.Add([this] { events.push_back("win"); });
    engine::Subscription onRate = hub.OnShowRateAppWindow.Add([this] { events.push_back("rateApp"); });

    Route() {
        engine::Log::SetStderrEnabled(false);
        // A fixed seed makes draws from Random the same on every run.
        Random::InitState(11);
        playerBody.tag = ControlPoint::kPlayerTag;
        // Parked well away from the triggers the tests place, so nothing is entered until a test
        // moves the body.
        playerBody.transform().SetPosition({0, 0, -50});
        // Kinematic, so the body stays where a test puts it instead of falling or being pushed.
        playerBody.AddComponent<engine::RigidBody>().isKinematic = true;
        playerBody.AddComponent<engine::BoxCollider>().size = {0.5f, 1.8f, 0.5f};
    }
    ~Route() override { engine::Log::SetStderrEnabled(true); }

    /// A waypoint at `at` with a 2-unit trigger cube and a place for the player.
    ControlPoint& MakePoint(glm::vec3 at) {
        engine::GameObject& object = world.CreateObject("Point");
        object.transform().SetPosition(at);
        object.AddComponent<engine::BoxCollider>().isTrigger = true;
        // Reaches 1 unit to each side of the centre, so waypoints 10 units apart cannot overlap.
        object.GetComponent<engine::BoxCollider>()->size = glm::vec3(2);
        auto& point = object.AddComponent<ControlPoint>();
        point.playerPosition = world.CreateObject("Stand", &object.transform()).transform();
        return point;
    }
    engine::GameObject& Child(ControlPoint& point, const char* name) {
        return world.CreateObject(name, &point.transform());
    }
    StrikingEnemy& AddMelee(ControlPoint& point) {
        engine::GameObject& object = Child(point, "Melee");
        // The object stays inactive until its health is wired, so start-up code that waits for
        // activation finds the reference filled.
        object.SetActive(false);
        auto& health = object.AddComponent<EnemyHealth>();
        auto& melee = object.AddComponent<StrikingEnemy>();
        melee.enemyHealth = health;
        object.SetActive(true);
        return melee;
    }
    ShootingEnemy& AddShooter(ControlPoint& point) {
        engine::GameObject& object = Child(point, "Shooter");
        auto& shooter = object.AddComponent<ShootingEnemy>();
        shooter.enemyHealth = object.AddComponent<EnemyHealth>();
        return shooter;
    }
    Obstacle& AddObstacle(ControlPoint& point) { return Child(point, "Crate").AddComponent<Obstacle>(); }

    /// Carries the player's body into `point`'s trigger and lets physics report it.
    void Enter(const ControlPoint& point) {
        playerBody.transform().SetPosition(point.transform().position());
        // The move is a plain transform change; the frames after it give physics time to notice
        // the overlap and report it.
        world.StepFrames(3);
    }
    // One slice must be enough to kill, because the tests count a single call as a defeat.
    static void Defeat(StrikingEnemy& melee) { melee.EnemyHealth()->TakeDamage(StrikingEnemy::kSliceDamage); }
    // The defeat event is raised by hand after the damage, so its listeners find the health
    // already spent.
    static void Defeat(ShootingEnemy& shooter) {
        shooter.EnemyHealth()->TakeDamage(StrikingEnemy::kSliceDamage);
        shooter.OnDefeated.Raise();
    }
    using Events = std::vector<std::string>;
};

// Four reports are due: two melee enemies, one crate and one shooter. The first brings no event
// because a melee enemy still lives, the second and third bring shootersLeft, and the fourth adds
// allDead and passed.
TEST_F(Route, EnteringReleasesTheMeleeEnemiesAndTheFourthReportPassesTheWaypoint) {
    ControlPoint& point = MakePoint({0, 0, 0});
    StrikingEnemy& first = AddMelee(point);
    StrikingEnemy& second = AddMelee(point);
    ShootingEnemy& shooter = AddShooter(point);
    Obstacle& crate = AddObstacle(point);
    // The waypoint needs a frame to collect its children; before that the enemy count below would
    // not hold.
    world.StepFrames(1);
    EXPECT_EQ(point.AllEnemies.size(), 3u) << "melee and shooting enemies alike";
    EXPECT_FALSE(first.launchedFromControlPoint);

    Enter(point);
    EXPECT_EQ(events, Events{"started"});
    EXPECT_TRUE(first.launchedFromControlPoint && second.launchedFromControlPoint);
    EXPECT_TRUE(first.CanMove() && second.CanMove()) << "launched and running";
    EXPECT_TRUE(point.HasEnemies());

    // Drops the entry event, so the expectations below list only what the defeats cause.
    events.clear();
    Defeat(first);
    EXPECT_EQ(events, Events{}) << "a melee enemy still lives";
    Defeat(second);
    EXPECT_EQ(events, Events{"shootersLeft"});
    // Counts as the third of four reports although no enemy fell, which is why shootersLeft comes
    // again while HasEnemies stays true.
    crate.OnSliced.Raise();
    EXPECT_EQ(events, (Events{"shootersLeft", "shootersLeft"}));
    EXPECT_TRUE(point.HasEnemies()) << "a sliced obstacle is not a defeated enemy";
    Defeat(shooter);
    EXPECT_EQ(events, (Events{"shootersLeft", "shootersLeft", "shootersLeft", "allDead", "passed"}));
    // Larger than the three entries in AllEnemies, because the sliced crate is counted too.
    EXPECT_EQ(point.defeatedEnemiesCount, 4);
    EXPECT_FALSE(point.HasEnemies());
}

TEST_F(Route, AWaypointWithNothingLeftToFightIsPassedTheMomentThePlayerEnters) {
    struct Case {
        const char* what;
        bool withEnemy;
        bool defeatBeforeEntry;
        Events atEntry;
    };
    // A case that sets defeatBeforeEntry must also set withEnemy, since the loop dereferences the
    // enemy pointer, which is null for the empty waypoint.
    const Case cases[] = {
        {"empty", false, false, {"started", "passed"}},
        {"enemy felled before the player came", true, true, {"started", "passed"}},
        {"enemy waiting", true, false, {"started"}},
    };
    float z = 0;
    for (const Case& c : cases) {
        // Each round puts its waypoint 10 units further on, at z 10, 20 and 30, so the player
        // leaves the old trigger behind.
        ControlPoint& point = MakePoint({0, 0, z += 10});
        StrikingEnemy* melee = c.withEnemy ? &AddMelee(point) : nullptr;
        world.StepFrames(1);
        // Clears what the previous round recorded, so each case is judged on its own events.
        events.clear();
        if (c.defeatBeforeEntry) Defeat(*melee);
        EXPECT_EQ(events, Events{}) << c.what << ": nothing happens before the player arrives";
        Enter(point);
        EXPECT_EQ(events, c.atEntry) << c.what;
    }
}

TEST_F(Route, OnlyThePlayersFirstEntryCounts) {
    ControlPoint& point = MakePoint({0, 0, 0});
    world.StepFrames(1);
    engine::GameObject& stranger = world.CreateObject("Stranger");
    auto& strangerBox = stranger.AddComponent<engine::BoxCollider>();
    // Called directly, since the stranger has no rigid body and is never moved into the trigger.
    point.OnTriggerEnter(strangerBox);
    EXPECT_EQ(events, Events{}) << "an untagged collider changes nothing";
    EXPECT_FALSE(point.IsPlayerEntered());

    Enter(point);
    EXPECT_EQ(events, (Events{"started", "passed"}));
    // Plays a second entry without moving the body out and back; the events must not grow.
    point.OnTriggerEnter(*playerBody.GetComponent<engine::BoxCollider>());
    EXPECT_EQ(events, (Events{"started", "passed"})) << "coming back in passes nothing again";
}

// ---- finish ----

struct FinishLine : Route {
    std::shared_ptr<ProgressionData> tables = std::make_shared<ProgressionData>();
    engine::GameObject& finishObject = world.CreateObject("Finish");
    // Null until MakeFinish runs. The world owns the component, so this pointer is valid only
    // until that finish is destroyed.
    Finish* finish = nullptr;

    FinishLine() {
        tables->playerHealthProgression = {{0, 3}};
        tables->damageMultiplierProgression = {{0, 0.5f}};
        tables->moneyBonusProgression = {{0, 5}};
        // One enemy worth 30 coins, there before the level's enemies are cached: the level pays 30 + 5 of
        // bonus.
        world.CreateObject("Enemy").AddComponent<StrikingEnemy>().rewardForKill = 30;
        engine::GameObject& progressObject = world.CreateObject("Progress");
        // Kept inactive until the tables are assigned, so that activation finds them in place.
        progressObject.SetActive(false);
        progressObject.AddComponent<PlayerProgress>().progressionData = tables;
        progressObject.SetActive(true);
        finishObject.transform().SetPosition({0, 0, 20});
        auto& trigger = finishObject.AddComponent<engine::BoxCollider>();
        trigger.isTrigger = true;
        trigger.size = glm::vec3(2);
    }
    Finish& MakeFinish(int decorations) {
        // The finish is filled while its object is inactive, so the list of decorations is
        // complete before it picks one.
        finishObject.SetActive(false);
        finish = &finishObject.AddComponent<Finish>();
        for (int i = 0; i < decorations; ++i)
            finish->_dectorationModels.emplace_back(
                world.CreateObject("Decoration" + std::to_string(i), &finishObject.transform()));
        finishObject.SetActive(true);
        world.StepFrames(1);
        return *finish;
    }
    void Cross() {
        playerBody.transform().SetPosition(finishObject.transform().position());
        world.StepFrames(3);
    }
};

TEST_F(FinishLine, ShowsTheDecorationOfTheStoredLevel) {
    struct Case {
        int decorations;
        int storedLevel;  // -1: nothing stored
        int shown;
    };
    // The stored level is wrapped by the number of decorations: 7 with 5 gives 2, 3 with 3 gives
    // 0, and nothing stored counts as level 0. For -6 with 4 the C++ remainder is -2, so it has to
    // be brought back into range, and 2 is expected.
    for (auto [decorations, storedLevel, shown] : {Case{5, 7, 2}, {5, -1, 0}, {3, 3, 0}, {4, -6, 2}}) {
        // The key has to be deleted, not merely left alone, because the round before stored a 7.
        if (storedLevel == -1)
            store.DeleteKey(GameConstants::PrefsCurrentScene);
        else
            store.SetInt(GameConstants::PrefsCurrentScene, storedLevel);
        // The finish object and its trigger are reused; only the component and the decorations are
        // replaced.
        if (finish) world.Destroy(*finish);
        // Runs from the last child to the first, so a removal cannot shift the indexes still to be
        // visited.
        for (std::size_t i = finishObject.transform().childCount(); i-- > 0;)
            world.Destroy(finishObject.transform().GetChild(i).gameObject());
        // A frame passes so that the removals are done before the next finish is added.
        world.StepFrames(1);
        MakeFinish(decorations);
        EXPECT_EQ(finish->ShownDecoration(), shown) << decorations << " decorations, level " << storedLevel;
        // Checks every model, so a decoration left active beside the right one also fails.
        for (int i = 0; i < decorations; ++i)
            EXPECT_EQ(finish->_dectorationModels[std::size_t(i)]->activeSelf(), i == shown)
                << "decoration " << i << " of " << decorations << ", level " << storedLevel;
    }
}

// No UI level is stored, which makes this the first level. Crossing pays 30 for the enemy plus 5
// of bonus, 35 in all.
TEST_F(FinishLine, TheFirstLevelPaysOnceAndOpensTheRateAppWindowWithoutAnInterstitial) {
    ADManager& ads = world.CreateObject("Ads").AddComponent<ADManager>();
    int interstitials = 0;
    ads.onInterAdShowedOrFailed.AddForever([&] { ++interstitials; });
    MakeFinish(1);
    hub.IsGameLaunched = true;

    Cross();
    EXPECT_EQ(PlayerWallet::GetCurrentMoney(), 35);
    EXPECT_EQ(events, Events{"rateApp"});
    // The body really leaves the trigger and comes back, so physics reports a second entry and the
    // finish itself must refuse to pay again.
    playerBody.transform().SetPosition({0, 0, -50});
    world.StepFrames(3);
    Cross();
    EXPECT_EQ(PlayerWallet::GetCurrentMoney(), 35) << "paid once";
    EXPECT_EQ(events, Events{"rateApp"});
    // Longer than the half-second win delay of later levels, so a win that was wrongly scheduled
    // would have shown by now.
    world.StepSeconds(1);
    EXPECT_EQ(interstitials, 0);
    EXPECT_EQ(events, Events{"rateApp"}) << "the rate-app window ends the level, not the finish";
}

TEST_F(FinishLine, LaterLevelsWinHalfASecondAfterTheInterstitial) {
    // A stored UI level of 2 selects the later-level path, where the finish shows an interstitial
    // and pays nothing itself.
    store.SetInt(GameConstants::PrefsCurrentUILevel, 2);
    ADManager& ads = world.CreateObject("Ads").AddComponent<ADManager>();
    int interstitials = 0;
    ads.onInterAdShowedOrFailed.AddForever([&] { ++interstitials; });
    MakeFinish(1);
    hub.IsGameLaunched = true;
    engine::GameObject& stranger = world.CreateObject("Stranger");
    finish->OnTriggerEnter(stranger.AddComponent<engine::BoxCollider>());
    EXPECT_EQ(interstitials, 0) << "an untagged collider changes nothing";

    Cross();
    // No ad network in this world: the interstitial fails over at once.
    EXPECT_EQ(interstitials, 1);
    // Start of the measured wait. The loop below stops at the first event or after two unscaled
    // seconds, so a win that never comes fails the test instead of hanging it.
    const double over = world.time().unscaledTime();
    EXPECT_EQ(PlayerWallet::GetCurrentMoney(), 0) << "the level-end window pays on later levels";
    while (events.empty() && world.time().unscaledTime() < over + 2) world.Step();
    EXPECT_EQ(events, Events{"win"});
    // The clock was read after the frames of Cross, some of which may already belong to the delay;
    // the tolerance of 0.05 covers them.
    EXPECT_NEAR(world.time().unscaledTime() - over, Finish::kWinDelay, 0.05);
}

// ---- arena ----

TEST_F(Route, AnArenaReleasesOneEnemyAtATimeAndWinsAtTheLastDefeat) {
    ControlPoint& point = MakePoint({0, 0, 0});
    auto& trigger = *point.GetComponent<engine::BoxCollider>();
    // The waypoint starts closed; the arena is expected to enable its trigger when the game
    // starts.
    trigger.SetEnabled(false);
    std::vector<StrikingEnemy*> melee = {&AddMelee(point), &AddMelee(point), &AddMelee(point)};
    auto& arena = world.CreateObject("Arena").AddComponent<ArenaController>();
    arena.controlPointCollider = trigger;
    for (StrikingEnemy* enemy : melee) arena.enemies.emplace_back(enemy);
    world.StepFrames(1);
    // After its first frame the arena holds back every enemy in its list.
    for (StrikingEnemy* enemy : melee) EXPECT_TRUE(enemy->isMovementBlocked);

    hub.OnStartGame.Raise();
    EXPECT_TRUE(trigger.enabled());
    Enter(point);
    std::vector<StrikingEnemy*> released;
    for (int defeat = 1; defeat <= 3; ++defeat) {
        std::vector<StrikingEnemy*> running;
        for (StrikingEnemy* enemy : melee)
            if (enemy->CanMove()) running.push_back(enemy);
        // Fatal on purpose, since the lines below read running[0], which does not exist if nobody
        // was released.
        ASSERT_EQ(running.size(), 1u) << "one at a time, before defeat " << defeat;
        EXPECT_EQ(std::count(released.begin(), released.end(), running[0]), 0) << "each enemy comes once";
        released.push_back(running[0]);
        // Taken off the list before the defeat, so the next round looks only at enemies still to
        // come. The pointer in running is a separate copy and stays usable.
        std::erase(melee, running[0]);
        Defeat(*running[0]);
        // The win count stays 0 after defeats 1 and 2 and becomes 1 at defeat 3, so an early or
        // repeated win fails.
        EXPECT_EQ(std::count(events.begin(), events.end(), "win"), defeat == 3 ? 1 : 0)
            << "defeat " << defeat;
    }
}

TEST_F(Route, AnArenaEnemyKilledBeforeItsTurnNeitherReleasesAnotherNorBringsTheWinEarly) {
    ControlPoint& point = MakePoint({0, 0, 0});
    auto& trigger = *point.GetComponent<engine::BoxCollider>();
    trigger.SetEnabled(false);
    std::vector<StrikingEnemy*> melee = {&AddMelee(point), &AddMelee(point), &AddMelee(point)};
    auto& arena = world.CreateObject("Arena").AddComponent<ArenaController>();
    arena.controlPointCollider = trigger;
    for (StrikingEnemy* enemy : melee) arena.enemies.emplace_back(enemy);
    world.StepFrames(1);
    hub.OnStartGame.Raise();
    Enter(point);
    // Here the list keeps all three enemies throughout, so the dead must be filtered out before
    // asking who can move.
    const auto running = [&] {
        std::vector<StrikingEnemy*> now;
        for (StrikingEnemy* enemy : melee)
            if (enemy->EnemyHealth()->IsAlive && enemy->CanMove()) now.push_back(enemy);
        return now;
    };
    ASSERT_EQ(running().size(), 1u);
    StrikingEnemy* first = running()[0];
    // Three enemies minus the released one leave two, so the search always finds one, and either
    // will do.
    StrikingEnemy* waiting = *std::find_if(melee.begin(), melee.end(), [&](auto* e) { return e != first; });

    Defeat(*waiting);  // a barrel's blast, before its turn
    EXPECT_EQ(running(), std::vector<StrikingEnemy*>{first}) << "the released one still fights alone";
    // The arena must now pass over the enemy that died waiting and release the third; stopping at
    // the dead one would leave nobody to fight.
    Defeat(*first);
    ASSERT_EQ(running().size(), 1u) << "the last one comes";
    EXPECT_EQ(std::count(events.begin(), events.end(), "win"), 0) << "one enemy of the arena still lives";
    // The third death in all, though only the second of a released enemy, so the win has to count
    // every death in the arena.
    Defeat(*running()[0]);
    EXPECT_EQ(std::count(events.begin(), events.end(), "win"), 1) << "won at the last enemy's defeat";
}

// ---- Bézier follower ----

TEST_F(Route, TheBezierFollowerTravelsEachCurveInOneSecondAndGoesOnToTheNext) {
    // Creates the four control points as children in curve order. They are placed at z 5, so a
    // follower that copied their depth would fail the check for z 0.
    auto route = [&](glm::vec3 origin) -> engine::Transform& {
        engine::GameObject& object = world.CreateObject("Route");
        for (glm::vec3 offset : {glm::vec3(0, 0, 5), {1, 2, 5}, {3, 2, 5}, {4, 0, 5}})
            world.CreateObject("P", &object.transform()).transform().SetPosition(origin + offset);
        return object.transform();
    };
    engine::Transform& first = route({0, 0, 0});
    engine::Transform& second = route({10, 10, 0});
    auto& follower = world.CreateObject("Follower").AddComponent<BezierFollower>();
    follower.routes = {first, second};
    world.StepFrames(1);
    // Halfway along the first curve the point is about (2, 1.5): x is 0.375 * 1 + 0.375 * 3 +
    // 0.125 * 4, and y is 0.375 * 2 + 0.375 * 2.
    world.StepSeconds(0.5);
    const glm::vec3 at = follower.transform().position();
    // Uses the follower's own tParam, because whole frames may not land on exactly 0.5; the
    // position can then be compared closely.
    const glm::vec2 expected = BezierFollower::CubicPoint(follower.tParam, {0, 0}, {1, 2}, {3, 2}, {4, 0});
    EXPECT_NEAR(follower.tParam, 0.5f, 0.05f);
    EXPECT_NEAR(at.x, expected.x, 1e-4f);
    EXPECT_NEAR(at.y, expected.y, 1e-4f);
    EXPECT_EQ(at.z, 0.0f) << "the curves lie in the x-y plane";
    // Brings the total to 1.25 seconds, a quarter of the way into the second curve, whose points
    // start at x 10.
    world.StepSeconds(0.75);
    EXPECT_EQ(follower.routeToGo, 1);
    EXPECT_GT(follower.transform().position().x, 9.9f) << "on the second curve";
    // At 2.25 seconds both curves are done, and the index has wrapped from 1 to 0.
    world.StepSeconds(1.0);
    EXPECT_EQ(follower.routeToGo, 0) << "back to the first after the last";
}

}  // namespace
}  // namespace game::testing

// The game-wide event hub: default handlers, flags, guarded win and lose calls.

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "core_world.h"

using namespace game;
using game::testing::CoreWorld;

namespace {

// Raises the game-wide events by hand and checks what their default handlers log, which flags they
// set, and when the guarded win and loss calls get through. Raising the start opens the guard and
// a loss closes it again, so order matters: start first, then an outcome, with delays run by
// stepping the world. A subscription lasts as long as the object that holds it, which is why tests
// keep theirs in locals and the listener keeps its own in a field. Two small components play the
// start button and a subscriber that can be destroyed.
struct EventHub : CoreWorld {};

/// Does what the start button does: hands the handlers subscribed at the press
/// to a delayed call 0.1 s later.
class StartPress : public engine::Component {
    ENGINE_COMPONENT(StartPress)
public:
    void Press() {
        // The mark is taken now and not inside the delayed call; taken there, it would also cover
        // handlers added during the 0.1 s wait.
        const auto mark = Observer::Instance()->OnStartGame.MarkNow();
        UsefulMethods::Instance()->DelayedCall(
            0.1f, [mark] { Observer::Instance()->OnStartGame.RaiseSubscribedBy(mark); });
    }
};

/// Subscribes while alive; its subscription ends with it.
class Listener : public engine::Component {
    ENGINE_COMPONENT(Listener)
public:
    int heard = 0;
    // The handler captures this, so the subscription must not outlast the component; holding it as
    // a member ties the two lifetimes together.
    engine::Subscription onEnemyDefeated;
    // Subscribing waits for Start, so a test has to step the world once before it raises the
    // event.
    void Start() override {
        onEnemyDefeated = Observer::Instance()->OnEnemyDefeated.Add([this] { ++heard; });
    }
};

}  // namespace

TEST_F(EventHub, DefaultHandlersLogTheirLinesAndQuietEventsLogNothing) {
    // A row pairs one raise with the exact text expected, which may differ from the event's name:
    // OnPlayerReanimate logs OnFullPlayerRecovering.
    struct Case {
        std::function<void(Observer&)> raise;
        std::string line;  // empty: the default handler logs nothing
    };
    // The waypoint type lives above this layer; the quiet default handlers never touch it.
    alignas(std::max_align_t) unsigned char pointStorage[64] = {};
    ControlPoint& point = *reinterpret_cast<ControlPoint*>(pointStorage);
    const std::vector<glm::vec3> targets;
    const std::vector<Case> cases = {
        {[](Observer& h) { h.OnStartGame(); }, "OnStartGame"},
        {[](Observer& h) { h.OnLoseLevel(); }, "OnLoseLevel"},
        {[](Observer& h) { h.OnWinLevel(); }, "OnWinLevel"},
        {[](Observer& h) { h.OnLoadNextScene(); }, "OnLoadNextLevel"},
        {[](Observer& h) { h.OnRestartScene(); }, "OnRestart"},
        {[](Observer& h) { h.OnShowRateAppWindow(); }, "OnShowRateAppWindow"},
        {[](Observer& h) { h.OnShowInAppReview(); }, "OnShowInAppReview"},
        {[](Observer& h) { h.ChangeWeapon(WeaponType::Katana); }, "ChangeWeapon to Katana"},
        {[](Observer& h) { h.ChangeWeapon(WeaponType::Shuriken); }, "ChangeWeapon to Shuriken"},
        {[&](Observer& h) { h.OnPointStarted(point); }, ""},
        {[&](Observer& h) { h.OnPointPassed(point); }, ""},
        {[](Observer& h) { h.OnSwordHit(glm::vec3(1, 2, 3)); }, ""},
        {[](Observer& h) { h.OnPlayerDamaged(0.5f); }, ""},
        {[](Observer& h) { h.OnPlayerRecovering(0.5f); }, ""},
        {[](Observer& h) { h.OnPlayerHealed(0.5f); }, ""},
        {[](Observer& h) { h.OnChestKeyReceived(); }, "OnChestKeyReceived"},
        {[](Observer& h) { h.OnChestKeyUsed(); }, "OnChestKeyUsed"},
        {[](Observer& h) { h.OnChestKeyCountChanged(); }, "OnChestKeyCountChanged"},
        {[](Observer& h) { h.OnTreasureChestReceived(150); }, "OnTreasureChestReceived"},
        {[](Observer& h) { h.OnSuperpowerAdded(2); }, ""},
        {[](Observer& h) { h.OnPlayerEnteredRageMode(); }, "OnPlayerEnteredRageMode"},
        {[](Observer& h) { h.OnPlayerExitedRageMode(); }, "OnPlayerExitedRageMode"},
        {[](Observer& h) { h.OnShootingEnemiesLeft(); }, ""},
        {[](Observer& h) { h.OnShootinEnemiesDead(); }, ""},
        {[](Observer& h) { h.OnBarrelExploded(); }, "OnBarrelExploded"},
        {[&](Observer& h) { h.OnShurikenSkill(targets); }, ""},
        {[](Observer& h) { h.HideShurikenSkillButton(); }, ""},
        {[](Observer& h) { h.OnPlayerEnteredSlowMo(); }, "OnPlayerEnteredSlowMo"},
        {[](Observer& h) { h.OnPlayerExitedSlowMo(); }, "OnPlayerExitedSlowMo"},
        {[](Observer& h) { h.OnPlayerKilled(); }, "OnPlayerKilled"},
        {[](Observer& h) { h.OnPlayerReanimate(); }, "OnFullPlayerRecovering"},
        {[](Observer& h) { h.ChangeSwordSkin(SwordSkin::LightSaber); }, "ChangeSwordSkin LightSaber"},
        {[](Observer& h) { h.OnEnemyDefeated(); }, ""},
        {[](Observer& h) { h.OnSwordCrafted(); }, ""},
        {[](Observer& h) { h.OnMoneyChanged(); }, ""},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // Earlier rows leave their lines behind, so the log is emptied first; a count of one then
        // means this event alone.
        log.Clear();
        cases[i].raise(hub);
        if (cases[i].line.empty()) {
            // The streamed message is evaluated only when the check fails, so front() is not
            // reached on an empty list.
            EXPECT_TRUE(log.lines.empty()) << "event " << i << " logged " << log.lines.front().text;
        } else {
            // ASSERT leaves the test on a wrong count; with EXPECT the next line could index an
            // empty list.
            ASSERT_EQ(log.lines.size(), 1u) << cases[i].line;
            EXPECT_EQ(log.lines[0].text, cases[i].line);
            EXPECT_EQ(log.lines[0].type, engine::LogType::Info);
        }
    }
}

TEST_F(EventHub, FlagsAreSetBeforeAnyOtherSubscriberRuns) {
    std::vector<bool> seen;
    // Each handler reads its flag at the moment it is called, so a flag set after the subscribers
    // had run would be recorded with the opposite value.
    auto killed = hub.OnPlayerKilled.Add([&] { seen.push_back(hub.IsPlayerKilled); });
    auto revived = hub.OnPlayerReanimate.Add([&] { seen.push_back(hub.IsPlayerKilled); });
    auto slowIn = hub.OnPlayerEnteredSlowMo.Add([&] { seen.push_back(hub.IsPlayerInSlowMo); });
    auto slowOut = hub.OnPlayerExitedSlowMo.Add([&] { seen.push_back(hub.IsPlayerInSlowMo); });
    auto started = hub.OnStartGame.Add([&] { seen.push_back(hub.IsGameLaunched); });
    EXPECT_FALSE(hub.IsGameLaunched || hub.IsPlayerKilled || hub.IsGamePaused || hub.IsPlayerInSlowMo);
    hub.OnPlayerKilled();
    hub.OnPlayerReanimate();
    hub.OnPlayerEnteredSlowMo();
    hub.OnPlayerExitedSlowMo();
    hub.OnStartGame();
    // Killed then reanimated gives true, false; slow motion in then out gives true, false; the
    // start gives true.
    EXPECT_EQ(seen, (std::vector<bool>{true, false, true, false, true}));
}

TEST_F(EventHub, WinBeforeTheStartDoesNothing) {
    int wins = 0;
    auto onWin = hub.OnWinLevel.Add([&] { ++wins; });
    hub.CallOnWinLevel();
    // A loss is held back before the start too; the empty log shows that neither default handler
    // ran.
    hub.CallOnLoseLevel();
    EXPECT_EQ(wins, 0);
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(EventHub, OneLaunchRaisesAtMostOneOfWinAndLoss) {
    std::vector<std::string> outcomes;
    auto onWin = hub.OnWinLevel.Add([&] { outcomes.push_back("win"); });
    auto onLose = hub.OnLoseLevel.Add([&] { outcomes.push_back("lose"); });
    hub.OnStartGame();
    // The win is due at 0.5 s, but the loss at 0.25 s ends the launch before the steps reach that
    // point.
    hub.CallOnWinLevel(0.5f);
    world.StepSeconds(0.25);
    hub.CallOnLoseLevel();
    EXPECT_FALSE(hub.IsGameLaunched);
    world.StepSeconds(1.0);  // the delayed win comes due and finds the launch over
    EXPECT_EQ(outcomes, (std::vector<std::string>{"lose"}));
    EXPECT_EQ(log.Count("OnWinLevel"), 0);
}

TEST_F(EventHub, DelayedWinWaitsRealTimeEvenWhilePaused) {
    int wins = 0;
    auto onWin = hub.OnWinLevel.Add([&] { ++wins; });
    hub.OnStartGame();
    // Pausing before the first step keeps game time at exactly 0.0 through the whole wait.
    hub.PauseGame();
    EXPECT_TRUE(hub.IsGamePaused);
    EXPECT_EQ(world.time().timeScale(), 0.0f);
    hub.CallOnWinLevel(2.0f);
    // 1.9 s falls short of the 2 s delay; the next 0.2 s brings the total to 2.1 s and passes it.
    world.StepSeconds(1.9);
    EXPECT_EQ(wins, 0);
    world.StepSeconds(0.2);
    EXPECT_EQ(wins, 1);
    EXPECT_EQ(world.time().time(), 0.0);  // game time never moved
    hub.RelaunchGame();
    EXPECT_FALSE(hub.IsGamePaused);
    EXPECT_EQ(world.time().timeScale(), 1.0f);
}

TEST_F(EventHub, DelayedLossWaitsRealTime) {
    int losses = 0;
    auto onLose = hub.OnLoseLevel.Add([&] { ++losses; });
    hub.OnStartGame();
    hub.CallOnLoseLevel(1.0f);
    // The steps total 0.9 s and then 1.1 s, one on either side of the 1 s delay.
    world.StepSeconds(0.9);
    EXPECT_EQ(losses, 0);
    world.StepSeconds(0.2);
    EXPECT_EQ(losses, 1);
}

TEST_F(EventHub, HandlerAddedDuringTheStartDelayIsNotCalledForThatStart) {
    StartPress& button = managers.AddComponent<StartPress>();
    std::vector<std::string> called;
    auto early = hub.OnStartGame.Add([&] { called.push_back("early"); });
    button.Press();
    // The press falls at 0, the late handler at 0.05 s and the raise near 0.1 s, before the steps
    // end at 0.15 s.
    world.StepSeconds(0.05);
    auto late = hub.OnStartGame.Add([&] { called.push_back("late"); });
    EXPECT_FALSE(hub.IsGameLaunched);
    world.StepSeconds(0.1);
    EXPECT_TRUE(hub.IsGameLaunched);
    EXPECT_EQ(called, (std::vector<std::string>{"early"}));
}

TEST_F(EventHub, SubscriptionEndsWhenItsComponentIsDestroyed) {
    engine::GameObject& object = world.CreateObject("Listener");
    Listener& listener = object.AddComponent<Listener>();
    // Runs the listener's Start, which subscribes; without this step heard would stay 0.
    world.Step();
    hub.OnEnemyDefeated();
    EXPECT_EQ(listener.heard, 1);
    world.Destroy(object);
    world.Step();
    hub.OnEnemyDefeated();  // would reach a freed listener if the subscription outlived it
    // The one entry left is the default handler; a subscription that outlived the listener would
    // make it 2.
    EXPECT_EQ(hub.OnEnemyDefeated.Count(), 1u);
}

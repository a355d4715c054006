// The level's analytics over the embedded sink: the design events of a
// level's start, loss and win, the end screen's buttons, the waypoints'
// progression pairs, and the counters stored under the scene's tag.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/observer.h"
#include "flow/control_point.h"
#include "platform/log/log.h"
#include "platform/prefs/preference_store.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"
#include "platform/scene/world.h"
#include "platform/services/json_lines_analytics.h"
#include "platform/services/services.h"
#include "progression/game_constants.h"
#include "progression/prefs.h"
#include "services/analytics_event_sender.h"
#include "services/analytics_initializer.h"

using namespace game;

namespace {

// Drives the sender through the Observer hub and reads back two results: the events in the
// embedded sink and the counters in an in-memory store. The fixture loads the scene in its
// constructor, and a test may load it again with LoadLevel, which replaces the hub and the point
// but leaves the store, the sink and the seen position alone. Tests make the hub calls in game
// order, a start before a win or loss and a restart after it, and compare the events that came
// since the last look. Level events carry this tag in front; the button events do not.
constexpr const char* kTag = "12_Level4";

/// A scene "Level4" at UI level 12 with the hub and the sender; loading it
/// again is a restart (the save and the sink stay).
struct Analytics : ::testing::Test {
    engine::LogCapture log;
    // Declared before the world and so destroyed after it, because the Services system below is
    // handed this store.
    std::unique_ptr<engine::PreferenceStore> save = engine::PreferenceStore::InMemory();
    Prefs::Scope useSave{*save};
    engine::World world;
    engine::Services& services =
        world.AddSystem<engine::Services>(engine::ServiceSettings{}, world.time(), *save);
    // The scene builder sets this and point anew on every load, so a copy taken before LoadLevel
    // belongs to the earlier scene.
    Observer* hub = nullptr;
    ControlPoint* point = nullptr;
    std::size_t seen = 0;  // events already looked at

    Analytics() {
        engine::Log::SetStderrEnabled(false);
        // Stored before the level loads, so that the tag can be put together from it: 12, an
        // underscore, then the scene name gives "12_Level4".
        save->SetInt(GameConstants::PrefsCurrentUILevel, 12);
        world.sceneManager().AddToBuildList("Level4", [this](engine::Scene& scene) {
            engine::GameObject& managers = scene.CreateObject("Managers");
            hub = &managers.AddComponent<Observer>();
            managers.AddComponent<AnalyticsInitializer>();
            managers.AddComponent<AnalyticsEventSender>();
            point = &scene.CreateObject("Point1").AddComponent<ControlPoint>();
            return true;
        });
        LoadLevel();
    }
    ~Analytics() override { engine::Log::SetStderrEnabled(true); }

    void LoadLevel() {
        // ASSERT_TRUE returns from a void function, which a constructor cannot offer, so the load
        // has its own method. A failure during construction keeps the test body from running; a
        // failure in a later call only leaves this method, and the test goes on.
        ASSERT_TRUE(world.sceneManager().LoadNow("Level4"));
        world.StepFrames(1);
    }
    /// The design events sent since the last look.
    std::vector<std::string> NewDesignEvents() {
        std::vector<std::string> ids;
        const auto& events = services.jsonLinesAnalytics()->Events();
        // The position also moves past events of other kinds, so they are not looked at again. A
        // call whose result is dropped just marks everything so far as seen.
        for (; seen < events.size(); ++seen)
            if (events[seen].kind == "design") ids.push_back(events[seen].eventId);
        return ids;
    }
    // The fallback of -1 tells a key that was never written from a stored 0.
    int Stored(const std::string& key) const { return save->GetInt(key, -1); }
    static std::string Tagged(const char* suffix) { return std::string(kTag) + suffix; }
};

using Ids = std::vector<std::string>;

TEST_F(Analytics, TheSceneTagIsTheUiLevelAndTheSceneName) {
    auto* sender = world.FindObjectOfType<AnalyticsEventSender>();
    ASSERT_NE(sender, nullptr);
    EXPECT_EQ(sender->CurrentSceneName, kTag);
}

TEST_F(Analytics, TheFirstEverWinIsAFirstAttemptBeforeItIsPassed) {
    hub->OnStartGame();
    hub->CallOnWinLevel();
    EXPECT_EQ(NewDesignEvents(),
              (Ids{Tagged("SceneStarted"), Tagged("ScenePassedByFirstAttempt"), Tagged("ScenePassed")}));
    // The store starts without counters, so one start and one win leave 1 in each of these four
    // keys.
    EXPECT_EQ(Stored(Tagged("SceneStartedCount")), 1);
    EXPECT_EQ(Stored(Tagged("ScenePassedCount")), 1);
    EXPECT_EQ(Stored(Tagged("SceneStartedPassedAtLeastOnce")), 1);
    EXPECT_EQ(Stored(Tagged("ScenePassedPassedAtLeastOnce")), 1);
    EXPECT_EQ(Stored(Tagged("SceneFailedCount")), -1) << "nothing failed";
}

TEST_F(Analytics, TheFirstWinAfterALossIsNoFirstAttempt) {
    hub->OnStartGame();
    hub->CallOnLoseLevel();
    EXPECT_EQ(NewDesignEvents(), (Ids{Tagged("SceneStarted"), Tagged("SceneFailed")}));
    hub->OnRestartScene();
    EXPECT_EQ(NewDesignEvents(), Ids{"RestartClickedAfterFailed"});
    // The test reloads the level itself. The counters outlive the reload, so the next start makes
    // the count 2, and the stored loss rules out the first-attempt event on the win.
    LoadLevel();
    hub->OnStartGame();
    hub->CallOnWinLevel();
    EXPECT_EQ(NewDesignEvents(), (Ids{Tagged("SceneStarted"), Tagged("ScenePassed")}));
    EXPECT_EQ(Stored(Tagged("SceneStartedCount")), 2);
    EXPECT_EQ(Stored(Tagged("SceneFailedCount")), 1);
    EXPECT_EQ(Stored(Tagged("ScenePassedCount")), 1);
    EXPECT_EQ(Stored("RestartClickedAfterFailedCount"), 1);
}

TEST_F(Analytics, RestartingAfterAWinCountsTheRestartAfterPassedOnly) {
    // Starting from 4 shows that the click adds to the stored number (4 + 1 = 5) and does not
    // begin again at 1.
    save->SetInt("RestartClickedAfterPassedCount", 4);
    hub->OnStartGame();
    hub->CallOnWinLevel();
    NewDesignEvents();
    hub->OnRestartScene();
    EXPECT_EQ(NewDesignEvents(), Ids{"RestartClickedAfterPassed"});
    EXPECT_EQ(Stored("RestartClickedAfterPassedCount"), 5);
    EXPECT_EQ(Stored("RestartClickedAfterFailedCount"), -1);
    LoadLevel();
    // This attempt has neither been won nor lost, so the restart belongs to neither button event.
    hub->OnRestartScene();
    EXPECT_EQ(NewDesignEvents(), Ids{}) << "the reloaded scene starts with clear flags";
    hub->OnLoadNextScene();
    EXPECT_EQ(NewDesignEvents(), Ids{"NextClicked"});
    EXPECT_EQ(Stored("NextClickedCount"), 1);
}

TEST_F(Analytics, AWaypointReportsAProgressionPairByItsRouteIndex) {
    // The index goes into the name as it is, with no shift to counting from one: 0 gives
    // "ControlPointN0" and 3 gives "ControlPointN3".
    point->SetIndexInPath(0);
    hub->OnPointStarted(*point);
    point->SetIndexInPath(3);
    hub->OnPointPassed(*point);
    // Reads the whole sink, not the new part. Exactly two events are expected because the level
    // was loaded but never started.
    const auto& events = services.jsonLinesAnalytics()->Events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, "progression");
    EXPECT_EQ(events[0].status, engine::ProgressionStatus::Start);
    EXPECT_EQ(events[0].level1, kTag);
    EXPECT_EQ(events[0].level2, "ControlPointN0");
    EXPECT_EQ(events[1].status, engine::ProgressionStatus::Complete);
    EXPECT_EQ(events[1].level2, "ControlPointN3");
    EXPECT_EQ(log.Count("analytics: event sent before initialisation; recorded anyway"), 0)
        << "the initializer started the SDK first";
}

}  // namespace

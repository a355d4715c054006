// The tutorial of the shipped first level: its hints show and go as the
// player plays, it is learnt at the first sword hit, and it is never shown
// again once "tutorialPassed" is stored.

#include <gtest/gtest.h>

#include <memory>

#include "app/play_session.h"
#include "core/observer.h"
#include "flow/control_point.h"
#include "platform/log/log.h"
#include "platform/prefs/preference_store.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "progression/game_constants.h"
#include "ui/hand_ui.h"
#include "ui/swipe_hand.h"
#include "ui/tutorial_controller.h"
#include "ui/tutorial_hand.h"

using namespace game;

namespace {

// Runs the real first level in a play session over an in-memory store, and stands in for the
// player by raising the hub's waypoint and sword-hit events. A test writes to `save` first if it
// needs earlier progress, then calls OpenLevel1, which creates the session that the other helpers
// depend on. The checks read which hint objects are active, where they are and how opaque they are
// after a given stretch of world time, and what was stored.
struct Tutorial : ::testing::Test {
    engine::LogCapture log;
    std::unique_ptr<engine::PreferenceStore> save = engine::PreferenceStore::InMemory();
    std::unique_ptr<app::PlaySession> session;

    Tutorial() { engine::Log::SetStderrEnabled(false); }
    ~Tutorial() override {
        // The session is ended by hand while logging to stderr is still off, so its shutdown stays
        // quiet too, and while the store it was given still exists.
        session.reset();
        engine::Log::SetStderrEnabled(true);
    }
    /// The first level on screen, before its start button is pressed.
    void OpenLevel1() {
        app::SessionSettings settings;
        settings.content = BR_CONTENT_DIR;
        session = std::make_unique<app::PlaySession>(*save, settings);
        ASSERT_TRUE(session->ok());
        ASSERT_TRUE(session->WaitForLevel());
        ASSERT_EQ(session->world().activeScene().name(), "Level1");
        session->world().Step();
    }
    template <class T>
    T* Find() {
        // The argument includes inactive objects, which is needed because the hints are looked up
        // while they are hidden.
        return session->world().FindObjectOfType<T>(true);
    }
    void RunFor(double seconds) {
        // The small tolerance in the loop below keeps rounding in the summed frame times from
        // adding one frame too many.
        const double until = session->world().time().time() + seconds;
        while (session->world().time().time() < until - 1e-6) session->world().Step();
    }
    Observer& Hub() { return *Observer::Instance(); }
    // Raises the event with a control point found in the scene; the player does not have to travel
    // there.
    void ReachWaypoint() { Hub().OnPointStarted.Raise(*Find<ControlPoint>()); }
    // Asks about the whole hierarchy, so a hand under a hidden parent counts as hidden.
    bool HandShown() { return Find<TutorialHand>()->gameObject().activeInHierarchy(); }
};

TEST_F(Tutorial, TheHintHandShowsAtWaypointsUntilTheFirstHitWhichPassesTheTutorial) {
    OpenLevel1();
    ASSERT_NE(Find<TutorialHand>(), nullptr);
    EXPECT_FALSE(HandShown()) << "hidden until a waypoint is reached";
    ReachWaypoint();
    EXPECT_TRUE(HandShown());
    EXPECT_TRUE(Find<SwipeHand>()->gameObject().activeInHierarchy());
    EXPECT_EQ(save->GetInt(GameConstants::PrefsIsTutorialPassed, 0), 0);

    Hub().OnSwordHit.Raise(glm::vec3(0, 1, 5));
    EXPECT_FALSE(HandShown());
    EXPECT_FALSE(Find<SwipeHand>()->gameObject().activeInHierarchy()) << "the swipe hint is done too";
    EXPECT_EQ(save->GetInt(GameConstants::PrefsIsTutorialPassed, 0), 1);
    ReachWaypoint();
    EXPECT_FALSE(HandShown()) << "never again in this scene";
}

TEST_F(Tutorial, AHitBeforeTheFirstWaypointMeansTheHandIsNeverShown) {
    OpenLevel1();
    Hub().OnSwordHit.Raise(glm::vec3(0, 1, 5));
    for (int waypoint = 0; waypoint < 3; ++waypoint) {
        ReachWaypoint();
        EXPECT_FALSE(HandShown()) << "waypoint " << waypoint;
    }
}

TEST_F(Tutorial, OncePassedTheLevelShowsNoneOfIt) {
    save->SetInt(GameConstants::PrefsIsTutorialPassed, 1);
    OpenLevel1();
    TutorialController* tutorial = Find<TutorialController>();
    ASSERT_NE(tutorial, nullptr);
    // The controller still exists in the scene but is switched off, which is why it can be found
    // and yet is not active.
    EXPECT_FALSE(tutorial->gameObject().activeInHierarchy());
    ReachWaypoint();
    EXPECT_FALSE(HandShown());
    // Half a second in is when the swipe hint would be halfway along its path on a first play, so
    // its absence here means something.
    RunFor(0.5);
    EXPECT_FALSE(Find<SwipeHand>()->Showing());
}

TEST_F(Tutorial, TheSwipeHintSlidesForHalfItsPeriodAndIsGoneForTheOtherHalf) {
    OpenLevel1();
    SwipeHand& hint = *Find<SwipeHand>();
    // The times below assume this period: shown from 0 to 1 s, gone from 1 to 2 s, then the same
    // again, so 2.5 s matches 0.5 s.
    ASSERT_EQ(hint.period, 2);
    const glm::vec2 from = hint.start->position(), to = hint.end->position();
    struct Case {
        double at;
        bool showing;
        float along;  // share of the way from start to end, when showing
    };
    double elapsed = 0;
    for (auto [at, showing, along] :
         {Case{0.5, true, 0.5f}, {0.98, true, 0.98f}, {1.5, false, 0}, {2.5, true, 0.5f}, {3.5, false, 0}}) {
        // The case times count from the opening of the level, so only the difference is run: 0.98
        // after 0.5 means 0.48 s more.
        RunFor(at - elapsed);
        elapsed = at;
        EXPECT_EQ(hint.Showing(), showing) << at << " s";
        if (!showing) continue;
        const glm::vec2 expected = from + (to - from) * along;
        // Time moves in whole frames, so the hand may be off by 5% of the path.
        EXPECT_NEAR(glm::distance(hint.handContainer->position(), expected), 0,
                    0.05f * glm::distance(from, to))
            << at << " s";
    }
}

TEST_F(Tutorial, TheMarkerFadesOutAndInEverySecond) {
    OpenLevel1();
    const engine::Graphic& marker = *Find<HandUI>()->GetComponent<engine::Graphic>();
    struct Case {
        double at;
        float alpha;
    };
    double elapsed = 0;
    // The alpha falls evenly from 1 to 0 in the first second and climbs back in the next, so 0.5 s
    // and 1.5 s both give 0.5. At that rate the tolerance of 0.06 allows about 0.06 s of frame
    // error.
    for (auto [at, alpha] : {Case{0.5, 0.5f}, {1.0, 0}, {1.5, 0.5f}, {2.0, 1}, {3.0, 0}}) {
        RunFor(at - elapsed);
        elapsed = at;
        EXPECT_NEAR(marker.alpha(), alpha, 0.06f) << at << " s";
    }
}

}  // namespace

// The start button, the game-over panel and the rate-app window, driven as a
// player drives them: clicks and star toggles.

#include <gtest/gtest.h>

#include "core/observer.h"
#include "core/useful_methods.h"
#include "platform/log/log.h"
#include "platform/prefs/preference_store.h"
#include "platform/scene/world.h"
#include "platform/services/services.h"
#include "platform/services/url_opener.h"
#include "platform/ui/button.h"
#include "platform/ui/toggle.h"
#include "progression/game_constants.h"
#include "progression/prefs.h"
#include "ui/rate_app_window.h"
#include "ui/start_button.h"
#include "ui/win_panel.h"

using namespace game;

namespace {

engine::ServiceSettings StoreSettings(engine::ReviewSettings::FailAt reviewFailsAt = {}) {
    engine::ServiceSettings settings;
    // This id is what appears at the end of the store address expected in the rating test.
    settings.app.packageId = "com.example.bladeroute";
    settings.review.failAt = reviewFailsAt;
    return settings;
}

/// A level's managers and services over an in-memory save, with the outcome events counted.
struct ScreenWorld {
    engine::LogCapture log;
    std::unique_ptr<engine::PreferenceStore> save = engine::PreferenceStore::InMemory();
    Prefs::Scope useSave{*save};
    engine::ServiceSettings settings;
    std::unique_ptr<engine::World> world = std::make_unique<engine::World>();
    // Bound in the constructor's list, but initialised in the order of declaration: after `save`,
    // `settings` and `world`, which it needs, and before the managers are created.
    engine::Services& services;
    engine::GameObject& managers = world->CreateObject("Managers");
    Observer& hub = managers.AddComponent<Observer>();
    UsefulMethods& delays = managers.AddComponent<UsefulMethods>();
    int wins = 0, loads = 0, restarts = 0;
    engine::Subscription onWin = hub.OnWinLevel.Add([this] { ++wins; });
    engine::Subscription onLoad = hub.OnLoadNextScene.Add([this] { ++loads; });
    engine::Subscription onRestart = hub.OnRestartScene.Add([this] { ++restarts; });

    explicit ScreenWorld(engine::ServiceSettings serviceSettings = StoreSettings())
        : settings(std::move(serviceSettings)),
          services(world->AddSystem<engine::Services>(settings, world->time(), *save)) {
        engine::Log::SetStderrEnabled(false);
    }
    ~ScreenWorld() {
        // The world is taken down here, ahead of the other members, so that `save` is still alive
        // and whatever is logged on the way stays off stderr. The references above are dead from
        // this point.
        world.reset();
        engine::Log::SetStderrEnabled(true);
    }

    engine::GameObject& ButtonObject(const char* name, engine::Transform* parent = nullptr) {
        engine::GameObject& object = world->CreateObject(name, parent);
        object.AddComponent<engine::Button>();
        return object;
    }
    // The hub lets a win or a loss through only in a launched game, so tests call this before
    // either.
    void Launch() { hub.OnStartGame(); }
};

// Inheriting `ScreenWorld` lets the tests use its members directly and pass `*this` to the
// helpers. The review test makes plain `ScreenWorld` objects instead, as it needs one for each
// case.
struct Screens : ::testing::Test, ScreenWorld {};

TEST_F(Screens, StartButtonHidesAndStartsTheLevelOnceATenthOfASecondLater) {
    engine::GameObject& object = ButtonObject("Start");
    object.AddComponent<StartButton>();
    // One frame lets the button's component start up before it is clicked.
    world->StepFrames(1);
    int starts = 0;
    engine::Subscription early = hub.OnStartGame.Add([&] { ++starts; });
    object.GetComponent<engine::Button>()->OnPointerClick();
    EXPECT_FALSE(object.activeSelf());
    // Adds 100 so that a wrong call cannot be mistaken for the right one: `starts` would become
    // 101 instead of 1. Only the handlers present when the button was pressed are run.
    engine::Subscription late = hub.OnStartGame.Add([&] { starts += 100; });  // not held at the press
    world->StepFrames(5);                                                     // 0.083 s
    EXPECT_EQ(starts, 0);
    world->StepFrames(1);  // 0.1 s
    EXPECT_EQ(starts, 1);
    EXPECT_TRUE(hub.IsGameLaunched);
    // A further second shows that the delayed start does not repeat.
    world->StepSeconds(1.0);
    EXPECT_EQ(starts, 1);
}

struct Panel {
    engine::GameObject* root;
    engine::GameObject *win, *lose, *next, *restart;
    WinPanel* panel;
};

Panel MakePanel(ScreenWorld& screens) {
    Panel made{};
    made.root = &screens.world->CreateObject("WinPanel");
    auto& parent = made.root->transform();
    made.win = &screens.world->CreateObject("WinBanner", &parent);
    made.lose = &screens.world->CreateObject("LoseBanner", &parent);
    made.next = &screens.ButtonObject("Next", &parent);
    made.restart = &screens.ButtonObject("Restart", &parent);
    made.panel = &made.root->AddComponent<WinPanel>();
    made.panel->winBanner = *made.win;
    made.panel->loseBanner = *made.lose;
    made.panel->nextBtn = *made.next;
    made.panel->restartBtn = *made.restart;
    // The frame gives the panel its start-up, after which its root is hidden. It must go on
    // hearing the hub in that state, because the outcome is what opens it.
    screens.world->StepFrames(1);
    return made;
}

TEST_F(Screens, WinPanelAfterAWinOffersNextOnce) {
    Panel panel = MakePanel(*this);
    EXPECT_FALSE(panel.root->activeSelf());
    Launch();
    // The panel opens within the call, so it is checked without stepping a frame. A win is rated 3
    // and a loss, in the next test, 1.
    hub.CallOnWinLevel();
    EXPECT_TRUE(panel.root->activeSelf());
    EXPECT_TRUE(panel.win->activeSelf());
    EXPECT_FALSE(panel.lose->activeSelf());
    EXPECT_EQ(panel.panel->rating, 3);
    panel.next->GetComponent<engine::Button>()->OnPointerClick();
    // The next scene is asked for inside the click, and the panel closes with it.
    EXPECT_EQ(loads, 1);
    EXPECT_FALSE(panel.root->activeSelf());
}

TEST_F(Screens, WinPanelAfterALossRestartsInTheSameFrameWithoutNext) {
    Panel panel = MakePanel(*this);
    Launch();
    hub.CallOnLoseLevel();
    EXPECT_TRUE(panel.lose->activeSelf());
    // After a loss the only way on is to restart, so the button for the next level is hidden.
    EXPECT_FALSE(panel.next->activeSelf());
    EXPECT_EQ(panel.panel->rating, 1);
    panel.restart->GetComponent<engine::Button>()->OnPointerClick();
    EXPECT_EQ(restarts, 1);  // not held back by the interstitial
    EXPECT_EQ(loads, 0);
    EXPECT_FALSE(panel.root->activeSelf());
}

struct Stars {
    RateAppWindow* window;
    engine::GameObject* container;
    std::vector<engine::Toggle*> toggles;
};

Stars MakeRateWindow(ScreenWorld& screens) {
    Stars made{};
    engine::GameObject& root = screens.world->CreateObject("RateApp");
    made.container = &screens.world->CreateObject("Container", &root.transform());
    made.container->SetActive(false);
    made.window = &root.AddComponent<RateAppWindow>();
    made.window->container = *made.container;
    for (int i = 0; i < 5; ++i) {
        engine::Toggle& star =
            screens.world->CreateObject("Star", &root.transform()).AddComponent<engine::Toggle>();
        // Switched off silently, since a star that reports a change counts as the player's rating.
        // The tests press stars with `SetIsOn`, which does report.
        star.SetIsOnWithoutNotify(false);
        made.toggles.push_back(&star);
        // The order in this list is the rating: index 0 is one star and index 4 is five.
        made.window->stars.push_back(star);
    }
    screens.world->StepFrames(1);
    return made;
}

TEST_F(Screens, RatingThreeStarsLightsThemOpensTheStorePageAndWinsHalfASecondLater) {
    Stars rate = MakeRateWindow(*this);
    Launch();
    rate.window->TryEnableWindow();
    EXPECT_TRUE(rate.container->activeSelf());
    // Index 2 is the third star. Lighting the two before it must not count as further ratings,
    // which is why exactly one address is expected to be opened.
    rate.toggles[2]->SetIsOn(true);
    const std::vector<bool> lit = {rate.toggles[0]->isOn(), rate.toggles[1]->isOn(), rate.toggles[2]->isOn(),
                                   rate.toggles[3]->isOn(), rate.toggles[4]->isOn()};
    EXPECT_EQ(lit, (std::vector<bool>{true, true, true, false, false}));
    ASSERT_NE(services.loggingUrls(), nullptr);
    EXPECT_EQ(services.loggingUrls()->Opened(),
              (std::vector<std::string>{"market://details?id=com.example.bladeroute"}));
    EXPECT_EQ(save->GetInt(GameConstants::PrefsIsPlayerRatedApp, 0), 1);
    EXPECT_FALSE(rate.container->activeSelf());
    // 0.45 s and then 0.55 s lie on either side of the half second.
    world->StepSeconds(0.45);
    EXPECT_EQ(wins, 0);
    world->StepSeconds(0.1);
    EXPECT_EQ(wins, 1);
}

TEST_F(Screens, ARatedPlayerSeesNoWindowAndTheLevelIsWonHalfASecondLater) {
    Stars rate = MakeRateWindow(*this);
    // Stored after the window was built and had its first frame, so the window has to look the
    // flag up when it is asked to open.
    save->SetInt(GameConstants::PrefsIsPlayerRatedApp, 1);
    Launch();
    rate.window->TryEnableWindow();
    EXPECT_FALSE(rate.container->activeSelf());
    world->StepSeconds(0.55);
    EXPECT_EQ(wins, 1);
}

// The first level's finish: the level is won behind the review sheet, and a
// failing review step is logged by its code's name while the game goes on.
struct ReviewCase {
    engine::ReviewSettings::FailAt failAt;
    const char* expectedLine;  // empty: nothing logged
};

TEST(RateAppReview, RunsBehindTheWinAndLogsAFailingStep) {
    using FailAt = engine::ReviewSettings::FailAt;
    for (const ReviewCase& review :
         {ReviewCase{FailAt::Nowhere, ""},
          {FailAt::Request, "RequestFlowOperation Exception : ServiceUnavailable"},
          {FailAt::Launch, "LaunchFlowOperation Exception : ServiceUnavailable"}}) {
        // Each case has its own world and log, both gone at the end of the pass, so the counts
        // below never mix.
        ScreenWorld screens(StoreSettings(review.failAt));
        // The returned pointers are not needed, as the world owns the window.
        MakeRateWindow(screens);
        screens.Launch();
        // Raised through the hub rather than by calling `TryEnableWindow`, because this event is
        // what leads to the review.
        screens.hub.OnShowRateAppWindow();
        screens.world->StepSeconds(2.0);
        EXPECT_EQ(screens.wins, 1) << review.expectedLine;
        // The fragment is common to both failure lines, so a message from the wrong step is
        // counted too and cannot pass unseen.
        const int failures = screens.log.CountContaining("FlowOperation Exception", engine::LogType::Error);
        // An empty string begins with its terminating zero, so this is false for the case that
        // expects no line.
        if (*review.expectedLine) {
            EXPECT_EQ(screens.log.Count(review.expectedLine), 1);
            EXPECT_EQ(failures, 1);
        } else {
            EXPECT_EQ(failures, 0);
        }
    }
}

}  // namespace

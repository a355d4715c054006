// The developer window of the shipped level canvas: only a quick run of taps
// on its hidden button opens it, and each of its buttons reaches the service
// or hub event it stands for. The remote logger comes from the start-up scene.

#include <gtest/gtest.h>

#include <memory>

#include "app/play_session.h"
#include "core/observer.h"
#include "platform/log/log.h"
#include "platform/prefs/preference_store.h"
#include "platform/scene/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "progression/game_constants.h"
#include "progression/prefs.h"
#include "services/remote_logger.h"
#include "ui/develop_window.h"

using namespace game;

namespace {

// The tests run a whole play session on the shipped content and press the window's real buttons,
// so the wiring in the content is tested along with the code. The constructor starts the session
// on an in-memory store, waits for the level, steps one frame and looks the window up. The tests
// then tap the hidden button, directly or through Open, and read the effect from the store, the
// captured log, the hub or the window's objects. The session works on the store it was given, so
// the destructor ends it while the store and the log capture are still alive.
struct DevelopWindowOnALevel : ::testing::Test {
    engine::LogCapture log;
    std::unique_ptr<engine::PreferenceStore> save = engine::PreferenceStore::InMemory();
    std::unique_ptr<app::PlaySession> session;
    DevelopWindow* window = nullptr;

    DevelopWindowOnALevel() {
        // This switch is global to the process, so the destructor turns it back on for the tests
        // that follow.
        engine::Log::SetStderrEnabled(false);
        app::SessionSettings settings;
        settings.content = BR_CONTENT_DIR;
        session = std::make_unique<app::PlaySession>(*save, settings);
        EXPECT_TRUE(session->ok());
        EXPECT_TRUE(session->WaitForLevel());
        world().Step();
        window = world().FindObjectOfType<DevelopWindow>(true);
    }
    ~DevelopWindowOnALevel() override {
        session.reset();
        engine::Log::SetStderrEnabled(true);
    }

    engine::World& world() { return session->world(); }
    bool IsOpen() const { return window->container->activeSelf(); }
    /// `count` taps on the hidden button, `gap` real seconds apart.
    void Tap(int count, double gap) {
        for (int i = 0; i < count; ++i) {
            // The gap comes before each tap but the first, so nothing is waited after the last
            // one: five taps at 0.9 s span 3.6 s.
            if (i > 0) world().StepSeconds(gap);
            window->enableWindowButton->OnPointerClick();
        }
    }
    void Open() {
        // One tap beyond the threshold, at a gap well inside what keeps a run of taps going.
        Tap(DevelopWindow::kOpeningThreshold + 1, 0.1);
        ASSERT_TRUE(IsOpen());
    }
    engine::GameObject& LoggerButton() const { return window->remoteLoggerButton->gameObject(); }
    std::string LoggerLabel() const {
        return LoggerButton().GetComponentInChildren<engine::Text>(true)->text;
    }
    engine::Color LoggerColor() const { return LoggerButton().GetComponent<engine::Image>()->color; }
};

}  // namespace

TEST_F(DevelopWindowOnALevel, OnlyAQuickRunOfTapsOpensIt) {
    ASSERT_NE(window, nullptr) << "the level canvas carries the window";
    ASSERT_TRUE(window->container && window->enableWindowButton) << "the template wires its parts";
    EXPECT_FALSE(IsOpen()) << "closed as the level starts";
    struct Case {
        int taps;
        double gap;  // real seconds between taps
        bool opens;
    };
    // The limit applies to the gap between two taps, not to the whole run: five taps at 0.9 s take
    // 3.6 s and still open the window, while a gap of 1.0 s already breaks the run. Twelve taps at
    // 1.5 s show that more taps do not make up for slow ones.
    for (auto [taps, gap, opens] :
         {Case{5, 0.1, true}, {5, 0.9, true}, {4, 0.1, false}, {5, 1.0, false}, {12, 1.5, false}}) {
        Tap(taps, gap);
        EXPECT_EQ(IsOpen(), opens) << taps << " taps " << gap << " s apart";
        window->Close();
        // The wait is longer than the one-second limit. Without it, taps left from one case would
        // count towards the next.
        world().StepSeconds(1.1);  // the count starts afresh
        EXPECT_EQ(window->enableWindowProgress, 0);
    }
}

TEST_F(DevelopWindowOnALevel, ReopeningAfterCloseNeedsAFullNewRun) {
    Open();
    window->closeButton->OnPointerClick();
    EXPECT_FALSE(IsOpen());
    world().StepSeconds(1.1);
    Tap(1, 0);
    EXPECT_FALSE(IsOpen()) << "one tap after the reset";
    // The first of these taps follows the single tap above with no time between, so both calls
    // form one run of threshold + 1 taps.
    Tap(DevelopWindow::kOpeningThreshold, 0.2);
    EXPECT_TRUE(IsOpen());
    Tap(1, 0.2);
    EXPECT_TRUE(IsOpen()) << "further taps keep it open";
}

TEST_F(DevelopWindowOnALevel, TheLoggerButtonShowsTheLoggersStateAndSwitchesIt) {
    RemoteLogger* logger = RemoteLogger::Instance();
    ASSERT_NE(logger, nullptr) << "kept from the start-up scene";
    ASSERT_FALSE(RemoteLogger::IsLoggerEnabled());
    // Enabling the logger while the window is closed shows that the label is taken from the
    // logger's state on opening, not only after a press of the button.
    logger->EnableLogger();  // changed elsewhere before the window opens
    Open();
    EXPECT_EQ(LoggerLabel(), "Remote Logger is ON");
    EXPECT_EQ(LoggerColor(), engine::Color(0, 1, 0, 1));

    window->remoteLoggerButton->OnPointerClick();
    EXPECT_EQ(save->GetInt(GameConstants::PrefsRemoteLogger), 0);
    EXPECT_EQ(log.Count("Remote Logger - Disabled"), 1);
    EXPECT_EQ(LoggerLabel(), "Remote Logger is OFF");
    EXPECT_EQ(LoggerColor(), engine::Color(1, 0, 0, 1));

    window->remoteLoggerButton->OnPointerClick();
    EXPECT_EQ(save->GetInt(GameConstants::PrefsRemoteLogger), 1);
    // Two in total: one from the direct EnableLogger call at the start and one from this second
    // press.
    EXPECT_EQ(log.Count("Remote Logger - Enabled"), 2);
    EXPECT_EQ(LoggerLabel(), "Remote Logger is ON");
}

TEST_F(DevelopWindowOnALevel, TheOtherButtonsReachTheAdDebuggerTheReviewRequestAndTheChestKeys) {
    Observer* hub = session->hub();
    ASSERT_NE(hub, nullptr);
    int reviews = 0;
    engine::Subscription onReview = hub->OnShowInAppReview.Add([&] { ++reviews; });
    Open();

    window->mediationDebuggerButton->OnPointerClick();
    EXPECT_TRUE(log.Contains("ad debugger:")) << "the embedded network's debugger reports its units";
    window->appReviewButton->OnPointerClick();
    EXPECT_EQ(reviews, 1);

    // The starting count is read, not assumed. With 0 keys the steps give 1, 0, 0, as the second
    // removal stops at zero; with 3 they give 4, 3, 2.
    const int keys = save->GetInt(GameConstants::PrefsChestKeys);
    window->addKey->OnPointerClick();
    EXPECT_EQ(save->GetInt(GameConstants::PrefsChestKeys), keys + 1) << "the chest-key store counts it";
    window->removeKey->OnPointerClick();
    window->removeKey->OnPointerClick();
    EXPECT_EQ(save->GetInt(GameConstants::PrefsChestKeys), std::max(0, keys - 1));
}

// The real window on an X server, played with real input: xdotool clicks the
// start button and drags the mouse across an enemy; the X server hands SDL the
// press, the motions and the release, and the game cuts the enemy and goes on.
// Run through xvfb-run (see CMakeLists.txt); without a display the test fails.

#include <fmt/core.h>
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

#include "app/game_view.h"
#include "app/play_session.h"
#include "app/window_loop.h"
#include "common/game_in_window.h"
#include "core/observer.h"
#include "enemies/striking_enemy.h"
#include "platform/log/log.h"
#include "platform/prefs/memory_preference_store.h"
#include "platform/render/camera.h"
#include "platform/slicer/slicer_system.h"
#include "platform/ui/rect_transform.h"
#include "ui/start_button.h"

namespace {

using Clock = std::chrono::steady_clock;

/// An xdotool command line run beside the frames, as a person's hand would be.
class Hand {
public:
    void Do(const std::string& arguments) {
        Wait();
        done_ = false;
        thread_ = std::thread([this, command = "xdotool " + arguments] {
            status_ = std::system(command.c_str());
            done_ = true;
        });
    }
    bool done() const { return done_; }
    int status() const { return status_; }
    void Wait() {
        if (thread_.joinable()) thread_.join();
    }
    ~Hand() { Wait(); }

private:
    std::thread thread_;
    std::atomic<bool> done_{true};
    std::atomic<int> status_{0};
};

struct LiveWindow : ::testing::Test, engine::testing::GameInWindow {
    std::unique_ptr<app::WindowLoop> loop;
    std::string title = fmt::format("Blade Route live test {}", getpid());
    Hand hand;

    void SetUp() override {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run through xvfb-run: this test needs an X server";
        engine::WindowSettings window;
        window.title = title;
        ASSERT_NO_FATAL_FAILURE(Open(window));
        app::WindowLoopSettings loopSettings;  // the mouse plays, at the wall clock's pace
        loop = std::make_unique<app::WindowLoop>(*session, *view, loopSettings);
    }
    void TearDown() override {
        hand.Wait();
        loop.reset();
        view.reset();
        session.reset();
        engine::Log::SetStderrEnabled(true);
    }

    engine::World& world() { return session->world(); }
    /// Runs frames until `until` holds or `seconds` of wall time pass; true if it held.
    bool RunUntil(const std::function<bool()>& until, double seconds) {
        const auto end = Clock::now() + std::chrono::duration<double>(seconds);
        while (Clock::now() < end) {
            if (until()) return true;
            if (!loop->Frame()) return false;
            loop->Present();
        }
        return until();
    }
    /// The window point (top-left origin) of a game screen point.
    glm::ivec2 WindowPoint(glm::vec2 screen) {
        int width = 0, height = 0;
        SDL_GetWindowSize(view->window().handle(), &width, &height);
        const glm::vec2 size = world().input().screenSize;
        return {int(screen.x / size.x * float(width)), int((1.0f - screen.y / size.y) * float(height))};
    }
    /// A standing enemy within a sword's reach, on screen, and where its chest is on screen.
    bool EnemyInReach(glm::vec2& chestOnScreen) {
        const engine::Camera* camera = engine::Camera::main();
        if (!camera) return false;
        std::vector<game::StrikingEnemy*> enemies;
        world().FindObjectsOfType(enemies);
        for (const game::StrikingEnemy* enemy : enemies) {
            // One still running in moves on under a drag that lasts a third of a second.
            if (!enemy->hasArrived) continue;
            const glm::vec3 chest = enemy->transform().position() + glm::vec3(0, 1.1f, 0);
            if (glm::distance(chest, camera->transform().position()) > 7.5f) continue;
            const glm::vec3 onScreen = camera->WorldToScreenPoint(chest);
            const glm::vec2 size = world().input().screenSize;
            if (onScreen.z <= 0 || onScreen.x < 100 || onScreen.x > size.x - 100 || onScreen.y < 0 ||
                onScreen.y > size.y)
                continue;
            chestOnScreen = glm::vec2(onScreen);
            return true;
        }
        return false;
    }
};

TEST_F(LiveWindow, ADragAcrossAnEnemyCutsItAndTheLevelGoesOn) {
    ASSERT_TRUE(RunUntil([&] { return world().activeScene().buildIndex() > 0; }, 20)) << "no level came up";
    auto* start = world().FindObjectOfType<game::StartButton>();
    ASSERT_NE(start, nullptr);
    game::Observer* hub = session->hub();
    ASSERT_NE(hub, nullptr);
    int defeated = 0;
    engine::Subscription onDefeated = hub->OnEnemyDefeated.Add([&] { ++defeated; });

    // A click on the start button.
    const glm::ivec2 button =
        WindowPoint(start->gameObject().GetComponent<engine::RectTransform>()->screenRect().center());
    hand.Do(
        fmt::format("search --sync --onlyvisible --name '{}' mousemove --window %1 {} {} sleep 0.1 click 1",
                    title, button.x, button.y));
    ASSERT_TRUE(RunUntil([&] { return hub->IsGameLaunched; }, 15)) << "the click did not start the level";
    hand.Wait();
    ASSERT_EQ(hand.status(), 0) << "xdotool failed";

    // The first enemy that stands within reach: a horizontal drag across its chest,
    // pressed left of it and moved right in steps a few frames apart.
    glm::vec2 chest{0};
    ASSERT_TRUE(RunUntil([&] { return EnemyInReach(chest); }, 30)) << "no enemy came within reach";
    auto& slicer = *world().GetSystem<engine::SlicerSystem>();
    const std::uint64_t cutsBefore = slicer.cutsMade();
    const glm::ivec2 from = WindowPoint(chest) - glm::ivec2(60, 0);
    std::string drag =
        fmt::format("search --onlyvisible --name '{}' mousemove --window %1 {} {} sleep 0.05 mousedown 1",
                    title, from.x, from.y);
    for (int step = 0; step < 8; ++step) drag += " sleep 0.03 mousemove_relative -- 15 0";
    drag += " sleep 0.05 mouseup 1";
    hand.Do(drag);
    const bool cut = RunUntil([&] { return hand.done() && slicer.cutsMade() > cutsBefore; }, 10);
    hand.Wait();
    ASSERT_EQ(hand.status(), 0) << "xdotool failed";
    EXPECT_TRUE(cut) << "the drag cut nothing";
    EXPECT_TRUE(RunUntil([&] { return defeated > 0; }, 5)) << "the cut enemy was not defeated";

    // The level goes on: frames keep coming, game time runs, a level is on screen.
    const long framesBefore = loop->frames();
    const double gameTimeBefore = world().time().time();
    RunUntil([] { return false; }, 2);
    EXPECT_GT(loop->frames(), framesBefore + 20);
    EXPECT_GT(world().time().time(), gameTimeBefore + 1.0);
    EXPECT_GT(world().activeScene().buildIndex(), 0) << "still in a level";
    onDefeated.Reset();
}

}  // namespace

// The window's frame loop on an offscreen window, fed through SDL's own event
// queue: Esc opens the level's settings window and closes it, F1 shows the
// developer overlay, F2 the wireframes, and closing the window ends the loop without another step.

#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>

#include "app/game_view.h"
#include "app/play_session.h"
#include "app/window_loop.h"
#include "common/game_in_window.h"
#include "common/pixel_colors.h"
#include "core/observer.h"
#include "platform/log/log.h"
#include "progression/settings.h"

namespace {

void Press(SDL_Keycode key) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = key;
    event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    SDL_PushEvent(&event);
    event.type = SDL_KEYUP;
    SDL_PushEvent(&event);
}

struct OffscreenWindowLoop : ::testing::Test, engine::testing::GameInWindow {
    std::unique_ptr<app::WindowLoop> loop;

    void SetUp() override {
        engine::WindowSettings window;
        window.offscreen = true;
        ASSERT_NO_FATAL_FAILURE(Open(window));
        app::WindowLoopSettings loopSettings;
        loopSettings.fixedDt = engine::World::kHeadlessDt;
        loopSettings.sound = false;
        loop = std::make_unique<app::WindowLoop>(*session, *view, loopSettings);
        ASSERT_TRUE(session->WaitForLevel());
    }
    void TearDown() override {
        loop.reset();
        view.reset();
        session.reset();
        engine::Log::SetStderrEnabled(true);
    }
    /// Pixels of the top-left corner, where the overlay opens, that differ between two frames.
    int CornerChange(const engine::gl::Pixels& before, const engine::gl::Pixels& after) {
        int changed = 0;
        for (int y = after.height - 200; y < after.height; ++y)
            for (int x = 0; x < 280; ++x)
                if (glm::ivec4(before.At(x, y)) != glm::ivec4(after.At(x, y))) ++changed;
        return changed;
    }
};

TEST_F(OffscreenWindowLoop, EscOpensTheLevelsSettingsWindowWhichHoldsGameTimeThenClosesIt) {
    auto* settings = session->world().FindObjectOfType<game::Settings>(true);
    ASSERT_NE(settings, nullptr) << "every level has its settings window";
    ASSERT_TRUE(settings->field);
    ASSERT_TRUE(loop->Frame());
    Press(SDLK_ESCAPE);
    ASSERT_TRUE(loop->Frame());
    EXPECT_TRUE(settings->field->activeSelf());
    EXPECT_EQ(session->world().time().timeScale(), 0.0f);
    EXPECT_TRUE(loop->pause().notice().empty()) << "the window itself says the game is held";
    const double pausedAt = session->world().time().time();
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(loop->Frame());
    EXPECT_EQ(session->world().time().time(), pausedAt) << "game time stands while the window is open";
    Press(SDLK_ESCAPE);
    ASSERT_TRUE(loop->Frame());
    EXPECT_FALSE(settings->field->activeSelf());
    ASSERT_TRUE(loop->Frame());
    EXPECT_GT(session->world().time().time(), pausedAt);
}

TEST_F(OffscreenWindowLoop, F1ShowsTheOverlayAndF2TheWireframes) {
    session->world().time().SetTimeScale(0);  // a still scene: only the developer views change the picture
    ASSERT_TRUE(loop->Frame());
    ASSERT_TRUE(loop->Frame());
    const engine::gl::Pixels plain = view->ReadBack();
    Press(SDLK_F1);
    ASSERT_TRUE(loop->Frame());
    ASSERT_TRUE(loop->Frame());  // a panel that fits its contents shows from its second frame
    EXPECT_TRUE(loop->overlay().visible);
    EXPECT_GT(CornerChange(plain, view->ReadBack()), 2000) << "the overlay's panel";
    Press(SDLK_F1);
    Press(SDLK_F2);
    ASSERT_TRUE(loop->Frame());
    EXPECT_FALSE(loop->overlay().visible);
    EXPECT_TRUE(view->renderer().showWireframes);
    // Wireframe green where the plain picture had none: the heads-up display has green of its own.
    const auto isGreen = [](glm::u8vec4 p) { return p.y > 200 && p.x < 100 && p.z < 120; };
    const engine::gl::Pixels wired = view->ReadBack();
    int newlyGreen = 0;
    for (int y = 0; y < wired.height; ++y)
        for (int x = 0; x < wired.width; ++x)
            if (isGreen(wired.At(x, y)) && !isGreen(plain.At(x, y))) ++newlyGreen;
    EXPECT_GT(newlyGreen, 50) << "the colliders' boxes";
}

TEST_F(OffscreenWindowLoop, ClosingTheWindowEndsTheLoopWithoutAnotherStep) {
    ASSERT_TRUE(loop->Frame());
    const auto frames = session->world().time().frameCount();
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_FALSE(loop->Frame());
    EXPECT_EQ(session->world().time().frameCount(), frames);
}

}  // namespace

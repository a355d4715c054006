/*
 * Runs the windowed game one frame at a time: events, view size, mouse mapping, time step, world
 * step, sounds, then the overlay. Showing the picture is left to the caller, who can read the
 * drawn frame before it is swapped. Unless autoplay is on, the world holds a pointer to this
 * loop's own input from construction to destruction, so the session and its world must outlive the
 * loop.
 */
#include "app/window_loop.h"

#include <SDL.h>
#include <fmt/core.h>

#include <algorithm>

#include "core/observer.h"
#include "platform/audio/audio_system.h"
#include "player/player.h"
#include "progression/player_wallet.h"

namespace app {

WindowLoop::WindowLoop(PlaySession& session, GameView& view, const WindowLoopSettings& settings)
    : session_(session), view_(view), settings_(settings), pause_(session.world()) {
    if (!settings_.autoplay) session_.world().input().SetSource(&input_);
    if (settings_.sound) {
        // With sound off `audio_` stays null, which is why each frame tests it before playing.
        audio_ = engine::AudioDevice::Open();
        if (audio_->silent())
            fmt::print(stderr, "audio: no sound device ({}); playing silent\n", audio_->silentReason());
    }
    if (!overlay_.Init(view_.window().handle(), view_.window().glContext()))
        fmt::print(stderr, "window: the developer overlay could not start; F1 shows nothing\n");
}

WindowLoop::~WindowLoop() {
    // Takes the input back only if it is still this loop's, so a source set since then stays. Left
    // in place, the pointer would refer to a destroyed member.
    if (session_.world().input().source() == &input_) session_.world().input().SetSource(nullptr);
}

bool WindowLoop::HandleEvents() {
    SDL_Event event;
    // A close request is only noted here, so the rest of the queue is still drained before the
    // loop ends.
    bool open = true;
    while (SDL_PollEvent(&event)) {
        overlay_.Handle(event);
        if (event.type == SDL_QUIT) open = false;
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE) open = false;
        // Key repeats are skipped, or holding Esc would switch the pause on and off.
        if (event.type == SDL_KEYDOWN && !event.key.repeat) {
            switch (event.key.keysym.sym) {
                case SDLK_ESCAPE:
                    pause_.Toggle();
                    break;
                case SDLK_F1:
                    overlay_.visible = !overlay_.visible;
                    break;
                case SDLK_F2:
                    view_.renderer().showWireframes = !view_.renderer().showWireframes;
                    break;
                default:
                    break;
            }
        }
        // Releases are left out on purpose: a press begun in the game and let go over the overlay
        // would otherwise stay down.
        const bool mouse = event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEMOTION;
        if (!(mouse && overlay_.capturesMouse())) input_.Handle(event);  // a release always reaches the game
    }
    return open;
}

double WindowLoop::NextDt() {
    const Clock::time_point now = Clock::now();
    // Also serves the first frame of a real-time run, which has no earlier frame to measure from.
    double dt = settings_.fixedDt > 0 ? settings_.fixedDt : engine::World::kHeadlessDt;
    // A 2 s stall gives a step of 0.1 s, and two equal clock readings still give 0.0001 s, so time
    // always moves forward.
    if (settings_.fixedDt <= 0 && frames_ > 0)
        // A stall (a dragged window, a breakpoint) must not turn into one huge step.
        dt = std::clamp(std::chrono::duration<double>(now - lastFrame_).count(), 1e-4, 0.1);
    lastFrame_ = now;
    return dt;
}

// Rebuilds one member string, so the returned reference holds the text only until the next call.
// The lines for the hub and the player are left out when the world has none.
const std::string& WindowLoop::Facts() {
    facts_.clear();
    engine::World& world = session_.world();
    if (const game::Observer* hub = session_.hub())
        fmt::format_to(std::back_inserter(facts_), "launched {}  killed {}  paused {}  slow-mo {}\n",
                       hub->IsGameLaunched, hub->IsPlayerKilled, hub->IsGamePaused, hub->IsPlayerInSlowMo);
    if (const game::Player* player = world.FindObjectOfType<game::Player>())
        fmt::format_to(std::back_inserter(facts_), "waypoint {} of {}\n",
                       player->CurrentControlPointIndex() + 1, player->controlPoints.size());
    fmt::format_to(std::back_inserter(facts_), "wallet {}\nscene {}  time scale {:.2f}",
                   game::PlayerWallet::GetCurrentMoney(), world.activeScene().name(),
                   world.time().timeScale());
    return facts_;
}

bool WindowLoop::Frame() {
    if (!HandleEvents()) return false;
    view_.FitToWindow();
    const engine::Window& window = view_.window();
    int pointsWide = 0, pointsHigh = 0;
    SDL_GetWindowSize(window.handle(), &pointsWide, &pointsHigh);
    // SDL reports the mouse in window points, which can differ from pixels on dense displays, so
    // the mapping uses the window size in points. It is set again each frame to follow a resize.
    input_.SetMapping({float(pointsWide), float(pointsHigh)}, session_.world().input().screenSize);

    const double dt = NextDt();
    // The player has to look before the step, at the world the previous frame left.
    if (settings_.autoplay) session_.player().Look();
    session_.world().Step(dt);  // the renderer draws in the step's rendering turn
    if (audio_) audio_->Play(engine::AudioSystem::Of(session_.world()));
    overlay_.AddFrameTime(float(dt));
    static const std::string none;
    // The facts are gathered only while the overlay is visible, but drawing is called either way
    // because it also takes the pause notice.
    overlay_.Draw(overlay_.visible ? std::string_view(Facts()) : std::string_view(none), pause_.notice());
    // Raised only after the time step was chosen, since a count of 0 is what marks the first frame
    // there.
    ++frames_;
    return true;
}

}  // namespace app

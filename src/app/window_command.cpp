/*
 * Checks window sizes given as text and runs the windowed game from opening the save to the exit
 * code. The save store comes first, then the session on it, the view on the session's world, and
 * the loop, which keeps references to both. Locals are destroyed in reverse order, so the loop can
 * still reach the session when it goes. A run either plays until it is closed or reaches its frame
 * count, or writes one picture and returns.
 */
#include "app/window_command.h"

#include <fmt/core.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "app/game_view.h"
#include "app/play_command.h"
#include "app/play_session.h"
#include "app/window_loop.h"
#include "platform/prefs/preference_store.h"

namespace app {

namespace {

bool HasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable set to an empty string counts as no display.
    return (x && *x) || (wayland && *wayland);
}

}  // namespace

bool ParseWindowSize(const std::string& text, int& width, int& height) {
    const std::size_t x = text.find('x');
    if (x == std::string::npos || x == 0 || x + 1 == text.size()) return false;
    try {
        std::size_t usedW = 0, usedH = 0;
        const long w = std::stol(text.substr(0, x), &usedW);
        const long h = std::stol(text.substr(x + 1), &usedH);
        // `stol` stops at the first character it cannot use, so each side must be used up whole:
        // in "540x960px" it takes 3 of the 5 characters after the x, and the text is refused.
        if (usedW != x || usedH != text.size() - x - 1 || w <= 0 || h <= 0 || w > 16384 || h > 16384)
            return false;
        width = int(w);
        height = int(h);
        return true;
    } catch (const std::exception&) {
        // `stol` throws when a side has no number or one too large for a long; `width` and
        // `height` are then left as they were.
        return false;
    }
}

int RunWindow(const WindowOptions& options) {
    const std::string savePath = options.save.empty() ? DefaultSavePath() : options.save;
    std::error_code ignored;
    // A bare file name has an empty parent path; with the error code passed in, a failure here
    // does not throw and start-up goes on.
    std::filesystem::create_directories(std::filesystem::path(savePath).parent_path(), ignored);
    std::unique_ptr<engine::PreferenceStore> save = engine::PreferenceStore::OpenFile(savePath);

    SessionSettings settings;
    settings.content = options.content;
    settings.seed = options.seed;
    settings.autoplay.skill = options.skill;
    settings.saveFolder = std::filesystem::path(savePath).parent_path().string();
    PlaySession session(*save, settings);
    if (!session.ok()) return 1;

    const bool shooting = !options.shot.empty();
    engine::WindowSettings window;
    window.width = options.width;
    window.height = options.height;
    window.fullscreen = options.fullscreen;
    window.offscreen = options.offscreen || (shooting && !HasDisplay());
    std::string error;
    std::unique_ptr<GameView> view = GameView::Open(session.world(), window, error);
    if (!view) {
        fmt::print(stderr, "{}\n", error);
        return 1;
    }

    WindowLoopSettings loopSettings;
    loopSettings.autoplay = options.autoplay;
    // A picture for a script is the same picture on every machine: frames of a fixed length.
    loopSettings.fixedDt = shooting ? engine::World::kHeadlessDt : 0;
    loopSettings.sound = !shooting;
    WindowLoop loop(session, *view, loopSettings);
    const auto started = std::chrono::steady_clock::now();
    while (loop.Frame()) {
        // Checked between drawing and presenting, because a buffer swap may leave the drawn
        // picture undefined. With `frames` at 30, frames 1 to 29 are shown and the 30th is
        // written; 0 counts as 1.
        if (shooting && loop.frames() >= std::max(options.frames, 1L)) {
            if (!view->WritePng(options.shot, error)) {
                fmt::print(stderr, "window: {}\n", error);
                return 1;
            }
            return 0;
        }
        loop.Present();
        // Comes after presenting, so the last counted frame is still shown.
        if (options.frames > 0 && loop.frames() >= options.frames) break;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    fmt::print("window: {} frames in {:.2f} s: {:.1f} frames/s ({})\n", loop.frames(), seconds,
               seconds > 0 ? double(loop.frames()) / seconds : 0.0, view->window().rendererName());
    return 0;  // the save has taken every frame's writes; the store closes with the session
}

}  // namespace app

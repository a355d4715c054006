#pragma once
// One frame of the window at a time: the window's events (the mouse as the
// touch, Esc, F1, F2, closing), then the same frame step a headless run makes
// (the autoplay player looks first when it plays), the sounds the frame
// started, the developer overlay, and the picture shown.

#include <chrono>
#include <memory>
#include <string>

#include "app/game_view.h"
#include "app/pause_control.h"
#include "app/play_session.h"
#include "platform/gl/dev_overlay.h"
#include "platform/window/audio_device.h"
#include "platform/window/live_input.h"

namespace app {

struct WindowLoopSettings {
    bool autoplay = false;  ///< the autoplay player plays; the mouse does nothing
    /// Real seconds per frame; 0: the wall clock's (a run then plays at real-time speed).
    double fixedDt = 0;
    bool sound = true;  ///< open the audio device
};

class WindowLoop {
public:
    /// Takes the world's input over from the autoplay player unless it plays.
    WindowLoop(PlaySession& session, GameView& view, const WindowLoopSettings& settings);
    ~WindowLoop();

    /// Runs one frame, drawn but not shown yet; false once the window was closed (nothing was stepped then).
    bool Frame();
    /// Shows the frame drawn.
    void Present() { view_.window().SwapBuffers(); }
    /// Frames run so far.
    long frames() const { return frames_; }
    engine::LiveInput& input() { return input_; }
    PauseControl& pause() { return pause_; }
    engine::gl::DevOverlay& overlay() { return overlay_; }
    engine::AudioDevice* audio() { return audio_.get(); }

private:
    using Clock = std::chrono::steady_clock;
    /// Drains the window's events; false when it was asked to close.
    bool HandleEvents();
    double NextDt();
    /// The game's flags, waypoint and wallet, for the overlay.
    const std::string& Facts();

    PlaySession& session_;
    GameView& view_;
    WindowLoopSettings settings_;
    engine::LiveInput input_;
    PauseControl pause_;
    engine::gl::DevOverlay overlay_;
    std::unique_ptr<engine::AudioDevice> audio_;
    Clock::time_point lastFrame_{};
    long frames_ = 0;
    std::string facts_;
};

}  // namespace app

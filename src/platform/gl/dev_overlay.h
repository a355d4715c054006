#pragma once
// The developer overlay (Dear ImGui), off until F1: a graph of the last
// seconds of frame times, frames per second, and whatever facts the program
// hands it (the game's flags, waypoint and wallet come from the caller; this
// folder knows no game). A notice (the game is paused) shows even while the
// overlay is off.

#include <array>
#include <string_view>

union SDL_Event;
struct SDL_Window;

namespace engine::gl {

class DevOverlay {
public:
    DevOverlay() = default;
    ~DevOverlay();
    DevOverlay(const DevOverlay&) = delete;
    DevOverlay& operator=(const DevOverlay&) = delete;

    /// Starts ImGui on the window and its current GL context.
    bool Init(SDL_Window* window, void* glContext);
    /// Lets ImGui see an event (its own window reacts to the mouse only while shown).
    void Handle(const SDL_Event& event);
    /// Records the real seconds the last frame took.
    void AddFrameTime(float seconds);

    bool visible = false;  ///< F1 flips it

    /// Draws over the frame: the panel when visible, the notice when not empty.
    void Draw(std::string_view facts, std::string_view notice);
    /// True while the pointer is over the visible panel: the mouse works the panel, not the game.
    bool capturesMouse() const;
    /// Frames per second over the recorded frame times.
    float FramesPerSecond() const;

private:
    static constexpr int kFrames = 300;  // about five seconds at 60 frames a second
    std::array<float, kFrames> frameMs_{};
    int next_ = 0, count_ = 0;
    bool started_ = false;
};

}  // namespace engine::gl

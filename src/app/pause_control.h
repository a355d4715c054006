#pragma once
// What Esc does in the window: opens the settings window (which stops game
// time) and closes it again; in a scene without a settings window it pauses
// and relaunches the game through the hub, and says so.

#include <string>

namespace engine {
class World;
}

namespace app {

class PauseControl {
public:
    explicit PauseControl(engine::World& world) : world_(world) {}

    /// Esc was pressed: pause or go on.
    void Toggle();
    /// A line for the screen while paused without a settings window; empty otherwise.
    const std::string& notice() const { return notice_; }
    /// True while Esc holds the game.
    bool paused() const { return paused_; }

private:
    engine::World& world_;
    bool paused_ = false;
    std::string notice_;
};

}  // namespace app

/*
 * Flips one flag per press and carries the new state to the settings window if the scene has one,
 * else to the hub.
 */
#include "app/pause_control.h"

#include "core/observer.h"
#include "platform/scene/world.h"
#include "progression/settings.h"

namespace app {

void PauseControl::Toggle() {
    paused_ = !paused_;
    notice_.clear();
    if (game::Settings* settings = world_.FindObjectOfType<game::Settings>(true)) {
        if (paused_)
            settings->OpenSettings();
        else
            settings->CloseSettings();
        return;
    }
    game::Observer* hub = world_.FindObjectOfType<game::Observer>();
    if (!hub) {  // nothing to pause on this screen
        // Undone so that the next press, perhaps in another scene, pauses instead of relaunching.
        paused_ = false;
        return;
    }
    if (paused_) {
        hub->PauseGame();
        notice_ = "Paused: no settings window in this scene (Esc goes on)";
    } else {
        hub->RelaunchGame();
    }
}

}  // namespace app

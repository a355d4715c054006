#pragma once
// `bladeroute window`: the game from the save in a portrait window, played
// with the mouse (or watched, with --autoplay), with sound; closing the
// window saves and exits. With --shot FILE it writes the picture of frame N
// and exits, for scripts (offscreen when there is no display).

#include <string>

namespace app {

struct WindowOptions {
    std::string save;         ///< preference store file; empty: DefaultSavePath()
    std::string content;      ///< content folder; empty: DefaultContentRoot()
    int width = 540;          ///< window pixels
    int height = 960;         ///< window pixels
    bool fullscreen = false;  ///< the desktop's size
    bool autoplay = false;    ///< the autoplay player plays, at real-time speed
    float skill = 1;          ///< the autoplay player's share of chances taken
    unsigned seed = 1;        ///< seed of every random draw
    std::string shot;         ///< write frame `frames` here as PNG and exit; empty: play on
    long frames =
        0;  ///< with `shot`: frames before the picture (at least 1); else frames before closing, 0: none
    bool offscreen = false;  ///< no window on a display (forced for a shot without a display)
};

/// Parses "WxH" ("540x960"); false when it is not two positive sizes up to 16384.
bool ParseWindowSize(const std::string& text, int& width, int& height);

/// Runs the window until it is closed (or the shot is written). Returns the exit
/// code: 0, or 1 when the window or the game could not start or the shot not be written.
int RunWindow(const WindowOptions& options);

}  // namespace app

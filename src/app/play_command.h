#pragma once
// `bladeroute play`: runs the game headless, as fast as the machine allows.

namespace app {

struct PlayOptions {
    int frames = 600;   ///< frames to run (at 1/60 s of real time each)
    unsigned seed = 1;  ///< seed of every random draw of the run
};

/// Starts the engine, runs the start-up scene for `options.frames` frames and
/// reports what happened on stdout. Returns the process exit code.
int RunPlay(const PlayOptions& options);

}  // namespace app

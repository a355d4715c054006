#pragma once
// `bladeroute play`: runs the game headless, as fast as the machine allows.

#include <string>

namespace app {

struct PlayOptions {
    std::string save;     ///< preference store file; empty: DefaultSavePath()
    std::string content;  ///< content folder; empty: DefaultContentRoot()
    int frames = 600;     ///< frames to run (at 1/60 s of real time each)
    int levels = 0;       ///< stop once this many levels are done; 0: no limit
    unsigned seed = 1;    ///< seed of every random draw of the run
    bool json = false;    ///< one JSON object per line on stdout, for tools
    bool quiet = false;   ///< nothing on stdout but the JSON lines, if asked
};

/// `$XDG_DATA_HOME/bladeroute/save.db`, with `$HOME/.local/share` when unset.
std::string DefaultSavePath();

/// Opens the save, loads the start-up scene (first in the build list), runs
/// `options.frames` frames and reports what happened. Returns the exit code.
int RunPlay(const PlayOptions& options);

}  // namespace app

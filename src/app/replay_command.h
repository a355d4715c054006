#pragma once
// `bladeroute replay FILE`: plays a recorded run again, headless, from the
// save snapshot it holds (in memory: no save file is opened), with the
// recorded input in place of the autoplay player, and compares the game
// state at every checkpoint.

#include <string>

#include "app/exit_codes.h"

namespace app {

struct ReplayOptions {
    std::string file;     ///< the replay to play
    std::string content;  ///< content folder; empty: DefaultContentRoot()
    bool force = false;   ///< play even when the content differs from the recording's
    bool quiet = false;   ///< print nothing when the replay matches (errors and differences still)
};

/// Exit codes of `bladeroute replay`, in the program's one table.
inline constexpr int kReplayMatches = kExitFinished;
inline constexpr int kReplayDiffers = kExitTimedOut;  ///< the code a failed check shares with a timeout
inline constexpr int kReplayUnusable =
    kExitBadInput;  ///< unreadable, other content (without --force), unknown setting

/// Plays the replay and prints "replay matches: N frames, L levels", or the first checkpoint
/// whose state differs. Returns one of the exit codes above.
int RunReplay(const ReplayOptions& options);

}  // namespace app

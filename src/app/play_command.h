#pragma once
// `bladeroute play`: plays levels headless with the autoplay player, as fast
// as the machine allows, and prints one line per level and a summary.

#include <optional>
#include <string>

#include "app/autoplay_player.h"
#include "app/clock_option.h"

namespace app {

struct PlayOptions {
    std::string save;                    ///< preference store file; empty: DefaultSavePath()
    std::string content;                 ///< content folder; empty: DefaultContentRoot()
    int levels = 5;                      ///< levels to play; 0: until `frames` runs out
    long frames = 0;                     ///< stop after this many frames in all; 0: no limit
    unsigned seed = 1;                   ///< seed of every random draw of the run
    float skill = 1;                     ///< 0..1: the share of chances to cut that the player takes
    AdsChoice ads = AdsChoice::Skip;     ///< what the player does with rewarded offers
    ShopChoice shop = ShopChoice::None;  ///< what the player does between levels
    std::string analytics;               ///< JSON-lines analytics file; empty: none written
    double levelTimeLimit = 120;         ///< game seconds after which a level is given up
    bool json = false;                   ///< one JSON object per line on stdout, for tools
    bool quiet = false;                  ///< nothing on stdout
    std::string record;                  ///< write a replay of the run to this file; empty: none
    std::string shots;                 ///< folder for pictures of the run (offscreen); empty: none, no video
    double shotEvery = 1;              ///< seconds of the run (1/60 s a frame) between pictures
    std::optional<ClockChoice> clock;  ///< where the local clock starts; none: the system's
};

/// `$XDG_DATA_HOME/bladeroute/save.db`, with `$HOME/.local/share` when unset.
std::string DefaultSavePath();

/// Opens the save, goes through start-up and plays `options.levels` levels.
/// Returns the exit code of exit_codes.h: 0 when every level ended in a win
/// or a loss or the frames ran out, 1 when a level timed out, 2 when the
/// content is broken or another game holds the save, 3 when the progress
/// could not be saved (its last line, on stderr, says so).
int RunPlay(const PlayOptions& options);

}  // namespace app

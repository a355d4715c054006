#pragma once
// One run of a balance study, played in the calling process: a fresh save in
// memory, the autoplay player at the study's skill, level after level. Call it
// in a process of its own (a worker): the game keeps process-wide state, and
// one run must not inherit another's.

#include <string>
#include <vector>

#include "app/simulate_plan.h"
#include "app/simulate_record.h"

namespace app {

/// What every run of a study plays with, besides its own plan.
struct RunSettings {
    std::string content;          ///< content folder
    int levels = 5;               ///< levels to play
    double levelTimeLimit = 120;  ///< game s after which a level is given up (which ends the run)
    std::vector<engine::ReplaySetting> playSettings;  ///< further settings of the game (ads, shop)
};

/// Plays `plan`; the status is `Crashed`, with the reason, when the game cannot start or throws.
RunRecord PlayRun(const RunPlan& plan, const RunSettings& settings);

/// False, with `why`, when the game has no setting of that name (yet) or cannot read the value.
bool CheckPlaySettings(const std::vector<engine::ReplaySetting>& settings, std::string& why);

}  // namespace app

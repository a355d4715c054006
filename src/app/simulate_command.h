#pragma once
// `bladeroute simulate`: a balance study. Thousands of seeded runs, each from
// a fresh save in memory, spread over worker processes; the results per level
// scene and skill band and the coin balance over the levels go to CSV, JSON
// and SVG files under --out, and a compact table is printed.
// `bladeroute simulate merge DIR...` puts the outputs of a study's shards
// together into what one machine would have written.

#include <string>
#include <vector>

#include "app/simulate_plan.h"
#include "app/simulate_workers.h"

namespace app {

struct SimulateOptions {
    std::string content;              ///< content folder; empty: DefaultContentRoot()
    StudySettings study;              ///< runs, levels, skills, bands, seed, shard, play settings
    int jobs = 0;                     ///< runs at once; 0: one per processor core
    std::string out = "simulation";   ///< output folder
    double runTimeLimit = 0;          ///< wall s a run may take; 0: 30 s plus 10 s per level
    bool quiet = false;               ///< no table on stdout (the files are written all the same)
    RunListener* listener = nullptr;  ///< hears the runs besides the progress display (tools, tests)
};

/// Reads "A..B" (or one skill "X") into `range`; false when not two numbers 0 <= A <= B <= 1.
bool ParseSkillRange(const std::string& text, SkillRange& range);
/// Reads "K/N" into `shard`; false unless 1 <= K <= N.
bool ParseShard(const std::string& text, Shard& shard);
/// The processor cores this process may use.
int AvailableCores();

/// Plays the study and writes its output. Exit codes: 0 every run played, 1 some run crashed or
/// hung (reported, and the rest played), 2 bad settings or content, 3 the output could not be written.
int RunSimulate(const SimulateOptions& options);
/// Merges the outputs in `folders` (shards of one study) into `out`; 2 when they do not belong
/// together or a shard is missing or doubled, 3 when the output could not be written.
int RunSimulateMerge(const std::vector<std::string>& folders, const std::string& out, bool quiet);

}  // namespace app

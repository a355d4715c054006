#pragma once
// What one run of a balance study came to, level by level, and its JSON form:
// a worker sends it to the coordinator as one line, and a study's output keeps
// every run in it so shards can be merged later.

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "app/simulate_plan.h"

namespace app {

/// One level played in a run (a lost level played again counts again).
struct LevelRecord {
    int uiLevel = 0;          ///< the level number shown when it began
    std::string scene;        ///< the level's scene
    std::string outcome;      ///< "won", "lost", "timeout" (OutcomeName)
    double seconds = 0;       ///< game s from its first frame to its end, to the millisecond
    int enemiesDefeated = 0;  ///< defeats announced while it ran
    int damage = 0;           ///< hit points the player lost
    int revives = 0;          ///< second lives granted
    int upgradesAtStart = 0;  ///< upgrade levels owned in all (health, money bonus, heal on hit) at its start
    int earned = 0;           ///< the coin balance's change over the level
    int balance = 0;          ///< coins held when it ended
};

/// How a run ended.
enum class RunStatus {
    Played,   ///< its levels were played (up to a level given up after its time limit)
    Crashed,  ///< its worker died or failed to report
    Hung,     ///< it went past the per-run wall-time limit and was stopped
};
/// "played", "crashed" or "hung".
const char* RunStatusName(RunStatus status);

struct RunRecord {
    RunPlan plan;
    RunStatus status = RunStatus::Played;
    std::string detail;      ///< what went wrong ("killed by signal 9"); empty when played
    int logErrors = 0;       ///< error lines the game logged during the run
    std::string firstError;  ///< the first of them
    std::vector<LevelRecord> levels;
};

nlohmann::json ToJson(const RunRecord& run);
/// The record `json` holds; throws nlohmann::json::exception naming the missing or mistyped field.
RunRecord RunFromJson(const nlohmann::json& json);

}  // namespace app

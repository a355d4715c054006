#pragma once
// What a balance study's runs come to: per level scene and skill band the
// share of plays won and lost, the time-outs, how long a win takes, and what
// the player lost, earned and owned; and the coin balance over the levels of
// a run (median and the 10-90% band).

#include <string>
#include <vector>

#include "app/simulate_plan.h"
#include "app/simulate_record.h"

namespace app {

/// A study's settings and every run it played, in run order.
struct StudyResults {
    StudySettings settings;
    std::vector<RunRecord> runs;
};

/// One level scene at one skill band.
struct SceneBandRow {
    std::string scene;
    int band = 0;
    int runs = 0;   ///< runs that played the scene at least once
    int plays = 0;  ///< times it was played (a lost level played again counts again)
    int won = 0, lost = 0, timeouts = 0;
    double winRate = 0, lossRate = 0;  ///< shares of `plays`
    double medianSeconds = -1;         ///< game s of the won plays; -1 when none was won
    double p90Seconds = -1;            ///< 90th percentile of the same; -1 when none was won
    double damage = 0;                 ///< hit points lost per play
    double earned = 0;                 ///< coins earned per play
    double revives = 0;                ///< second lives per play
    double upgradesAtStart = 0;        ///< upgrade levels owned at the start, per play
};

/// The coin balance after the n-th level of the runs that got that far.
struct BalancePoint {
    int level = 0;  ///< 1-based level of the run
    int runs = 0;
    double p10 = 0, median = 0, p90 = 0;
};

/// Level scenes in the order players meet them (lowest level number first), then by name.
std::vector<std::string> ScenesInPlayOrder(const std::vector<RunRecord>& runs);
/// One row per scene and band that was played, scenes in play order, bands ascending.
std::vector<SceneBandRow> SummarizeScenes(const StudyResults& study);
/// One point per level of a run that some run finished.
std::vector<BalancePoint> SummarizeBalance(const StudyResults& study);
/// The `share` quantile (0..1) of `values`, interpolated between neighbours; sorts `values`.
double Quantile(std::vector<double>& values, double share);

}  // namespace app

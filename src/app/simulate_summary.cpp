/*
 * Turns a study's run records into two tables: one row per scene and skill band, and one balance
 * point per level position. Level records are first gathered into running totals keyed by scene
 * and band, and each group then becomes a row of shares, per-play means and quantiles. The balance
 * table instead compares the n-th level across the runs that have one. Both use the same quantile,
 * which reorders the vector it is given.
 */
#include "app/simulate_summary.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <set>

namespace app {

double Quantile(std::vector<double>& values, double share) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    // A fractional index: for 10, 20, 30, 40 and a share of 0.9 it is 2.7, so the result lies 0.7
    // of the way from 30 to 40, at 37.
    const double at = share * double(values.size() - 1);
    const std::size_t below = std::size_t(std::floor(at));
    // At share 1 `below` is already the last index, and the cap keeps `above` from running past
    // the end.
    const std::size_t above = std::min(below + 1, values.size() - 1);
    return values[below] + (values[above] - values[below]) * (at - double(below));
}

std::vector<std::string> ScenesInPlayOrder(const std::vector<RunRecord>& runs) {
    std::map<std::string, int> firstLevel;
    for (const RunRecord& run : runs)
        for (const LevelRecord& level : run.levels) {
            auto [it, added] = firstLevel.try_emplace(level.scene, level.uiLevel);
            if (!added) it->second = std::min(it->second, level.uiLevel);
        }
    std::vector<std::string> scenes;
    for (const auto& entry : firstLevel) scenes.push_back(entry.first);
    // The map hands the names out sorted, and the stable sort keeps that order between scenes with
    // the same lowest level.
    std::stable_sort(scenes.begin(), scenes.end(), [&](const std::string& a, const std::string& b) {
        return firstLevel[a] < firstLevel[b];
    });
    return scenes;
}

namespace {

/// The plays of one scene at one band, gathered before they are turned into a row.
struct Gathered {
    // A set, so a run that replays the scene counts once here but each time in `plays`.
    std::set<int> runs;
    std::vector<double> wonSeconds;
    int plays = 0, won = 0, lost = 0, timeouts = 0;
    long damage = 0, earned = 0, revives = 0, upgrades = 0;

    void Add(int run, const LevelRecord& level) {
        runs.insert(run);
        ++plays;
        if (level.outcome == "won") {
            ++won;
            wonSeconds.push_back(level.seconds);
        } else if (level.outcome == "lost") {
            ++lost;
        } else {
            // Every outcome but "won" and "lost" lands here, so the three counts add up to
            // `plays`.
            ++timeouts;
        }
        damage += level.damage;
        earned += level.earned;
        revives += level.revives;
        upgrades += level.upgradesAtStart;
    }

    SceneBandRow Row(const std::string& scene, int band) {
        SceneBandRow row;
        row.scene = scene;
        row.band = band;
        row.runs = int(runs.size());
        row.plays = plays;
        row.won = won;
        row.lost = lost;
        row.timeouts = timeouts;
        // A double, so the divisions below keep their fractions; at least 1, so a group without
        // plays does not divide by zero.
        const double count = std::max(plays, 1);
        row.winRate = won / count;
        row.lossRate = lost / count;
        // Without a win the row keeps its -1, where an empty quantile would give 0 and read as an
        // instant win.
        if (!wonSeconds.empty()) {
            row.medianSeconds = Quantile(wonSeconds, 0.5);
            row.p90Seconds = Quantile(wonSeconds, 0.9);
        }
        row.damage = double(damage) / count;
        row.earned = double(earned) / count;
        row.revives = double(revives) / count;
        row.upgradesAtStart = double(upgrades) / count;
        return row;
    }
};

}  // namespace

std::vector<SceneBandRow> SummarizeScenes(const StudyResults& study) {
    std::map<std::pair<std::string, int>, Gathered> gathered;
    for (const RunRecord& run : study.runs)
        for (const LevelRecord& level : run.levels)
            gathered[{level.scene, run.plan.band}].Add(run.plan.index, level);
    std::vector<SceneBandRow> rows;
    for (const std::string& scene : ScenesInPlayOrder(study.runs))
        for (int band = 0; band < BandCount(study.settings); ++band)
            if (auto it = gathered.find({scene, band}); it != gathered.end())
                rows.push_back(it->second.Row(scene, band));
    return rows;
}

std::vector<BalancePoint> SummarizeBalance(const StudyResults& study) {
    std::vector<BalancePoint> points;
    // A run with n levels counts towards points 1 to n, so the first level without balances ends
    // the table. Runs of 3 and 5 levels give five points, the last two from one run.
    for (int level = 1;; ++level) {
        std::vector<double> balances;
        for (const RunRecord& run : study.runs)
            if (int(run.levels.size()) >= level)
                balances.push_back(run.levels[std::size_t(level - 1)].balance);
        if (balances.empty()) return points;
        BalancePoint point;
        point.level = level;
        point.runs = int(balances.size());
        point.p10 = Quantile(balances, 0.1);
        point.median = Quantile(balances, 0.5);
        point.p90 = Quantile(balances, 0.9);
        points.push_back(point);
    }
}

}  // namespace app

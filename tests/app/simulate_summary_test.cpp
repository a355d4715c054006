// What a study's records come to: rates per scene and skill band over plays,
// seconds of won plays only, scenes in the order players meet them, and the
// balance band over a run's levels; the skills, bands and shards runs get.

#include <gtest/gtest.h>

#include <set>

#include "app/simulate_plan.h"
#include "app/simulate_summary.h"

namespace {

// Hand-made records go through SummarizeScenes and SummarizeBalance, and the rows are compared
// with figures that can be worked out on paper, so no game is played. Level builds one play and
// RunOf joins plays into a run with a chosen band. The plan tests need no records: they call
// PlanRun, PlanShard and RunSeed on settings alone and check how skills, shards and seeds are
// spread.
app::LevelRecord Level(int uiLevel, const char* scene, const char* outcome, double seconds, int balance,
                       int damage = 0) {
    app::LevelRecord level;
    level.uiLevel = uiLevel;
    level.scene = scene;
    level.outcome = outcome;
    level.seconds = seconds;
    level.balance = balance;
    level.damage = damage;
    return level;
}

app::RunRecord RunOf(int index, int band, std::vector<app::LevelRecord> levels) {
    app::RunRecord run;
    run.plan.index = index;
    run.plan.band = band;
    run.levels = std::move(levels);
    return run;
}

TEST(SimulateSummary, RatesArePerPlayAndSecondsCountOnlyWins) {
    app::StudyResults study;
    study.settings.bands = 2;
    // "Zeta" comes first in play (level 1) though it sorts last by name; run 1 loses
    // level 2 once and plays it again.
    study.runs = {RunOf(0, 0, {Level(1, "Zeta", "won", 10, 30, 1), Level(2, "Alpha", "timeout", 99, 30, 3)}),
                  RunOf(1, 0,
                        {Level(1, "Zeta", "won", 20, 30), Level(2, "Alpha", "lost", 50, 30, 3),
                         Level(2, "Alpha", "won", 30, 60, 2)}),
                  RunOf(2, 1, {Level(1, "Zeta", "won", 12, 30)})};
    const std::vector<app::SceneBandRow> rows = app::SummarizeScenes(study);
    // Three rows and not four: only band 0 played Alpha, and a scene gets no row for a band that
    // never met it.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].scene, "Zeta");
    EXPECT_EQ(rows[0].band, 0);
    EXPECT_EQ(rows[1].scene, "Zeta");
    EXPECT_EQ(rows[1].band, 1);
    const app::SceneBandRow& alpha = rows[2];
    EXPECT_EQ(alpha.scene, "Alpha");
    EXPECT_EQ(alpha.runs, 2);
    // Run 1 played the scene twice, so two runs give three plays, and the rates below divide by
    // plays.
    EXPECT_EQ(alpha.plays, 3);
    EXPECT_EQ(alpha.timeouts, 1);
    EXPECT_DOUBLE_EQ(alpha.winRate, 1.0 / 3);
    EXPECT_DOUBLE_EQ(alpha.lossRate, 1.0 / 3);
    EXPECT_DOUBLE_EQ(alpha.medianSeconds, 30);  // the timeout's 99 s and the loss's 50 s are no finish
    // All three plays count, won or not: 3 + 3 + 2 = 8.
    EXPECT_DOUBLE_EQ(alpha.damage, 8.0 / 3);
    EXPECT_DOUBLE_EQ(rows[0].medianSeconds, 15);
    // The wins took 10 and 20 seconds, so nine tenths of the way between them is 19.
    EXPECT_DOUBLE_EQ(rows[0].p90Seconds, 19);

    const std::vector<app::BalancePoint> balance = app::SummarizeBalance(study);
    ASSERT_EQ(balance.size(), 3u);
    // Points follow the position in the run, not the level number, so run 1's second try at level
    // 2 is its third point.
    EXPECT_EQ(balance[0].runs, 3);
    EXPECT_EQ(balance[2].runs, 1);  // only run 1 played a third level
    EXPECT_DOUBLE_EQ(balance[2].median, 60);
}

TEST(SimulateSummary, AWonlessSceneHasNoSeconds) {
    app::StudyResults study;
    study.runs = {RunOf(0, 0, {Level(1, "Hard", "timeout", 120, 0)})};
    const std::vector<app::SceneBandRow> rows = app::SummarizeScenes(study);
    ASSERT_EQ(rows.size(), 1u);
    // A negative number stands for no time at all, since 0 could be read as a very quick win.
    EXPECT_LT(rows[0].medianSeconds, 0);
    EXPECT_LT(rows[0].p90Seconds, 0);
}

TEST(SimulateSummary, QuantilesInterpolateBetweenNeighbours) {
    struct QuantileCase {
        std::vector<double> values;
        double share, expected;
    };
    // The place in the sorted values is share * (count - 1). For 40, 10, 30, 20 at 0.5 that is
    // 1.5, halfway between 20 and 30, so the input need not be sorted. A single value is its own
    // quantile.
    for (auto [values, share, expected] : {QuantileCase{{5}, 0.9, 5},
                                           {{40, 10, 30, 20}, 0.5, 25},
                                           {{0, 100}, 0.1, 10},
                                           {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 0.9, 10}}) {
        EXPECT_DOUBLE_EQ(app::Quantile(values, share), expected) << "share " << share;
    }
}

TEST(SimulatePlan, SkillsSpreadEvenlyAndFillTheirBands) {
    app::StudySettings settings;
    settings.runs = 8;
    settings.skill = {0.2f, 0.6f};
    settings.bands = 4;
    std::vector<int> perBand(4);
    for (int index = 0; index < settings.runs; ++index) {
        const app::RunPlan plan = app::PlanRun(settings, index);
        EXPECT_GT(plan.skill, 0.2f);
        EXPECT_LT(plan.skill, 0.6f);
        ++perBand[std::size_t(plan.band)];
    }
    EXPECT_EQ(perBand, (std::vector<int>{2, 2, 2, 2}));
    // Each run takes the middle of its own slice: 0.4 / 8 = 0.05 wide, so the first lies at 0.2 +
    // 0.025.
    EXPECT_FLOAT_EQ(app::PlanRun(settings, 0).skill, 0.225f);
    EXPECT_EQ(app::BandName(settings.skill, 4, 1), "0.30-0.40");

    settings.skill = {0.5f, 0.5f};  // one skill: one band, whatever --bands says
    EXPECT_EQ(app::BandCount(settings), 1);
    // A range without width gives even the last run the same skill.
    EXPECT_FLOAT_EQ(app::PlanRun(settings, 7).skill, 0.5f);
}

TEST(SimulatePlan, ShardsTakeEveryRunExactlyOnceAndSeedsDoNotRepeat) {
    app::StudySettings settings;
    settings.runs = 10;
    // Twelve shards for ten runs leave some shards empty, which must not lose or double a run.
    for (int count : {1, 3, 4, 10, 12}) {
        // A multiset keeps repeats, so a run taken by two shards shows up as a count of 2.
        std::multiset<int> taken;
        for (int index = 1; index <= count; ++index) {
            settings.shard = {index, count};
            for (const app::RunPlan& plan : app::PlanShard(settings)) taken.insert(plan.index);
        }
        EXPECT_EQ(taken.size(), 10u) << count << " shards";
        for (int run = 0; run < 10; ++run)
            EXPECT_EQ(taken.count(run), 1u) << "run " << run << ", " << count << " shards";
    }
    std::set<unsigned> seeds;
    for (unsigned study : {1u, 2u})
        for (int index = 0; index < 1000; ++index) seeds.insert(app::RunSeed(study, index));
    // The set drops repeats, so 2 * 1000 remain only if no seed recurs within a study or between
    // the two neighbouring ones.
    EXPECT_EQ(seeds.size(), 2000u);
}

}  // namespace

// `bladeroute simulate` on real content with forked workers: the same seed
// writes the same files whatever the job count, and three shards merged write
// what one study would; faster enemies show in the win rate of weak players;
// a worker killed from outside or stuck is reported with its replay line and
// the other runs are played; shards that do not belong together are refused.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <signal.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/command_line.h"
#include "app/exit_codes.h"
#include "app/simulate_command.h"
#include "app/simulate_output.h"
#include "app/simulate_run.h"
#include "platform/prefs/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

// Whole studies are run through RunSimulate into subfolders of a scratch folder, then read back
// with ReadStudy or compared file by file. One listener signals a worker as it starts, which
// produces the crashed and the hung run. The merge tests skip the playing: they write small shard
// folders with WriteStudy and hand them to RunSimulateMerge. The last test goes through the
// command line alone and checks which arguments are refused and what is said about them.
const char* const kOutputFiles[] = {"simulation.json", "summary.csv",  "balance.csv", "levels.csv",
                                    "runs.csv",        "win_rate.svg", "balance.svg"};

// A missing file reads as an empty string, so two missing files would compare equal. The file
// comparison therefore also checks that the expected text is not empty.
std::string ReadText(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

struct Simulate : ::testing::Test {
    engine::test::ScratchFolder folder;

    app::SimulateOptions Options(const std::string& out, int runs, int levels) const {
        app::SimulateOptions options;
        options.content = BR_CONTENT_DIR;
        options.study.runs = runs;
        options.study.levels = levels;
        // The fixed seed makes studies with equal runs and levels comparable, since only the
        // folder and whatever the test sets afterwards differ.
        options.study.seed = 7;
        options.out = folder.Path(out);
        options.quiet = true;
        return options;
    }

    app::StudyResults Read(const std::string& out) const {
        app::StudyResults study;
        std::string error;
        // A function that returns a value cannot use ASSERT, so a failed read is recorded here and
        // the caller gets whatever was filled in.
        EXPECT_TRUE(app::ReadStudy(folder.Path(out), study, error)) << error;
        return study;
    }
};

TEST_F(Simulate, SameSeedSameFilesWithOneJobFourJobsAndThreeMergedShards) {
    app::SimulateOptions one = Options("one", 6, 2);
    one.jobs = 1;
    ASSERT_EQ(app::RunSimulate(one), app::kExitFinished);
    app::SimulateOptions four = Options("four", 6, 2);
    four.jobs = 4;
    ASSERT_EQ(app::RunSimulate(four), app::kExitFinished);
    std::vector<std::string> shards;
    for (int index = 1; index <= 3; ++index) {
        app::SimulateOptions shard = Options("shard" + std::to_string(index), 6, 2);
        shard.jobs = 2;
        // Shards count from 1. Six runs over three shards leave two for each.
        shard.study.shard = {index, 3};
        ASSERT_EQ(app::RunSimulate(shard), app::kExitFinished);
        EXPECT_EQ(Read("shard" + std::to_string(index)).runs.size(), 2u);
        shards.push_back(shard.out);
    }
    // The folders are given as third, first, second, to show that the merged files do not depend
    // on the order of the arguments.
    ASSERT_EQ(app::RunSimulateMerge({shards[2], shards[0], shards[1]}, folder.Path("merged"), true),
              app::kExitFinished);

    for (const char* file : kOutputFiles) {
        const std::string expected = ReadText(fs::path(one.out) / file);
        EXPECT_FALSE(expected.empty()) << file;
        EXPECT_EQ(ReadText(fs::path(four.out) / file), expected) << file << " with 4 jobs";
        EXPECT_EQ(ReadText(fs::path(folder.Path("merged")) / file), expected)
            << file << " merged from shards";
    }
    // Something was really played: levels with scenes, and some level won.
    const app::StudyResults study = Read("one");
    ASSERT_EQ(study.runs.size(), 6u);
    int won = 0;
    for (const app::RunRecord& run : study.runs) {
        EXPECT_EQ(run.status, app::RunStatus::Played);
        ASSERT_FALSE(run.levels.empty());
        EXPECT_EQ(run.levels.front().scene, "Level1");
        // The comparison adds 1 for a won level and 0 for any other outcome.
        for (const app::LevelRecord& level : run.levels) won += level.outcome == "won";
    }
    EXPECT_GT(won, 0);
}

// Every melee enemy of Level1 in a copy of the content runs three times as fast and
// strikes three times as often.
std::string ContentWithFasterEnemies(const engine::test::ScratchFolder& folder) {
    const fs::path copy = folder.Path("harder");
    fs::copy(BR_CONTENT_DIR, copy, fs::copy_options::recursive);
    const fs::path scene = copy / "scenes" / "Level1.json";
    nlohmann::json level = nlohmann::json::parse(ReadText(scene));
    int changed = 0;
    // The route is found by its place as the fourth object and its children are the waypoints, so
    // this index has to follow if the level's objects are reordered.
    for (nlohmann::json& waypoint : level["objects"][3]["children"]) {
        if (!waypoint.contains("children")) continue;
        for (nlohmann::json& enemy : waypoint["children"])
            if (enemy["template"] == "enemies/MeleeEnemy") {
                // The whole component list is replaced, so earlier overrides on the enemy do not
                // survive.
                enemy["components"] = nlohmann::json::array({nlohmann::json{
                    {"type", "StrikingEnemy"}, {"movementSpeed", 9}, {"attackPeriod", 0.33}}});
                ++changed;
            }
    }
    // A changed scene layout would leave the content as shipped and make the comparison of win
    // rates meaningless, so at least one enemy must have been changed.
    EXPECT_GT(changed, 0) << "no melee enemy found under Level1's route";
    // The temporary stream closes at the end of the statement, so the scene is complete before the
    // folder's path is returned.
    std::ofstream(scene) << level.dump(1);
    return copy.string();
}

// Counts each play of the scene over all runs, returns the share won and stores the mean damage
// per play in `damage`. Damage counts in won and lost plays alike. A scene that was never played
// gives 0 for both instead of a division by zero.
double WinRateOf(const app::StudyResults& study, const std::string& scene, double& damage) {
    int plays = 0, won = 0, lost = 0;
    for (const app::RunRecord& run : study.runs) {
        EXPECT_EQ(run.logErrors, 0) << run.firstError;  // the copied content plays as content should
        for (const app::LevelRecord& level : run.levels)
            if (level.scene == scene) {
                ++plays;
                won += level.outcome == "won";
                lost += level.damage;
            }
    }
    damage = plays ? double(lost) / plays : 0;
    return plays ? double(won) / plays : 0;
}

TEST_F(Simulate, FasterEnemiesLowerTheWinRateOfWeakPlayers) {
    app::SimulateOptions shipped = Options("shipped", 24, 1);
    // Players below the middle, who win the first level about half the time.
    shipped.study.skill = {0.3f, 0.6f};
    ASSERT_EQ(app::RunSimulate(shipped), app::kExitFinished);
    // Copied after the skill range is set, so both studies have the same seed, runs and skills and
    // differ only in content and output folder.
    app::SimulateOptions harder = shipped;
    harder.content = ContentWithFasterEnemies(folder);
    harder.out = folder.Path("harder-out");
    ASSERT_EQ(app::RunSimulate(harder), app::kExitFinished);

    double shippedDamage = 0, harderDamage = 0;
    const double shippedRate = WinRateOf(Read("shipped"), "Level1", shippedDamage);
    const double harderRate = WinRateOf(Read("harder-out"), "Level1", harderDamage);
    // This leaves room for the rate to fall. With one play in each of 24 runs, 10 wins give 0.417
    // and pass, while 9 give 0.375 and do not.
    EXPECT_GT(shippedRate, 0.4);
    // If the shipped content gives 0.5, the harder one must stay below 0.35, a gap of about four
    // runs in 24.
    EXPECT_LT(harderRate, shippedRate - 0.15);
    EXPECT_GT(harderDamage, shippedDamage);
    EXPECT_NE(Read("shipped").settings.content, Read("harder-out").settings.content);
}

/// Does something to the worker of one run as soon as it has started.
struct WorkerSignal final : app::RunListener {
    int run;
    int signal;
    // Called with the worker's process id, so the signal reaches the chosen run alone. Runs are
    // numbered from 0.
    void RunStarted(const app::RunPlan& plan, int pid) override {
        if (plan.index == run) kill(pid, signal);
    }
};

TEST_F(Simulate, AWorkerKilledFromOutsideOrStuckIsReportedAndTheRestIsPlayed) {
    struct FaultCase {
        int signal;
        app::RunStatus status;
        const char* detail;
    };
    // SIGKILL ends the worker, so its death can be seen at once. SIGSTOP freezes it without ending
    // it, so only the time limit can tell that it is stuck. The first entry names its type because
    // the list's element type is deduced from it.
    for (auto [signal, status, detail] : {FaultCase{SIGKILL, app::RunStatus::Crashed, "killed by signal 9"},
                                          {SIGSTOP, app::RunStatus::Hung, "run time limit"}}) {
        const std::string out = "fault" + std::to_string(signal);
        app::SimulateOptions options = Options(out, 4, 1);
        options.jobs = 2;
        // The stopped worker holds up the study until this limit has passed, and the ordinary runs
        // have to finish within it.
        options.runTimeLimit = 5;
        WorkerSignal worker;
        worker.run = 2;
        worker.signal = signal;
        // The options keep only a pointer, so the listener must live until RunSimulate returns.
        options.listener = &worker;
        // A crash and a hang give the same exit code; the run's status and detail tell them apart.
        EXPECT_EQ(app::RunSimulate(options), app::kExitTimedOut) << detail;

        const app::StudyResults study = Read(out);
        ASSERT_EQ(study.runs.size(), 4u);
        for (const app::RunRecord& run : study.runs) {
            if (run.plan.index == 2) {
                EXPECT_EQ(run.status, status) << detail;
                EXPECT_NE(run.detail.find(detail), std::string::npos) << run.detail;
                EXPECT_TRUE(run.levels.empty());
            } else {
                EXPECT_EQ(run.status, app::RunStatus::Played)
                    << "run " << run.plan.index << ": " << run.detail;
                EXPECT_EQ(run.levels.size(), 1u);
            }
        }
        // The run's line says how to play it again.
        const std::string runs = ReadText(fs::path(folder.Path(out)) / "runs.csv");
        // Indexing by 2 relies on the records being in run order, not in the order in which the
        // workers finished.
        const std::string seed = std::to_string(study.runs[2].plan.seed);
        // Run 2 of 4 gets the middle of the third quarter of the range 0 to 1: (2 + 0.5) / 4 =
        // 0.625.
        EXPECT_NE(runs.find("--seed " + seed + " --skill 0.625 --levels 1"), std::string::npos) << runs;
    }
}

// Shards written from made-up records: merging checks what belongs together without playing.
struct SimulateMerge : Simulate {
    std::string Shard(const std::string& name, int index, int count, unsigned seed = 7) const {
        app::StudyResults part;
        part.settings.runs = 4;
        part.settings.seed = seed;
        part.settings.shard = {index, count};
        // Walks all four runs and keeps those that belong to the shard, so two shards of two share
        // them without gaps.
        for (int run = 0; run < 4; ++run)
            if (app::InShard(part.settings.shard, run)) {
                app::RunRecord record;
                // Planned by the real function from the shard's own settings, so the seeds and
                // skills in the records agree with the settings written beside them.
                record.plan = app::PlanRun(part.settings, run);
                record.levels.push_back({1, "Level1", "won", 12.5, 3, 0, 0, 0, 30, 30});
                part.runs.push_back(record);
            }
        std::string error;
        EXPECT_TRUE(app::WriteStudy(part, folder.Path(name), error)) << error;
        return folder.Path(name);
    }
};

TEST_F(SimulateMerge, RefusesMissingDoubledForeignAndDamagedShards) {
    const std::string first = Shard("a", 1, 2), second = Shard("b", 2, 2), otherSeed = Shard("c", 2, 2, 8);
    const std::string damaged = Shard("d", 2, 2);
    {
        const fs::path file = fs::path(damaged) / app::kStudyFile;
        nlohmann::json study = nlohmann::json::parse(ReadText(file));
        // The file stays valid JSON and only the second record lacks a field. The refusal must
        // therefore come from reading the records, and it names the place counting from 0.
        study["runs"][1].erase("seed");
        std::ofstream(file) << study.dump();
    }
    struct MergeCase {
        std::vector<std::string> folders;
        int exitCode;
        const char* says;
    };
    for (const auto& [folders, exitCode, says] :
         {MergeCase{{first, second}, app::kExitFinished, ""},
          {{first}, app::kExitBadInput, "shard 2/2 is missing"},
          {{first, first}, app::kExitBadInput, "shard 1/2 is given twice"},
          {{first, otherSeed}, app::kExitBadInput, "--seed differs"},
          {{first, damaged}, app::kExitBadInput, "simulation.json: /runs/1: "},
          {{first, folder.Path("nowhere")}, app::kExitBadInput, "cannot be read"}}) {
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(app::RunSimulateMerge(folders, folder.Path("merged"), true), exitCode) << says;
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(says), std::string::npos) << err;
    }
    // The successful merge comes first and the refused ones are given the same output folder.
    // Finding all four runs here shows that the refusals left its result alone.
    EXPECT_EQ(Read("merged").runs.size(), 4u);
    // A merged study counts as one whole, not as a shard of something.
    EXPECT_EQ(Read("merged").settings.shard.count, 1);
}

TEST(SimulateCommandLine, RefusesBadRangesAndSettingsTheGameDoesNotHave) {
    struct ArgumentCase {
        std::vector<const char*> arguments;
        const char* says;
    };
    // The cases are a reversed range, a value that no comparison can order, a shard number above
    // the count, and numbers just below the allowed minimum.
    for (const auto& [arguments, says] : {ArgumentCase{{"--skill", "0.6..0.2"}, "--skill must be A..B"},
                                          {{"--skill", "nan"}, "--skill must be A..B"},
                                          {{"--shard", "4/3"}, "--shard must be K/N"},
                                          {{"--runs", "0"}, "--runs must be between 1 and"},
                                          {{"--jobs", "-1"}, "--jobs must be between 0 and"}}) {
        // Each case is added to an otherwise complete command, so the refusal can be put down to
        // the argument under test.
        std::vector<const char*> argv = {"bladeroute", "simulate", "--content", BR_CONTENT_DIR};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        std::ostringstream out, err;
        EXPECT_EQ(app::RunCommandLine(int(argv.size()), argv.data(), out, err), app::kExitBadInput) << says;
        EXPECT_NE(err.str().find(says), std::string::npos) << err.str();
    }
    std::string why;
    EXPECT_TRUE(app::CheckPlaySettings({{"skill", "0.5"}}, why)) << why;
    EXPECT_FALSE(app::CheckPlaySettings({{"weather", "rain"}}, why));
    // Checked before the next call, which is given the same string for its own reason.
    EXPECT_NE(why.find("--weather is not available"), std::string::npos) << why;
    EXPECT_FALSE(app::CheckPlaySettings({{"skill", "lots"}}, why));
}

}  // namespace

// `bladeroute play` on the shipped content: one JSON line per level with the
// promised keys, a summary line last, the launch counted in the save, and the
// exit code telling how the run ended: every level came to an end (0), one
// timed out (1), the save was in use (2), the progress was not saved (3).

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <vector>

#include "app/play_command.h"
#include "platform/log/log.h"
#include "platform/prefs/child_process.h"
#include "platform/prefs/preference_store.h"
#include "platform/prefs/scratch_folder.h"

namespace {

struct Played {
    int exitCode;
    std::vector<nlohmann::json> lines;
    std::string err;  ///< what reached stderr besides the log, which is off
};

Played Play(const std::string& save, int levels, float skill, double timeLimit = 120, long frames = 0) {
    app::PlayOptions options;
    options.save = save;
    options.content = BR_CONTENT_DIR;
    options.levels = levels;
    options.skill = skill;
    options.levelTimeLimit = timeLimit;
    options.frames = frames;
    options.json = true;
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    Played played{app::RunPlay(options), {}, {}};
    played.err = ::testing::internal::GetCapturedStderr();
    std::istringstream out(::testing::internal::GetCapturedStdout());
    for (std::string line; std::getline(out, line);)
        played.lines.push_back(nlohmann::json::parse(line, nullptr, false));
    return played;
}

// The last line of `text`, without its line break.
std::string LastLine(const std::string& text) {
    const std::size_t end = text.find_last_not_of('\n');
    if (end == std::string::npos) return {};
    const std::size_t begin = text.rfind('\n', end);
    return text.substr(begin == std::string::npos ? 0 : begin + 1,
                       end - (begin == std::string::npos ? 0 : begin + 1) + 1);
}

struct PlayCommand : ::testing::Test {
    engine::test::ScratchFolder folder;
    PlayCommand() { engine::Log::SetStderrEnabled(false); }
    ~PlayCommand() override { engine::Log::SetStderrEnabled(true); }
};

TEST_F(PlayCommand, PrintsALinePerLevelAndASummaryAndGoesOnFromTheSave) {
    const std::string save = folder.Path("save.db");
    for (auto [launch, firstScene] : {std::pair{1, "Level1"}, {2, "Level3"}}) {
        const Played played = Play(save, 2, 1);
        EXPECT_EQ(played.exitCode, 0);
        ASSERT_EQ(played.lines.size(), 3u);
        for (int i = 0; i < 2; ++i) {
            const nlohmann::json& level = played.lines[std::size_t(i)];
            for (const char* key : {"level", "scene", "outcome", "enemiesDefeated", "coins", "seconds"})
                EXPECT_TRUE(level.contains(key)) << key << " in " << level.dump();
            EXPECT_EQ(level.value("level", 0), (launch - 1) * 2 + i + 1);
            EXPECT_EQ(level.value("outcome", ""), "won");
            EXPECT_GT(level.value("enemiesDefeated", 0), 0);
            EXPECT_GT(level.value("seconds", 0.0), 1.0);
        }
        EXPECT_EQ(played.lines[0].value("scene", ""), firstScene) << "the run starts at the stored level";
        ASSERT_TRUE(played.lines[2].contains("summary")) << played.lines[2].dump();
        const nlohmann::json& summary = played.lines[2]["summary"];
        EXPECT_EQ(summary.value("won", 0), 2);
        EXPECT_GT(summary.value("framesPerSecond", 0.0), 0.0);
        EXPECT_EQ(engine::PreferenceStore::OpenFile(save)->GetInt("AppLaunchesCount"), launch);
    }
}

TEST_F(PlayCommand, ALevelGivenUpEndsTheRunWithExitCodeOne) {
    const Played played = Play(folder.Path("save.db"), 3, 0, 20);
    EXPECT_EQ(played.exitCode, 1);
    ASSERT_EQ(played.lines.size(), 2u) << "the run stops at the level it gave up";
    EXPECT_EQ(played.lines[0].value("outcome", ""), "timeout");
    EXPECT_EQ(played.lines[0].value("enemiesDefeated", -1), 0);
    EXPECT_EQ(played.lines[1]["summary"].value("timeout", 0), 1);
}

TEST_F(PlayCommand, AnUnwritableSaveEndsTheRunWithALastLineAndExitCodeThree) {
    const std::string folderAsSave = folder.Path("a-folder");
    std::filesystem::create_directory(folderAsSave);
    for (const std::string& save : {folderAsSave, std::string("/dev/null")}) {
        const Played played = Play(save, 1, 1);
        EXPECT_EQ(played.exitCode, 3) << save;
        ASSERT_EQ(played.lines.size(), 2u) << save << ": the level is still played";
        EXPECT_EQ(played.lines[0].value("outcome", ""), "won") << save;
        EXPECT_EQ(played.lines[1]["summary"].value("saved", true), false) << save;
        EXPECT_NE(LastLine(played.err).find("progress of this run was not saved"), std::string::npos)
            << save << " said: " << played.err;
    }
    const Played healthy = Play(folder.Path("save.db"), 1, 1);
    EXPECT_EQ(healthy.exitCode, 0);
    EXPECT_EQ(healthy.lines.back()["summary"].value("saved", false), true);
    EXPECT_EQ(healthy.err, "");
}

TEST_F(PlayCommand, ASaveInUseByAnotherGameExitsWithTwoAndPlaysNothing) {
    const std::string save = folder.Path("save.db");
    engine::test::ChildProcess otherGame([&](int reportFd) {
        auto store = engine::PreferenceStore::OpenFile(save);
        store->SetInt("AppLaunchesCount", 1);
        store->Commit();
        engine::test::ChildProcess::Report(reportFd, 1);
        pause();
    });
    int ready = 0;
    ASSERT_TRUE(otherGame.ReadReport(ready));
    const Played played = Play(save, 2, 1);
    EXPECT_EQ(played.exitCode, 2);
    EXPECT_TRUE(played.lines.empty()) << "nothing was played";
    otherGame.Kill();
    EXPECT_EQ(engine::PreferenceStore::OpenFile(save)->GetInt("AppLaunchesCount"), 1)
        << "the refused run counted no launch of its own";
}

TEST_F(PlayCommand, ADamagedLevelNumberInTheSavePlaysAsLevelOne) {
    const std::string save = folder.Path("save.db");
    engine::PreferenceStore::OpenFile(save)->SetInt("currentUILevel", -5);
    const Played played = Play(save, 1, 1);
    EXPECT_EQ(played.exitCode, 0);
    ASSERT_EQ(played.lines.size(), 2u);
    EXPECT_EQ(played.lines[0].value("level", 0), 1) << "never \"level -5\"";
}

TEST_F(PlayCommand, FramesStopTheRunOnTheFrameAsStopped) {
    struct Case {
        long frames;
        int levels;
        const char* lastScene;
    };
    for (auto [frames, levels, lastScene] : {Case{1, 5, "Startup"}, {62, 5, "Level1"}, {900, 0, "Level2"}}) {
        const Played played =
            Play(folder.Path("save" + std::to_string(frames) + ".db"), levels, 1, 120, frames);
        EXPECT_EQ(played.exitCode, 0) << frames;
        ASSERT_GE(played.lines.size(), 2u) << frames;
        const nlohmann::json& last = played.lines[played.lines.size() - 2];
        EXPECT_EQ(last.value("outcome", ""), "stopped") << frames;
        EXPECT_EQ(last.value("scene", ""), lastScene) << frames;
        const nlohmann::json& summary = played.lines.back()["summary"];
        EXPECT_EQ(summary.value("frames", 0L), frames) << "no frame past the limit";
        EXPECT_EQ(summary.value("stopped", 0), 1) << frames;
        EXPECT_EQ(summary.value("timeout", -1), 0) << frames;
    }
}

}  // namespace

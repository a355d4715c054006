// `bladeroute play` on the shipped content: one JSON line per level with the
// promised keys, a summary line last, the launch counted in the save, and the
// exit code telling whether every level came to an end.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>
#include <vector>

#include "app/play_command.h"
#include "platform/log/log.h"
#include "platform/prefs/preference_store.h"
#include "platform/prefs/scratch_folder.h"

namespace {

struct Played {
    int exitCode;
    std::vector<nlohmann::json> lines;
};

Played Play(const std::string& save, int levels, float skill, double timeLimit = 120) {
    app::PlayOptions options;
    options.save = save;
    options.content = BR_CONTENT_DIR;
    options.levels = levels;
    options.skill = skill;
    options.levelTimeLimit = timeLimit;
    options.json = true;
    ::testing::internal::CaptureStdout();
    Played played{app::RunPlay(options), {}};
    std::istringstream out(::testing::internal::GetCapturedStdout());
    for (std::string line; std::getline(out, line);)
        played.lines.push_back(nlohmann::json::parse(line, nullptr, false));
    return played;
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

}  // namespace

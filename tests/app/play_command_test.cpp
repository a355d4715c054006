// `bladeroute play` on the shipped content: one JSON line per level with the
// promised keys, a summary line last, the launch counted in the save, and the
// exit code telling whether every level came to an end.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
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

Played Play(const std::string& save, int levels, float skill, double timeLimit = 120,
            const std::string& analytics = {}) {
    app::PlayOptions options;
    options.analytics = analytics;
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

/// The waypoints on a level scene's route: the player's list of control points in its file.
int RoutePoints(const std::string& scene) {
    std::ifstream in(std::string(BR_CONTENT_DIR) + "/scenes/" + scene + ".json");
    const nlohmann::json file = nlohmann::json::parse(in, nullptr, false);
    for (const nlohmann::json& object : file["objects"])
        for (const nlohmann::json& component : object.value("components", nlohmann::json::array()))
            if (component.value("type", "") == "Player") return int(component["controlPoints"].size());
    return -1;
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
            for (const char* key :
                 {"level", "scene", "outcome", "enemiesDefeated", "earned", "coins", "seconds"})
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

TEST_F(PlayCommand, EachLevelEarnsTheChangeOfTheBalanceAndNoAnalyticsFileIsWrittenUnasked) {
    const Played played = Play(folder.Path("save.db"), 2, 1);
    ASSERT_EQ(played.lines.size(), 3u);
    int balance = 0;
    for (int i = 0; i < 2; ++i) {
        const nlohmann::json& level = played.lines[std::size_t(i)];
        EXPECT_EQ(level.value("earned", -1), level.value("coins", 0) - balance) << level.dump();
        balance = level.value("coins", 0);
    }
    EXPECT_GT(played.lines[0].value("earned", 0), 0) << "the first level pays at its finish";
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path("")))
        EXPECT_NE(entry.path().extension(), ".jsonl") << entry.path() << " beside the save";
}

TEST_F(PlayCommand, TheAnalyticsFileOfATwoLevelRunHoldsTheCatalogueInOrderWithItsCounters) {
    const std::string file = folder.Path("events.jsonl");
    const std::string save = folder.Path("save.db");
    ASSERT_EQ(Play(save, 2, 1, 120, file).exitCode, 0);
    std::ifstream in(file);
    std::vector<std::string> design;  // design events by id, progression events as "status level1 level2"
    for (std::string text; std::getline(in, text);) {
        const nlohmann::json line = nlohmann::json::parse(text, nullptr, false);
        ASSERT_FALSE(line.is_discarded()) << text;
        if (line.value("kind", "") == "design") {
            design.push_back(line.value("eventId", ""));
            continue;
        }
        design.push_back(line.value("status", "") + " " + line.value("level1", "") + " " +
                         line.value("level2", ""));
    }
    // The waypoint pairs of each level, counted from the level files' routes.
    auto Points = [](const char* tag, int count) {
        std::vector<std::string> pairs;
        for (int i = 0; i < count; ++i) {
            const std::string level2 = "ControlPointN" + std::to_string(i);
            pairs.push_back(std::string("start ") + tag + " " + level2);
            pairs.push_back(std::string("complete ") + tag + " " + level2);
        }
        return pairs;
    };
    std::vector<std::string> expected = {"1_Level1SceneStarted"};
    for (auto& pair : Points("1_Level1", RoutePoints("Level1"))) expected.push_back(pair);
    for (const char* id :
         {"1_Level1ScenePassedByFirstAttempt", "1_Level1ScenePassed", "NextClicked", "2_Level2SceneStarted"})
        expected.push_back(id);
    for (auto& pair : Points("2_Level2", RoutePoints("Level2"))) expected.push_back(pair);
    for (const char* id : {"2_Level2ScenePassedByFirstAttempt", "2_Level2ScenePassed", "NextClicked"})
        expected.push_back(id);
    EXPECT_EQ(design, expected);

    const auto stored = engine::PreferenceStore::OpenFile(save);
    for (const char* key :
         {"1_Level1SceneStartedCount", "1_Level1ScenePassedCount", "2_Level2SceneStartedCount",
          "2_Level2ScenePassedCount", "1_Level1SceneStartedPassedAtLeastOnce",
          "1_Level1ScenePassedPassedAtLeastOnce", "2_Level2ScenePassedPassedAtLeastOnce"})
        EXPECT_EQ(stored->GetInt(key, -1), 1) << key;
    EXPECT_EQ(stored->GetInt("NextClickedCount", -1), 2);
    EXPECT_FALSE(stored->HasKey("1_Level1SceneFailedCount"));
}

}  // namespace

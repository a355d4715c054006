// `bladeroute play` on the shipped content: one JSON line per level with the
// promised keys, a summary line last, the launch counted in the save, and the
// exit code telling how the run ended: every level came to an end (0), one
// timed out (1), the save was in use (2), the progress was not saved (3).

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/play_command.h"
#include "platform/log/log.h"
#include "platform/prefs/child_process.h"
#include "platform/prefs/preference_store.h"
#include "platform/prefs/scratch_folder.h"

namespace {

// Runs the `play` command inside the test process and reads back what it leaves: the JSON lines,
// stderr, the save and the analytics file. Options fills in the settings, Play captures the output
// and sorts the parsed lines into levels and events, and the tests compare these with the save or
// with numbers read from the content files. Each test has a scratch folder of its own; runs that
// share a save within a test continue one another, so their order matters.
struct Played {
    int exitCode;
    std::vector<nlohmann::json> lines;   ///< the levels' lines and the summary
    std::vector<nlohmann::json> events;  ///< the lines with a "kind": grants and purchases between levels
    std::string err;                     ///< what reached stderr besides the log, which is off
};

app::PlayOptions Options(const std::string& save, int levels, float skill, double timeLimit = 120,
                         long frames = 0, const std::string& analytics = {}) {
    // `shop` is not set here and keeps its default; callers that want the shopper set it
    // afterwards.
    app::PlayOptions options;
    options.analytics = analytics;
    options.save = save;
    options.content = BR_CONTENT_DIR;
    options.levels = levels;
    options.skill = skill;
    options.levelTimeLimit = timeLimit;
    options.frames = frames;
    options.json = true;
    return options;
}

Played Play(const app::PlayOptions& options) {
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    // The run happens inside this initialiser, so both captures have to be started before it. The
    // lists begin empty and are filled below.
    Played played{app::RunPlay(options), {}, {}, {}};
    played.err = ::testing::internal::GetCapturedStderr();
    std::istringstream out(::testing::internal::GetCapturedStdout());
    for (std::string line; std::getline(out, line);) {
        // Parsing is told not to throw. A line that isn't JSON becomes a discarded value, which
        // contains no "kind", so it lands among `lines` and upsets the count the tests check.
        nlohmann::json parsed = nlohmann::json::parse(line, nullptr, false);
        (parsed.contains("kind") ? played.events : played.lines).push_back(std::move(parsed));
    }
    return played;
}

Played Play(const std::string& save, int levels, float skill, double timeLimit = 120, long frames = 0,
            const std::string& analytics = {}, app::ShopChoice shop = app::ShopChoice::None) {
    app::PlayOptions options = Options(save, levels, skill, timeLimit, frames, analytics);
    options.shop = shop;
    return Play(options);
}

// The last line of `text`, without its line break.
std::string LastLine(const std::string& text) {
    // Trailing line breaks are skipped first. For "a\nb\n" the last other character is at 2, the
    // break before it at 1, so the result starts at 2, has length 1 and is "b". Text without an
    // earlier break is taken from its start, and text that is empty or all breaks gives an empty
    // string.
    const std::size_t end = text.find_last_not_of('\n');
    if (end == std::string::npos) return {};
    const std::size_t begin = text.rfind('\n', end);
    return text.substr(begin == std::string::npos ? 0 : begin + 1,
                       end - (begin == std::string::npos ? 0 : begin + 1) + 1);
}

/// The waypoints on a level scene's route: the player's list of control points in its file.
int RoutePoints(const std::string& scene) {
    std::ifstream in(std::string(BR_CONTENT_DIR) + "/scenes/" + scene + ".json");
    const nlohmann::json file = nlohmann::json::parse(in, nullptr, false);
    // Objects without components are passed over by means of the empty default. The first Player
    // found decides the count; a scene without one gives -1, for which the analytics test below
    // builds no waypoint pairs.
    for (const nlohmann::json& object : file["objects"])
        for (const nlohmann::json& component : object.value("components", nlohmann::json::array()))
            if (component.value("type", "") == "Player") return int(component["controlPoints"].size());
    return -1;
}

// With the log kept off stderr, `Played::err` holds only what the command itself says, which lets
// a test demand that it be empty.
struct PlayCommand : ::testing::Test {
    engine::test::ScratchFolder folder;
    PlayCommand() { engine::Log::SetStderrEnabled(false); }
    ~PlayCommand() override { engine::Log::SetStderrEnabled(true); }
};

TEST_F(PlayCommand, PrintsALinePerLevelAndASummaryAndGoesOnFromTheSave) {
    const std::string save = folder.Path("save.db");
    // Both launches use one save. The first wins levels 1 and 2, so the second has to begin at
    // Level3.
    for (auto [launch, firstScene] : {std::pair{1, "Level1"}, {2, "Level3"}}) {
        const Played played = Play(save, 2, 1);
        EXPECT_EQ(played.exitCode, 0);
        ASSERT_EQ(played.lines.size(), 3u);
        for (int i = 0; i < 2; ++i) {
            const nlohmann::json& level = played.lines[std::size_t(i)];
            for (const char* key :
                 {"level", "scene", "outcome", "enemiesDefeated", "earned", "coins", "seconds"})
                EXPECT_TRUE(level.contains(key)) << key << " in " << level.dump();
            // The numbering runs on across launches: the first level of launch 2 is (2 - 1) * 2 +
            // 0 + 1 = 3.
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
    // A player who never swings is killed by the first enemy within ten
    // seconds; the level is given up before that.
    const Played played = Play(folder.Path("save.db"), 3, 0, 3);
    EXPECT_EQ(played.exitCode, 1);
    ASSERT_EQ(played.lines.size(), 2u) << "the run stops at the level it gave up";
    EXPECT_EQ(played.lines[0].value("outcome", ""), "timeout");
    // The default is a value the test would reject, so a missing key can't pass for a count of 0.
    // Other lookups in these tests choose their defaults the same way.
    EXPECT_EQ(played.lines[0].value("enemiesDefeated", -1), 0);
    EXPECT_EQ(played.lines[1]["summary"].value("timeout", 0), 1);
}

TEST_F(PlayCommand, AnUnwritableSaveEndsTheRunWithALastLineAndExitCodeThree) {
    const std::string folderAsSave = folder.Path("a-folder");
    std::filesystem::create_directory(folderAsSave);
    // Two ways for a save to fail: a folder can't be opened as a file, while /dev/null opens but
    // keeps nothing written to it.
    for (const std::string& save : {folderAsSave, std::string("/dev/null")}) {
        const Played played = Play(save, 1, 1);
        EXPECT_EQ(played.exitCode, 3) << save;
        ASSERT_EQ(played.lines.size(), 2u) << save << ": the level is still played";
        EXPECT_EQ(played.lines[0].value("outcome", ""), "won") << save;
        EXPECT_EQ(played.lines[1]["summary"].value("saved", true), false) << save;
        EXPECT_NE(LastLine(played.err).find("progress of this run was not saved"), std::string::npos)
            << save << " said: " << played.err;
    }
    // The same run with a writable save, to show that the exit code and the message above come
    // from the save alone.
    const Played healthy = Play(folder.Path("save.db"), 1, 1);
    EXPECT_EQ(healthy.exitCode, 0);
    EXPECT_EQ(healthy.lines.back()["summary"].value("saved", false), true);
    EXPECT_EQ(healthy.err, "");
}

TEST_F(PlayCommand, ASaveInUseByAnotherGameExitsWithTwoAndPlaysNothing) {
    const std::string save = folder.Path("save.db");
    // The other game holds the save open in a process of its own. It reports only after its
    // commit, and pause() then keeps `store` alive until the process is killed.
    engine::test::ChildProcess otherGame([&](int reportFd) {
        auto store = engine::PreferenceStore::OpenFile(save);
        store->SetInt("AppLaunchesCount", 1);
        store->Commit();
        engine::test::ChildProcess::Report(reportFd, 1);
        pause();
    });
    int ready = 0;
    // Waits for the report, so that the save is already held when Play starts; without it the two
    // would race.
    ASSERT_TRUE(otherGame.ReadReport(ready));
    const Played played = Play(save, 2, 1);
    EXPECT_EQ(played.exitCode, 2);
    EXPECT_TRUE(played.lines.empty()) << "nothing was played";
    // The other process has to let go of the save before the test opens it below.
    otherGame.Kill();
    // The 1 was written by the other process; a refused run that still counted itself would have
    // made it 2.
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
    // The limits fall in different places: frame 1 is still in the start-up scene, 62 is in the
    // first level and 1500 in the second. The last case asks for 0 levels and yet reaches Level2,
    // so 0 does not mean that nothing is played.
    for (auto [frames, levels, lastScene] : {Case{1, 5, "Startup"}, {62, 5, "Level1"}, {1500, 0, "Level2"}}) {
        // A save for each case, named after its frame limit; with a shared one a later case would
        // start at the level an earlier one had stored.
        const Played played =
            Play(folder.Path("save" + std::to_string(frames) + ".db"), levels, 1, 120, frames);
        EXPECT_EQ(played.exitCode, 0) << frames;
        ASSERT_GE(played.lines.size(), 2u) << frames;
        // The summary is last, so the line before it belongs to the scene the run stopped in.
        // Levels won earlier stand above it, and the size check keeps the index from wrapping.
        const nlohmann::json& last = played.lines[played.lines.size() - 2];
        EXPECT_EQ(last.value("outcome", ""), "stopped") << frames;
        EXPECT_EQ(last.value("scene", ""), lastScene) << frames;
        const nlohmann::json& summary = played.lines.back()["summary"];
        EXPECT_EQ(summary.value("frames", 0L), frames) << "no frame past the limit";
        EXPECT_EQ(summary.value("stopped", 0), 1) << frames;
        EXPECT_EQ(summary.value("timeout", -1), 0) << frames;
    }
}

TEST_F(PlayCommand, EachLevelEarnsTheChangeOfTheBalanceAndNoAnalyticsFileIsWrittenUnasked) {
    const Played played = Play(folder.Path("save.db"), 2, 1);
    ASSERT_EQ(played.lines.size(), 3u);
    int balance = 0;
    for (int i = 0; i < 2; ++i) {
        const nlohmann::json& level = played.lines[std::size_t(i)];
        // `coins` is the balance after the level, and a new save starts from 0. Balances of 50 and
        // then 80 would mean 50 and 30 earned. The equation needs a run without purchases, as
        // here.
        EXPECT_EQ(level.value("earned", -1), level.value("coins", 0) - balance) << level.dump();
        balance = level.value("coins", 0);
    }
    EXPECT_GT(played.lines[0].value("earned", 0), 0) << "the first level pays at its finish";
    EXPECT_GT(played.lines[1].value("earned", 0), 0) << "the second pays at its level-end window";
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path("")))
        EXPECT_NE(entry.path().extension(), ".jsonl") << entry.path() << " beside the save";
}

TEST_F(PlayCommand, WithTheGreedyShopperEachPurchaseOrGrantIsALineWithItsPriceAndTheBalanceAfterIt) {
    const Played played = Play(folder.Path("save.db"), 2, 1, 120, 0, {}, app::ShopChoice::Greedy);
    ASSERT_EQ(played.lines.size(), 3u);
    // Without this check the loop below would pass on an empty list.
    ASSERT_FALSE(played.events.empty());
    for (const nlohmann::json& event : played.events)
        for (const char* key : {"kind", "what", "price", "coins", "balance", "level"})
            EXPECT_TRUE(event.contains(key)) << key << " in " << event.dump();
    // The first level's coins pay for the cheapest first level of an upgrade on the second start screen.
    std::ifstream in(std::string(BR_CONTENT_DIR) + "/assets/progression/default.json");
    const nlohmann::json tables = nlohmann::json::parse(in, nullptr, false);
    // The expected price is read from the content, so the test follows a change of the tables. An
    // entry without a cost counts as INT_MAX and can't become the cheapest.
    int cheapest = INT_MAX;
    for (const char* table :
         {"damageMultiplierProgression", "moneyBonusProgression", "playerHealthProgression"})
        cheapest = std::min(cheapest, tables[table][1].value("cost", INT_MAX));
    // Takes the first upgrade in printed order, which must be the cheapest one.
    const auto upgrade =
        std::find_if(played.events.begin(), played.events.end(),
                     [](const nlohmann::json& event) { return event.value("kind", "") == "upgrade"; });
    ASSERT_NE(upgrade, played.events.end());
    EXPECT_EQ(upgrade->value("price", 0), cheapest) << upgrade->dump();
    // Bought on the start screen before the second level, the purchase carries that level's
    // number.
    EXPECT_EQ(upgrade->value("level", 0), 2);
    const int afterFirst = played.lines[0].value("coins", 0);
    EXPECT_EQ(upgrade->value("balance", -1), afterFirst - cheapest) << "the balance right after the purchase";
    // With 100 coins after the first level, a price of 30 and 50 earned, the second level must end
    // with 100 - 30 + 50 = 120. A further purchase with a price would break the sum.
    EXPECT_EQ(played.lines[1].value("coins", 0), afterFirst - cheapest + played.lines[1].value("earned", 0))
        << "the second level's earned coins leave the purchase out";
    EXPECT_EQ(played.lines[2]["summary"].value("shop", ""), "greedy");
}

TEST_F(PlayCommand, AGreedyRunPrintsEachGrantOnceWithItsKindPriceAndTheBalanceAfterIt) {
    app::PlayOptions options = Options(folder.Path("save.db"), 3, 1);
    options.shop = app::ShopChoice::Greedy;
    const Played played = Play(options);
    EXPECT_EQ(played.exitCode, 0);
    ASSERT_EQ(played.lines.size(), 4u) << "level 1, level 2, the bonus level and the summary";
    EXPECT_EQ(played.lines[2].value("scene", ""), "BonusLevel1");
    std::vector<std::string> told;
    // The screens' grants; the shop's purchases and the pick-ups on the route are told beside them.
    const std::set<std::string> grantKinds = {"daily", "skin", "effect", "crafted", "bonus"};
    std::vector<nlohmann::json> grants;
    for (const nlohmann::json& event : played.events)
        if (grantKinds.contains(event.value("kind", ""))) grants.push_back(event);
    for (const nlohmann::json& event : grants) {
        for (const char* key : {"kind", "what", "price", "coins", "balance", "level"})
            EXPECT_TRUE(event.contains(key)) << key << " in " << event.dump();
        // Gives texts such as "skin: LightSaber unlocked". Comparing the whole list below also
        // checks the order and shows a grant printed twice.
        told.push_back(event.value("kind", "") + ": " + event.value("what", ""));
    }
    const std::vector<std::string> expected = {"skin: LightSaber unlocked", "skin: LightSaber equipped",
                                               "bonus: level BonusLevel1 started"};
    EXPECT_EQ(told, expected);
    // A grant costs nothing: it leaves the balance the last level ended with, less what the
    // shop took on the start screen before it.
    ASSERT_EQ(grants.size(), expected.size());
    // Pairs the index of a grant with the index of the level line before it: the unlocked skin
    // follows the first level, the bonus level's start the second. The grant between them, the
    // equipped skin, is left out of this sum.
    for (const auto& [grant, endedWith] : {std::pair{0, 0}, std::pair{2, 1}}) {
        int balance = played.lines[std::size_t(endedWith)].value("coins", 0);
        for (const nlohmann::json& event : played.events) {
            // Purchases printed after the grant must not count, so the walk ends at the grant
            // itself, found by comparing the whole JSON value.
            if (event == grants[std::size_t(grant)]) break;
            if (event.value("level", 0) == endedWith + 2) balance -= event.value("price", 0);
        }
        EXPECT_EQ(grants[std::size_t(grant)].value("balance", -1), balance)
            << grants[std::size_t(grant)].dump();
    }
    EXPECT_EQ(grants[2].value("level", 0), 3);

    // A fresh save makes the run begin at level 1 again, so the skin is unlocked anew and its text
    // line can be looked for.
    options.save = folder.Path("text.db");
    options.json = false;
    ::testing::internal::CaptureStdout();
    ASSERT_EQ(app::RunPlay(options), 0);
    const std::string text = ::testing::internal::GetCapturedStdout();
    const std::string line = "  skin      LightSaber unlocked";
    const std::size_t at = text.find(line);
    ASSERT_NE(at, std::string::npos) << text;
    EXPECT_EQ(text.find(line, at + 1), std::string::npos) << "told twice:\n" << text;
    // Cuts out the one line, so that the price and the balance must stand on it and not elsewhere
    // in the output.
    const std::string told1 = text.substr(at, text.find('\n', at) - at);
    EXPECT_NE(told1.find("price     0"), std::string::npos) << told1;
    EXPECT_NE(told1.find("balance"), std::string::npos) << told1;
}

TEST_F(PlayCommand, TheAnalyticsFileOfATwoLevelRunHoldsTheCatalogueInOrderWithItsCounters) {
    const std::string file = folder.Path("events.jsonl");
    const std::string save = folder.Path("save.db");
    ASSERT_EQ(Play(save, 2, 1, 120, 0, file).exitCode, 0);
    std::ifstream in(file);
    // Both kinds of event go into one list, which keeps their order in the file relative to each
    // other.
    std::vector<std::string> design;  // design events by id, progression events as "status level1 level2"
    for (std::string text; std::getline(in, text);) {
        const nlohmann::json line = nlohmann::json::parse(text, nullptr, false);
        ASSERT_FALSE(line.is_discarded()) << text;
        if (line.value("kind", "") == "design") {
            design.push_back(line.value("eventId", ""));
            continue;
        }
        // Joined with spaces, as in "start 1_Level1 ControlPointN0", the form Points builds below.
        design.push_back(line.value("status", "") + " " + line.value("level1", "") + " " +
                         line.value("level2", ""));
    }
    // The waypoint pairs of each level, counted from the level files' routes.
    auto Points = [](const char* tag, int count) {
        // A count of 2 gives start and complete for ControlPointN0, then start and complete for
        // ControlPointN1: a waypoint is completed before the next one starts.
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
    // Compares the full sequence, so a missing, extra or misplaced event fails the test.
    EXPECT_EQ(design, expected);

    const auto stored = engine::PreferenceStore::OpenFile(save);
    for (const char* key :
         {"1_Level1SceneStartedCount", "1_Level1ScenePassedCount", "2_Level2SceneStartedCount",
          "2_Level2ScenePassedCount", "1_Level1SceneStartedPassedAtLeastOnce",
          "1_Level1ScenePassedPassedAtLeastOnce", "2_Level2ScenePassedPassedAtLeastOnce"})
        EXPECT_EQ(stored->GetInt(key, -1), 1) << key;
    // This counter has no level in its name and adds up over the run, hence 2 where the counters
    // of a single level stand at 1.
    EXPECT_EQ(stored->GetInt("NextClickedCount", -1), 2);
    // With no level failed, the key must be absent altogether, not stored as 0.
    EXPECT_FALSE(stored->HasKey("1_Level1SceneFailedCount"));
}

}  // namespace

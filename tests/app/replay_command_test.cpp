// `bladeroute play --record` and `bladeroute replay` on the shipped content:
// a recorded run replays to a match from the save it began with, a changed
// enemy is found in its level near the frame it first moved differently, and
// a file that cannot be trusted is refused with exit code 2.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/play_command.h"
#include "app/play_session.h"
#include "app/replay_command.h"
#include "platform/content/content_files.h"
#include "platform/log/log.h"
#include "platform/prefs/preference_store.h"
#include "platform/prefs/scratch_folder.h"
#include "platform/replay/content_fingerprint.h"
#include "platform/replay/input_playback.h"
#include "platform/replay/replay_reader.h"
#include "platform/replay/replay_writer.h"
#include "platform/replay/save_snapshot.h"

namespace {

// Recordings made by RunPlay, or written directly through ReplayWriter, are handed to RunReplay,
// and the tests judge the exit code and captured text gathered in a Replayed. Saves, recordings
// and altered content live in the fixture's scratch folder, and a recording must exist before
// anything reads it. Refusals come from edited bytes or crafted headers, and a difference comes
// from one changed enemy in a copied scene. To judge the frame reported for that difference, the
// recorded input is also played outside the command and the enemy's positions are compared.
struct Replayed {
    int exitCode;
    std::string out, err;
};

// Binary mode keeps the bytes exactly as stored, which the save comparison and the byte edits rely
// on. A file that cannot be opened gives an empty string.
std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// The temporary stream is closed at the end of the statement, so the bytes are written out before
// the caller opens the path again. An existing file is replaced whole.
void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

struct ReplayCommand : ::testing::Test {
    engine::test::ScratchFolder folder;
    // The switch belongs to the class, not to an object, so the destructor has to turn it back on
    // for tests that run later in the same process.
    ReplayCommand() { engine::Log::SetStderrEnabled(false); }
    ~ReplayCommand() override { engine::Log::SetStderrEnabled(true); }

    /// Plays `levels` levels on the save at `save`, recording to `file`; the run's exit code.
    int Record(const std::string& save, const std::string& file, int levels) {
        app::PlayOptions options;
        options.save = save;
        options.content = BR_CONTENT_DIR;
        options.levels = levels;
        options.quiet = true;
        options.record = file;
        return app::RunPlay(options);
    }

    // By default the file is replayed on the content that Record plays, so a test passes a folder
    // only when it wants the two to differ.
    Replayed Replay(const std::string& file, const std::string& content = BR_CONTENT_DIR,
                    bool force = false) {
        app::ReplayOptions options;
        options.file = file;
        options.content = content;
        options.force = force;
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        const int code = app::RunReplay(options);
        // GoogleTest allows one capture per stream at a time, so both are ended here, before
        // another call can begin its own. Braced initializers run left to right, but the error
        // text is already taken by then and can simply be moved in.
        std::string err = ::testing::internal::GetCapturedStderr();
        return {code, ::testing::internal::GetCapturedStdout(), std::move(err)};
    }
};

TEST_F(ReplayCommand, FiveRecordedLevelsReplayToAMatchWithoutTouchingAnySave) {
    const std::string save = folder.Path("save.db"), file = folder.Path("run.replay");
    ASSERT_EQ(Record(save, file, 5), 0);
    const engine::Replay recorded = engine::ReadReplayFile(file);
    ASSERT_EQ(recorded.levels.size(), 5u);
    EXPECT_LT(std::filesystem::file_size(file), 256u * 1024) << "five levels take well under 1 MB";

    // Taken after recording, since the run itself may change the save, and before the replay, so a
    // change to any byte by the replay shows in the later comparison.
    const std::string saveBefore = ReadFile(save);
    // Were the replay to open the default save, it would land here.
    const std::string home = folder.Path("home");
    // The folder is named but not created, so its mere existence after the replay means that
    // something was written there. The last argument makes the call replace a value already set.
    setenv("XDG_DATA_HOME", home.c_str(), 1);
    const Replayed replayed = Replay(file);
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(replayed.exitCode, app::kReplayMatches) << replayed.out << replayed.err;
    // The whole output is compared, line end included, so an extra line on standard output fails
    // the test too.
    EXPECT_EQ(replayed.out, fmt::format("replay matches: {} frames, 5 levels\n", recorded.frames));
    EXPECT_EQ(ReadFile(save), saveBefore) << "the player's save is never touched";
    EXPECT_FALSE(std::filesystem::exists(home)) << "no save is made either";
}

TEST_F(ReplayCommand, ASnapshotWithACraftedSwordAndBoughtUpgradesReplays) {
    const std::string save = folder.Path("save.db"), file = folder.Path("run.replay");
    {
        // The inner block destroys the store before Record opens the same file, and the values are
        // committed before that.
        std::unique_ptr<engine::PreferenceStore> store = engine::PreferenceStore::OpenFile(save);
        store->SetInt("LastSelectedSkin", 9);  // the crafted sword
        store->SetString("SavedBlade", "Blade2");
        store->SetString("SavedHilt", "Hilt1");
        store->SetString("SavedBladeColor", "FF3300FF");
        store->SetInt("SwordCraftedAtLeastOnce", 1);
        store->SetInt("PlayerHealthUpgradeLevel", 3);
        store->SetInt("MoneyBonusUpgradeLevel", 2);
        store->SetInt("DamageMultiplierUpgradeLevel", 1);
        store->SetInt("Money", 750);
        store->Commit();
    }
    ASSERT_EQ(Record(save, file, 2), 0);
    const engine::Replay recorded = engine::ReadReplayFile(file);
    // Gives a pointer into the recorded header, valid as long as `recorded` lives, or null when
    // the key was not saved. That is why each value is asserted to be present before it is read.
    auto savedAt = [&](const std::string& key) -> const engine::PreferenceValue* {
        for (const engine::SavedValue& saved : recorded.header.save)
            if (saved.key == key) return &saved.value;
        return nullptr;
    };
    ASSERT_TRUE(savedAt("SavedBlade"));
    EXPECT_EQ(std::get<std::string>(*savedAt("SavedBlade")), "Blade2");
    ASSERT_TRUE(savedAt("PlayerHealthUpgradeLevel"));
    // Reading the value as an int also checks its type: one stored as another type would throw and
    // fail the test.
    EXPECT_EQ(std::get<int>(*savedAt("PlayerHealthUpgradeLevel")), 3);
    ASSERT_TRUE(savedAt("Money"));
    EXPECT_EQ(std::get<int>(*savedAt("Money")), 750) << "the snapshot is the save before the run";
    EXPECT_FALSE(savedAt("AppLaunchesCount")) << "the run's own launch is not in it";

    const Replayed replayed = Replay(file);
    EXPECT_EQ(replayed.exitCode, app::kReplayMatches) << replayed.out << replayed.err;
    EXPECT_EQ(replayed.out, fmt::format("replay matches: {} frames, 2 levels\n", recorded.frames));
}

namespace {

// The path as the scene looks it up, without the scene's name. The replay's report puts the name
// in front, as in Level2/Route/Point3/Melee2.
constexpr const char* kEnemy = "Route/Point3/Melee2";

/// A copy of the shipped content in which one enemy of Level2 runs at `speed`.
void CopyContentWithEnemySpeed(const std::string& to, float speed) {
    // The edit is made in a copy, so the shipped content stays as it was for the recording and for
    // the other tests.
    std::filesystem::copy(BR_CONTENT_DIR, to, std::filesystem::copy_options::recursive);
    const std::string level = to + "/scenes/Level2.json";
    std::string text = ReadFile(level);
    // Matched as plain text, so spacing, key order and numbers must equal the scene file's
    // exactly.
    const std::string enemy =
        R"({"template": "enemies/MeleeEnemy", "name": "Melee2", "position": [-3, 0, 12], "rotation": [0, 180, 0]})";
    const std::size_t at = text.find(enemy);
    ASSERT_NE(at, std::string::npos) << "Level2 no longer has the enemy this test changes";
    // The object's closing brace is cut off, the component list is added and the brace is put
    // back. With 4.5 the text ends in "movementSpeed": 4.5}]}, because doubled braces in the
    // format string stand for single ones.
    text.replace(
        at, enemy.size(),
        enemy.substr(0, enemy.size() - 1) +
            fmt::format(R"(, "components": [{{"type": "StrikingEnemy", "movementSpeed": {}}}]}})", speed));
    WriteFile(level, text);
}

/// The enemy's world position on every frame of Level2 when `replay`'s input is played on `content`.
std::map<std::int64_t, glm::vec3> EnemyPath(const engine::Replay& replay, const std::string& content) {
    // Each call rebuilds the save from the recording's header, so both paths start from the same
    // state. It is declared before the session that refers to it and is therefore destroyed after
    // it.
    std::unique_ptr<engine::PreferenceStore> save = engine::RestoreSaveSnapshot(replay.header.save);
    app::SessionSettings settings;
    settings.content = content;
    settings.seed = unsigned(replay.header.seed);
    // The input comes from the recording, so autoplay must not add its own.
    settings.withAutoplay = false;
    app::PlaySession session(*save, settings);
    // Attached before the first step, so that the recorded input is in place from frame 1.
    engine::InputPlayback input(session.world(), replay.inputs);
    std::map<std::int64_t, glm::vec3> path;
    // Frames count from 1 and the last one is included, so the map's keys can be compared with the
    // frame number in the report.
    for (std::int64_t frame = 1; frame <= replay.frames; ++frame) {
        session.Step();
        // Looked up again after each step, because the active scene changes as the run moves from
        // level to level.
        engine::Scene& scene = session.world().activeScene();
        if (scene.name() != "Level2") continue;
        // Frames on which the enemy is not found get no entry, so two paths may hold different
        // frames.
        if (const engine::GameObject* enemy = scene.Find(kEnemy)) path[frame] = enemy->transform().position();
    }
    return path;
}

}  // namespace

TEST_F(ReplayCommand, AChangedEnemySpeedIsFoundInItsLevelNearTheFrameItFirstMovedOtherwise) {
    const std::string file = folder.Path("run.replay"), content = folder.Path("content");
    // Three levels, so that the run goes through Level2, where the changed enemy stands.
    ASSERT_EQ(Record(folder.Path("save.db"), file, 3), 0);
    CopyContentWithEnemySpeed(content, 4.5f);

    const Replayed refused = Replay(file, content);
    EXPECT_EQ(refused.exitCode, app::kReplayUnusable);
    EXPECT_NE(refused.err.find("other content"), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find("scenes/Level2.json changed"), std::string::npos) << refused.err;
    EXPECT_TRUE(refused.out.empty()) << "nothing is played: " << refused.out;

    const Replayed forced = Replay(file, content, true);
    EXPECT_EQ(forced.exitCode, app::kReplayDiffers) << forced.out << forced.err;
    const std::string prefix = "replay differs at frame ";
    // Searching backwards from position 0 can match only at the very start, so this is a test for
    // the prefix.
    ASSERT_EQ(forced.out.rfind(prefix, 0), 0u) << forced.out;
    std::size_t digits = 0;
    // Parsing stops at the first character that is not a digit and stores how many were used. For
    // "1234 (level 2" that is 4, so the next check starts right behind the number.
    const std::int64_t reported = std::stoll(forced.out.substr(prefix.size()), &digits);
    EXPECT_EQ(forced.out.substr(prefix.size() + digits, 25), " (level 2, scene Level2):") << forced.out;
    EXPECT_NE(forced.out.find("object 'Level2/Route/Point3/Melee2' differs"), std::string::npos)
        << forced.out;

    // Where the two runs' enemy first stands apart, with the same input on both.
    const engine::Replay replay = engine::ReadReplayFile(file);
    const std::map<std::int64_t, glm::vec3> original = EnemyPath(replay, BR_CONTENT_DIR);
    const std::map<std::int64_t, glm::vec3> changed = EnemyPath(replay, content);
    // Frames begin at 1, so 0 is free to mean that no difference was found.
    std::int64_t firstApart = 0;
    // The map is ordered by frame, so the first hit is the earliest. Only frames present in both
    // paths count, and positions are compared exactly, since the same input on the same content is
    // expected to give the same numbers.
    for (const auto& [frame, position] : original)
        if (auto other = changed.find(frame); other != changed.end() && other->second != position) {
            firstApart = frame;
            break;
        }
    ASSERT_GT(firstApart, 0) << "the changed speed never showed";
    EXPECT_GE(reported, firstApart);
    // With a first difference at frame 900, reports from 900 to 959 are accepted.
    EXPECT_LT(reported, firstApart + 60) << "the first checkpoint after the enemy moved otherwise";
}

TEST_F(ReplayCommand, TruncatedGarbledAndForeignFilesAreRefusedWithTheReason) {
    const std::string file = folder.Path("run.replay");
    ASSERT_EQ(Record(folder.Path("save.db"), file, 1), 0);
    const std::string bytes = ReadFile(file);
    std::string garbled = bytes;
    // Flipping one bit guarantees a different byte while the length stays the same, so the file
    // cannot pass for a truncated one.
    garbled[garbled.size() / 2] = char(garbled[garbled.size() / 2] ^ 0x10);
    std::string newer = bytes;
    // The expected text names format version 2, so it has to be raised together with
    // kReplayFormatVersion.
    newer[8] = char(engine::kReplayFormatVersion + 1);  // the version follows the eight-byte magic
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> reasons;  // any one of them
    };
    const Case cases[] = {
        {"truncated", bytes.substr(0, bytes.size() / 2), {"truncated"}},
        {"truncated end", bytes.substr(0, bytes.size() - 3), {"truncated"}},
        {"garbled", garbled, {"garbled", "damaged"}},
        {"newer", newer, {"newer program: format version 2"}},
        {"empty", "", {"not a replay"}},
        {"text", "level 1 won\n", {"not a replay"}},
    };
    for (const Case& c : cases) {
        const std::string path = folder.Path(std::string(c.name) + ".replay");
        WriteFile(path, c.bytes);
        const Replayed replayed = Replay(path);
        EXPECT_EQ(replayed.exitCode, app::kReplayUnusable) << c.name;
        EXPECT_NE(replayed.err.find(path), std::string::npos) << c.name << ": " << replayed.err;
        // One matching reason is enough, because a flipped bit may be noticed in more than one
        // way.
        bool named = false;
        for (const std::string& reason : c.reasons) named |= replayed.err.find(reason) != std::string::npos;
        EXPECT_TRUE(named) << c.name << ": " << replayed.err;
        EXPECT_TRUE(replayed.out.empty()) << c.name << ": " << replayed.out;
    }
    const Replayed missing = Replay(folder.Path("none.replay"));
    EXPECT_EQ(missing.exitCode, app::kReplayUnusable);
    EXPECT_NE(missing.err.find("cannot open"), std::string::npos) << missing.err;
}

TEST_F(ReplayCommand, AnUnknownSettingOrAStretchWithoutChecksIsRefusedNotPlayed) {
    struct Case {
        const char* what;
        std::vector<engine::ReplaySetting> settings;
        long frames;
        const char* reason;
    };
    const Case cases[] = {
        {"a later setting", {{"skill", "1"}, {"gravity", "low"}}, 10, "setting 'gravity'"},
        {"an unreadable value", {{"skill", "most"}}, 10, "setting 'skill' has the unreadable value 'most'"},
        {"frames never checked", {{"skill", "1"}}, 1000, "no state checkpoint from frame 1 on"},
    };
    for (const Case& c : cases) {
        engine::ReplayHeader header;
        header.programVersion = "0.1.0";
        header.settings = c.settings;
        // The fingerprint is that of the real content, so the file is not refused for its content
        // before the reason under test is reached.
        header.content = engine::FingerprintContent(engine::FolderContentFiles(BR_CONTENT_DIR));
        std::ostringstream out;
        engine::ReplayWriter writer(out, header);
        // Nothing is written between the header and the end, so none of these files holds a
        // checkpoint. The two with 10 frames must still be refused for their setting.
        writer.Finish(c.frames);
        const std::string file = folder.Path("crafted.replay");
        WriteFile(file, out.str());
        const Replayed replayed = Replay(file);
        EXPECT_EQ(replayed.exitCode, app::kReplayUnusable) << c.what;
        EXPECT_NE(replayed.err.find(c.reason), std::string::npos) << c.what << ": " << replayed.err;
        EXPECT_TRUE(replayed.out.empty()) << c.what << ": " << replayed.out;
    }
}

}  // namespace

// A game killed at any moment keeps every frame it finished: the child below
// plays frames that each write keys, the parent kills it with SIGKILL at a
// random frame, then reopens the save and checks it key by key.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <random>
#include <string>

#include "platform/log/log.h"
#include "platform/prefs/child_process.h"
#include "platform/prefs/preference_store.h"
#include "platform/prefs/preference_write_back.h"
#include "platform/prefs/scratch_folder.h"
#include "platform/scene/world.h"

namespace engine {
namespace {

using test::ChildProcess;
using test::ScratchFolder;

// Reports each frame number once that frame's end (and its write-back) is over.
class FrameReporter final : public WorldSystem {
public:
    FrameReporter(PreferenceStore& store, int reportFd) : store_(store), reportFd_(reportFd) {}
    void FrameStart() override {
        ++frame_;
        store_.SetInt("LastFrame", frame_);
        store_.SetInt(Key(frame_), frame_);
        store_.SetString("Note", "frame " + std::to_string(frame_));
    }
    void EndOfFrame() override { ChildProcess::Report(reportFd_, frame_); }
    static std::string Key(int frame) { return "Frame" + std::to_string(frame); }

private:
    PreferenceStore& store_;
    int reportFd_;
    int frame_ = 0;
};

void PlayFramesForever(const std::string& path, int reportFd) {
    auto store = PreferenceStore::OpenFile(path);
    World world;
    world.AddSystem<PreferenceWriteBack>(*store);  // commits before the reporter speaks
    world.AddSystem<FrameReporter>(*store, reportFd);
    for (;;) world.StepFrames(1);
}

TEST(PreferenceDurability, KilledAtARandomFrameKeepsEveryFinishedFrame) {
    std::mt19937 random(20261222);
    for (int run = 0; run < 50; ++run) {
        ScratchFolder folder;
        const std::string path = folder.Path("save.db");
        const int killAfter = std::uniform_int_distribution<int>(1, 120)(random);
        int finished = 0;
        {
            ChildProcess child([&](int reportFd) { PlayFramesForever(path, reportFd); });
            ASSERT_TRUE(child.Started());
            int frame = 0;
            while (finished < killAfter && child.ReadReport(frame)) finished = frame;
            child.Kill();
        }
        ASSERT_EQ(finished, killAfter) << "the child stopped on its own in run " << run;

        LogCapture log;
        auto store = PreferenceStore::OpenFile(path);
        EXPECT_EQ(log.CountContaining("", LogType::Error), 0) << "run " << run;
        EXPECT_TRUE(folder.FilesContaining(".corrupt-").empty()) << "run " << run;
        // The child may have finished a frame or two more before the signal landed.
        const int saved = store->GetInt("LastFrame", -1);
        ASSERT_GE(saved, finished) << "run " << run;
        for (int frame = 1; frame <= saved; ++frame)
            ASSERT_EQ(store->GetInt(FrameReporter::Key(frame), -1), frame) << "run " << run;
        EXPECT_FALSE(store->HasKey(FrameReporter::Key(saved + 1))) << "a frame was saved by halves";
        EXPECT_EQ(store->GetString("Note"), "frame " + std::to_string(saved));
    }
}

// What the file holds under `key` as another reader sees it, while the store
// that writes it is still open (and holds the save's lock).
int PeekInt(const std::string& path, const char* key, int absent) {
    sqlite3* database = nullptr;
    int value = absent;
    if (sqlite3_open_v2(path.c_str(), &database, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* select = nullptr;
        sqlite3_prepare_v2(database, "SELECT value FROM preferences WHERE key = ?1", -1, &select, nullptr);
        sqlite3_bind_text(select, 1, key, -1, SQLITE_STATIC);
        if (sqlite3_step(select) == SQLITE_ROW) value = sqlite3_column_int(select, 0);
        sqlite3_finalize(select);
    }
    sqlite3_close(database);
    return value;
}

TEST(PreferenceDurability, WriteBackCommitsAtTheEndOfTheFrame) {
    ScratchFolder folder;
    const std::string path = folder.Path("save.db");
    auto store = PreferenceStore::OpenFile(path);
    World world;
    world.AddSystem<PreferenceWriteBack>(*store);
    store->SetInt("Money", 25);
    EXPECT_EQ(PeekInt(path, "Money", -1), -1);  // not yet in the file
    world.StepFrames(1);
    EXPECT_EQ(PeekInt(path, "Money", -1), 25);
}

}  // namespace
}  // namespace engine

// A save that cannot be written never passes for one that was: the store says
// its changes did not reach the file, and a sound save that may only be read
// (a read-only file or folder) is read as it is and never moved aside.

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/log/log.h"
#include "platform/prefs/child_process.h"
#include "platform/prefs/preference_store.h"
#include "platform/prefs/scratch_folder.h"

namespace engine {
namespace {

using test::ChildProcess;
using test::ScratchFolder;

struct UnwritableSave : ::testing::Test {
    ScratchFolder folder;
    UnwritableSave() { Log::SetStderrEnabled(false); }
    ~UnwritableSave() override { Log::SetStderrEnabled(true); }
};

void WriteSave(const std::string& path, int money) {
    auto store = PreferenceStore::OpenFile(path);
    store->SetInt("Money", money);
}

TEST_F(UnwritableSave, AFolderOrADeviceKeepsTheRunInMemory) {
    const std::string folderAsSave = folder.Path("a-folder");
    std::filesystem::create_directory(folderAsSave);
    for (const std::string& path : {folderAsSave, std::string("/dev/null")}) {
        LogCapture log;
        OpenedSave opened = PreferenceStore::Open(path);
        EXPECT_EQ(opened.access, SaveAccess::MemoryOnly) << path;
        EXPECT_EQ(log.CountContaining("in memory only", LogType::Error), 1) << path;
        opened.store->SetInt("Money", 5);
        opened.store->Commit();
        EXPECT_FALSE(opened.store->AllChangesSaved()) << path;
        EXPECT_EQ(opened.store->GetInt("Money"), 5) << "the run goes on in memory: " << path;
    }
    EXPECT_TRUE(std::filesystem::is_directory(folderAsSave));
    EXPECT_TRUE(folder.FilesContaining(".corrupt-").empty());
    EXPECT_FALSE(std::filesystem::exists("/dev/null.lock"));
}

TEST_F(UnwritableSave, AWritableSaveReportsItsCommitsSaved) {
    OpenedSave opened = PreferenceStore::Open(folder.Path("save.db"));
    EXPECT_EQ(opened.access, SaveAccess::Writable);
    opened.store->SetInt("Money", 5);
    EXPECT_FALSE(opened.store->AllChangesSaved()) << "not before the commit";
    opened.store->Commit();
    EXPECT_TRUE(opened.store->AllChangesSaved());
}

// File permissions bind only an unprivileged user: a test run as root hands
// the check to a child that drops to "nobody" first.
bool DropPrivileges() {
    if (geteuid() != 0) return true;
    constexpr uid_t kNobody = 65534;
    return setgroups(0, nullptr) == 0 && setgid(kNobody) == 0 && setuid(kNobody) == 0;
}

struct ReadOnlyCase {
    const char* name;
    bool folderReadOnly;  ///< else only the file is
};

TEST_F(UnwritableSave, AReadOnlySaveIsReadButNeverMovedAside) {
    for (auto [name, folderReadOnly] : {ReadOnlyCase{"read-only file", false}, {"read-only folder", true}}) {
        ScratchFolder place;
        const std::string path = place.Path("save.db");
        WriteSave(path, 42);
        chmod(path.c_str(), 0444);
        chmod(place.Path("").c_str(), folderReadOnly ? 0555 : 0777);  // reachable by the child

        ChildProcess child([&](int reportFd) {
            if (!DropPrivileges()) _exit(1);
            OpenedSave opened = PreferenceStore::Open(path);
            ChildProcess::Report(reportFd, int(opened.access));
            ChildProcess::Report(reportFd, opened.store->GetInt("Money", -1));
            opened.store->SetInt("Money", 50);
            opened.store->Commit();
            ChildProcess::Report(reportFd, opened.store->AllChangesSaved() ? 1 : 0);
        });
        ASSERT_TRUE(child.Started()) << name;
        int access = -1, money = -1, saved = -1;
        for (int* value : {&access, &money, &saved})
            ASSERT_TRUE(child.ReadReport(*value)) << name << ": the child gave up early";
        EXPECT_EQ(access, int(SaveAccess::ReadOnly)) << name;
        EXPECT_EQ(money, 42) << name << ": the saved progress is played on";
        EXPECT_EQ(saved, 0) << name << ": the change could not reach the file";
        EXPECT_TRUE(place.FilesContaining(".corrupt-").empty()) << name;
        child.Kill();  // gone, and its lock with it

        chmod(place.Path("").c_str(), 0700);
        chmod(path.c_str(), 0644);
        EXPECT_EQ(PreferenceStore::OpenFile(path)->GetInt("Money"), 42) << name << ": the save is untouched";
    }
}

}  // namespace
}  // namespace engine

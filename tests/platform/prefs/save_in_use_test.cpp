// One game per save: a second process on a save in use is turned away before
// it reads or judges the file, and a game that crashed leaves no lock behind.

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/log/log.h"
#include "platform/prefs/child_process.h"
#include "platform/prefs/preference_store.h"
#include "platform/prefs/scratch_folder.h"

namespace engine {
namespace {

using test::ChildProcess;
using test::ScratchFolder;

TEST(SaveInUse, ASecondProcessIsTurnedAwayUntilTheFirstIsGone) {
    Log::SetStderrEnabled(false);
    ScratchFolder folder;
    const std::string path = folder.Path("save.db");
    ChildProcess holder([&](int reportFd) {
        OpenedSave opened = PreferenceStore::Open(path);
        opened.store->SetInt("Money", 7);
        opened.store->Commit();
        ChildProcess::Report(reportFd, int(opened.access));
        pause();  // holds the save until killed, as a crash would end it
    });
    ASSERT_TRUE(holder.Started());
    int holderAccess = -1;
    ASSERT_TRUE(holder.ReadReport(holderAccess));
    ASSERT_EQ(holderAccess, int(SaveAccess::Writable));

    {
        LogCapture log;
        OpenedSave second = PreferenceStore::Open(path);
        EXPECT_EQ(second.access, SaveAccess::InUse);
        EXPECT_EQ(log.CountContaining("is in use by another game", LogType::Error), 1);
        EXPECT_FALSE(second.store->HasKey("Money")) << "a save in use is not read";
        second.store->SetInt("Money", 1000);
        second.store->Commit();
        EXPECT_FALSE(second.store->AllChangesSaved());
    }
    EXPECT_TRUE(folder.FilesContaining(".corrupt-").empty()) << "a save in use is never moved aside";

    holder.Kill();
    OpenedSave after = PreferenceStore::Open(path);
    EXPECT_EQ(after.access, SaveAccess::Writable) << "the killed holder left no lock behind";
    EXPECT_EQ(after.store->GetInt("Money"), 7) << "the refused process wrote nothing";
    Log::SetStderrEnabled(true);
}

TEST(SaveInUse, TheLockGoesWithTheStore) {
    ScratchFolder folder;
    const std::string path = folder.Path("save.db");
    OpenedSave first = PreferenceStore::Open(path);
    ASSERT_EQ(first.access, SaveAccess::Writable);
    ChildProcess probe(
        [&](int reportFd) { ChildProcess::Report(reportFd, int(PreferenceStore::Open(path).access)); });
    int access = -1;
    ASSERT_TRUE(probe.ReadReport(access));
    EXPECT_EQ(access, int(SaveAccess::InUse));
    probe.Kill();  // a forked child shares the lock it inherited
    first.store.reset();
    EXPECT_EQ(PreferenceStore::Open(path).access, SaveAccess::Writable);
}

}  // namespace
}  // namespace engine

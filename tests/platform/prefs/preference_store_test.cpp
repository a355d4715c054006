#include "platform/prefs/preference_store.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "common/heap_calls.h"
#include "platform/prefs/child_process.h"
#include "platform/prefs/scratch_folder.h"

namespace engine {
namespace {

using test::ChildProcess;
using test::ScratchFolder;

enum class StoreKind { Memory, File };

// One store of either kind; `CommitAndReopen` proves a value survives the
// file store's round trip through disk (for memory it only commits).
class PreferenceStoreTest : public ::testing::TestWithParam<StoreKind> {
protected:
    std::unique_ptr<PreferenceStore> Open() {
        return GetParam() == StoreKind::File ? PreferenceStore::OpenFile(path) : PreferenceStore::InMemory();
    }
    void CommitAndReopen() {
        store->Commit();
        if (GetParam() == StoreKind::File) {
            store.reset();
            store = Open();
        }
    }

    ScratchFolder folder;
    std::string path = folder.Path("save.db");
    std::unique_ptr<PreferenceStore> store = Open();
};

// What each getter returns for a key, with fallbacks no stored value equals.
struct Reading {
    int asInt;
    float asFloat;
    std::string asString;
};
constexpr int kIntFallback = -7;
constexpr float kFloatFallback = -7.5f;
const std::string kStringFallback = "fallback";

Reading Read(const PreferenceStore& store, std::string_view key) {
    return {store.GetInt(key, kIntFallback), store.GetFloat(key, kFloatFallback),
            store.GetString(key, kStringFallback)};
}

struct KindCase {
    const char* key;
    std::function<void(PreferenceStore&)> write;
    Reading expected;
};

// A key answers only to the getter of its own kind; every other getter gives its fallback.
TEST_P(PreferenceStoreTest, ValuesKeepTheirKind) {
    using namespace std::string_literals;
    const KindCase cases[] = {
        {"Money",
         [](PreferenceStore& s) { s.SetInt("Money", 1250); },
         {1250, kFloatFallback, kStringFallback}},
        {"lowest",
         [](PreferenceStore& s) { s.SetInt("lowest", INT32_MIN); },
         {INT32_MIN, kFloatFallback, kStringFallback}},
        {"volume",
         [](PreferenceStore& s) { s.SetFloat("volume", 0.35f); },
         {kIntFallback, 0.35f, kStringFallback}},
        // a whole-numbered float must not come back as an int
        {"scale",
         [](PreferenceStore& s) { s.SetFloat("scale", 3.0f); },
         {kIntFallback, 3.0f, kStringFallback}},
        // text that looks like a number must stay text
        {"digits",
         [](PreferenceStore& s) { s.SetString("digits", "12"); },
         {kIntFallback, kFloatFallback, "12"}},
        {"empty", [](PreferenceStore& s) { s.SetString("empty", ""); }, {kIntFallback, kFloatFallback, ""}},
        {"bytes",
         [](PreferenceStore& s) { s.SetString("bytes", "a\0b\xc3\xa9"s); },
         {kIntFallback, kFloatFallback, "a\0b\xc3\xa9"s}},
        // setting another kind replaces the value and its kind
        {"SavedBlade",
         [](PreferenceStore& s) {
             s.SetInt("SavedBlade", 4);
             s.SetString("SavedBlade", "Katana_blade");
         },
         {kIntFallback, kFloatFallback, "Katana_blade"}},
    };
    for (const auto& entry : cases) entry.write(*store);
    for (bool reopened : {false, true}) {
        if (reopened) CommitAndReopen();
        for (const auto& [key, write, expected] : cases) {
            const Reading got = Read(*store, key);
            EXPECT_TRUE(store->HasKey(key)) << key;
            EXPECT_EQ(got.asInt, expected.asInt) << key << (reopened ? " after reopen" : "");
            EXPECT_EQ(got.asFloat, expected.asFloat) << key << (reopened ? " after reopen" : "");
            EXPECT_EQ(got.asString, expected.asString) << key << (reopened ? " after reopen" : "");
        }
    }
}

TEST_P(PreferenceStoreTest, AbsentKeysReadAsTheFallback) {
    EXPECT_FALSE(store->HasKey("currentUILevel"));
    EXPECT_EQ(store->GetInt("currentUILevel", 1), 1);
    EXPECT_EQ(store->GetInt("currentUILevel"), 0);
    EXPECT_EQ(store->GetFloat("volume"), 0.0f);
    EXPECT_EQ(store->GetString("NOADS"), "");
    EXPECT_EQ(store->GetString("NOADS", "ads"), "ads");
}

TEST_P(PreferenceStoreTest, ReservedKeysStayAbsentUntilTheirFirstWriteWhichAllocatesNothing) {
    constexpr std::string_view kKeys[] = {"LastLevelShowedBonusLevelPanel", "SwordCraftedAtLeastOnce"};
    store->SetInt("SwordCraftedAtLeastOnce", 1);
    store->ReserveKeys(kKeys);
    EXPECT_EQ(store->GetInt("SwordCraftedAtLeastOnce"), 1) << "reserving keeps a stored value";
    EXPECT_FALSE(store->HasKey("LastLevelShowedBonusLevelPanel"));
    CommitAndReopen();
    EXPECT_FALSE(store->HasKey("LastLevelShowedBonusLevelPanel")) << "a reserved key is not written";

    store->ReserveKeys(kKeys);
    EXPECT_EQ(engine::testing::HeapCallsDuring([&] { store->SetInt("LastLevelShowedBonusLevelPanel", 4); }),
              0);
    CommitAndReopen();
    EXPECT_EQ(store->GetInt("LastLevelShowedBonusLevelPanel"), 4);
    EXPECT_EQ(store->GetInt("SwordCraftedAtLeastOnce"), 1);
}

TEST_P(PreferenceStoreTest, DeletedKeysStayDeleted) {
    store->SetInt("currentLevel", 3);
    store->SetString("NOADS", "noads");
    store->SetInt("ChestKeys", 2);
    CommitAndReopen();

    store->DeleteKey("currentLevel");
    store->DeleteKey("neverStored");
    store->DeleteKey("NOADS");
    store->SetString("NOADS", "again");  // deleted and set again in one frame
    EXPECT_FALSE(store->HasKey("currentLevel"));
    CommitAndReopen();
    EXPECT_FALSE(store->HasKey("currentLevel"));
    EXPECT_EQ(store->GetInt("currentLevel", -1), -1);
    EXPECT_FALSE(store->HasKey("neverStored"));
    EXPECT_EQ(store->GetString("NOADS"), "again");
    EXPECT_EQ(store->GetInt("ChestKeys"), 2);

    store->DeleteAll();
    store->SetInt("Money", 5);  // a write after the wipe in the same frame survives it
    EXPECT_FALSE(store->HasKey("ChestKeys"));
    CommitAndReopen();
    EXPECT_FALSE(store->HasKey("ChestKeys"));
    EXPECT_FALSE(store->HasKey("NOADS"));
    EXPECT_EQ(store->GetInt("Money"), 5);
}

INSTANTIATE_TEST_SUITE_P(BothStores, PreferenceStoreTest,
                         ::testing::Values(StoreKind::Memory, StoreKind::File),
                         [](const auto& info) { return info.param == StoreKind::File ? "File" : "Memory"; });

class FilePreferenceStoreTest : public ::testing::Test {
protected:
    ScratchFolder folder;
    std::string path = folder.Path("save.db");
};

TEST_F(FilePreferenceStoreTest, CleanShutdownCommitsThePendingFrame) {
    PreferenceStore::OpenFile(path)->SetInt("Money", 40);
    EXPECT_EQ(PreferenceStore::OpenFile(path)->GetInt("Money"), 40);
}

// The child commits some keys, then changes, adds and deletes others without
// committing and waits to be killed: only the committed frame may survive.
TEST_F(FilePreferenceStoreTest, ACrashLosesOnlyWhatWasNotCommitted) {
    ChildProcess child([this](int reportFd) {
        auto store = PreferenceStore::OpenFile(path);
        store->SetInt("Money", 100);
        store->SetString("SavedHilt", "Katana_hilt");
        store->Commit();
        store->SetInt("Money", 999);
        store->SetInt("ChestKeys", 3);
        store->DeleteKey("SavedHilt");
        ChildProcess::Report(reportFd, 1);
        pause();
    });
    ASSERT_TRUE(child.Started());
    int ready = 0;
    ASSERT_TRUE(child.ReadReport(ready));
    child.Kill();

    auto store = PreferenceStore::OpenFile(path);
    EXPECT_EQ(store->GetInt("Money"), 100);
    EXPECT_EQ(store->GetString("SavedHilt"), "Katana_hilt");
    EXPECT_FALSE(store->HasKey("ChestKeys"));
}

// Frames that change nothing, or store what is already stored, must not write
// to the flash memory of the phone: the write-ahead log does not grow.
TEST_F(FilePreferenceStoreTest, CommitWritesOnlyWhenSomethingChanged) {
    auto store = PreferenceStore::OpenFile(path);
    const auto logSize = [this] { return std::filesystem::file_size(path + "-wal"); };
    store->SetInt("Money", 10);
    store->SetString("SavedBlade", "Katana_blade");
    store->Commit();
    const auto afterFirstCommit = logSize();

    store->Commit();
    store->SetInt("Money", 10);
    store->SetString("SavedBlade", "Katana_blade");
    store->Commit();
    EXPECT_EQ(logSize(), afterFirstCommit);

    store->SetInt("Money", 11);
    store->Commit();
    EXPECT_GT(logSize(), afterFirstCommit);
}

}  // namespace
}  // namespace engine

// The device identifier: made once, kept in the save, replaced when damaged.

#include <gtest/gtest.h>

#include "platform/log/log.h"
#include "platform/prefs/scratch_folder.h"
#include "platform/services/device_identity.h"

using namespace engine;
using engine::test::ScratchFolder;

namespace {

// Checks that an identifier is made on the first request, written to the store under this key, and
// read back by a later DeviceIdentity on the same store. The tests vary the store: a file opened
// twice, two empty ones in memory, and one that already holds a damaged value.
constexpr const char* kKey = "DeviceUniqueIdentifier";

TEST(DeviceIdentity, SurvivesARestartOfTheStore) {
    ScratchFolder folder;
    const std::string path = folder.Path("save.db");
    std::string first;
    {
        // The store lives only in this block, so it is closed before the same file is opened
        // again.
        auto store = PreferenceStore::OpenFile(path);
        DeviceIdentity device(*store, kKey);
        first = device.UniqueIdentifier();
        EXPECT_EQ(device.UniqueIdentifier(), first) << "asked twice in one run";
    }
    auto reopened = PreferenceStore::OpenFile(path);
    DeviceIdentity device(*reopened, kKey);
    EXPECT_EQ(device.UniqueIdentifier(), first);
    EXPECT_TRUE(DeviceIdentity::IsUuid(first)) << first;
    // In the 8-4-4-4-12 layout, index 14 starts the third group (8+1+4+1) and index 19 starts the
    // fourth.
    EXPECT_EQ(first[14], '4') << "version 4";
    EXPECT_NE(std::string("89ab").find(first[19]), std::string::npos) << "RFC 4122 variant";
}

TEST(DeviceIdentity, FreshDevicesGetDifferentIds) {
    auto a = PreferenceStore::InMemory(), b = PreferenceStore::InMemory();
    EXPECT_NE(DeviceIdentity(*a, kKey).UniqueIdentifier(), DeviceIdentity(*b, kKey).UniqueIdentifier());
}

TEST(DeviceIdentity, DamagedStoredIdIsReplacedWithAWarning) {
    auto store = PreferenceStore::InMemory();
    store->SetString(kKey, "not-a-uuid");
    LogCapture log;
    DeviceIdentity device(*store, kKey);
    const std::string id = device.UniqueIdentifier();
    EXPECT_TRUE(DeviceIdentity::IsUuid(id));
    // The replacement must be written back, or the next run would find the damaged value again.
    EXPECT_EQ(store->GetString(kKey), id);
    EXPECT_EQ(log.CountContaining(kKey, LogType::Warning), 1);
}

}  // namespace

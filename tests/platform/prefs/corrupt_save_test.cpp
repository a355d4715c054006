// A save that cannot be read is moved aside with one error line naming both
// files, and the game starts on an empty store at the same place.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/log/log.h"
#include "platform/prefs/preference_store.h"
#include "platform/prefs/scratch_folder.h"

namespace engine {
namespace {

using test::ScratchFolder;

// A real save of many pages, cut to a third of its length.
void WriteTruncatedSave(const std::string& path) {
    {
        auto store = PreferenceStore::OpenFile(path);
        for (int i = 0; i < 2000; ++i) store->SetString("Key" + std::to_string(i), std::string(100, 'x'));
        store->Commit();
        store->Checkpoint();
    }
    std::filesystem::resize_file(path, std::filesystem::file_size(path) / 3);
}

void WriteGarbage(const std::string& path) {
    std::ofstream file(path, std::ios::binary);
    for (int i = 0; i < 4096; ++i) file.put(char((i * 7919) % 251));
}

struct DamageCase {
    const char* name;
    std::function<void(const std::string&)> damage;
};

TEST(CorruptSave, IsMovedAsideAndTheGameStartsFresh) {
    for (const DamageCase& damage :
         {DamageCase{"truncated", WriteTruncatedSave}, {"garbage", WriteGarbage}}) {
        ScratchFolder folder;
        const std::string path = folder.Path("save.db");
        damage.damage(path);
        const auto damagedSize = std::filesystem::file_size(path);

        LogCapture log;
        auto store = PreferenceStore::OpenFile(path);
        const auto aside = folder.FilesContaining("save.db.corrupt-");
        ASSERT_EQ(aside.size(), 1u) << damage.name;
        EXPECT_EQ(std::filesystem::file_size(folder.Path(aside[0])), damagedSize) << damage.name;
        EXPECT_EQ(log.CountContaining("is unreadable", LogType::Error), 1) << damage.name;
        EXPECT_EQ(log.CountContaining(aside[0], LogType::Error), 1) << damage.name;
        EXPECT_EQ(log.lines.size(), 1u) << damage.name;
        EXPECT_FALSE(store->HasKey("Key0")) << damage.name;

        // The fresh save works and is the one found next time.
        store->SetInt("Money", 3);
        store.reset();
        EXPECT_EQ(PreferenceStore::OpenFile(path)->GetInt("Money"), 3) << damage.name;
        EXPECT_EQ(folder.FilesContaining(".corrupt-").size(), 1u) << damage.name;
    }
}

}  // namespace
}  // namespace engine

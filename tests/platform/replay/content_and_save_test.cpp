// The content fingerprint tells which files differ from a recording's, and
// the save snapshot carries every key with its kind into a store in memory.

#include <gtest/gtest.h>

#include "platform/replay/content_fingerprint.h"
#include "platform/replay/save_snapshot.h"

using namespace engine;

// Fingerprints a small set of files, then changes one, adds one and drops one, and expects each
// difference to be named with its kind.
TEST(ContentFingerprint, HashesEveryContentFileAndNamesTheOnesThatDiffer) {
    MemoryContentFiles files;
    files.Set("build_list.json", R"({"scenes": ["Level1"]})");
    files.Set("scenes/Level1.json", R"({"objects": []})");
    files.Set("templates/enemies/Melee.json", R"({"name": "Melee"})");
    files.Set("assets/pools/Main.json", "{}");
    files.Set("notes/readme.json", "{}");  // not a content folder
    const std::vector<ContentFileHash> recorded = FingerprintContent(files);
    std::vector<std::string> paths;
    for (const ContentFileHash& file : recorded) paths.push_back(file.path);
    // The list comes back sorted by path, whatever order the files were set in, and leaves out the
    // notes folder.
    EXPECT_EQ(paths, (std::vector<std::string>{"assets/pools/Main.json", "build_list.json",
                                               "scenes/Level1.json", "templates/enemies/Melee.json"}));
    EXPECT_TRUE(ContentDifferences(recorded, FingerprintContent(files)).empty());

    files.Set("templates/enemies/Melee.json", R"({"name": "Melee", "movementSpeed": 4})");
    files.Set("scenes/Level2.json", R"({"objects": []})");
    std::vector<ContentFileHash> current = FingerprintContent(files);
    // The missing file is simulated by removing its hash from the current list; the file set
    // itself still holds it.
    std::erase_if(current, [](const ContentFileHash& file) { return file.path == "assets/pools/Main.json"; });
    // The recorded list goes first: a path found only there is missing, one found only in the
    // second is new. The three kinds share one order by path, and the unchanged build list is not
    // mentioned.
    EXPECT_EQ(ContentDifferences(recorded, current),
              (std::vector<std::string>{"assets/pools/Main.json is missing", "scenes/Level2.json is new",
                                        "templates/enemies/Melee.json changed"}));
}

// Copies a store into a snapshot and back into a second store. Nothing is committed first, so the
// snapshot has to include writes that are still pending.
TEST(SaveSnapshot, RestoresEveryKeyWithItsKindAndLeavesNothingPending) {
    std::unique_ptr<PreferenceStore> save = PreferenceStore::InMemory();
    save->SetInt("Money", 500);
    save->SetFloat("Volume", 0.25f);
    save->SetString("SavedBlade", "Blade2");
    save->SetString("Empty", "");
    save->SetInt("Deleted", 3);
    save->DeleteKey("Deleted");
    const std::optional<std::vector<SavedValue>> snapshot = TakeSaveSnapshot(*save);
    ASSERT_TRUE(snapshot);
    std::vector<std::string> keys;
    for (const SavedValue& saved : *snapshot) keys.push_back(saved.key);
    EXPECT_EQ(keys, (std::vector<std::string>{"Empty", "Money", "SavedBlade", "Volume"}))
        << "sorted, no deleted key";

    const std::unique_ptr<PreferenceStore> restored = RestoreSaveSnapshot(*snapshot);
    EXPECT_EQ(restored->GetInt("Money", -1), 500);
    EXPECT_EQ(restored->GetFloat("Volume", -1), 0.25f);
    // Reading with the wrong getter gives the fallback, which shows the kind was restored along
    // with the value.
    EXPECT_EQ(restored->GetInt("Volume", -1), -1) << "a float stays a float";
    EXPECT_EQ(restored->GetString("SavedBlade"), "Blade2");
    // Checked with `HasKey` because `GetString` returns an empty string for an absent key too.
    EXPECT_TRUE(restored->HasKey("Empty"));
    EXPECT_FALSE(restored->HasKey("Deleted"));
    // Compares two optionals: a failed second snapshot would be empty and so not equal to the
    // first.
    EXPECT_EQ(TakeSaveSnapshot(*restored), snapshot);
}

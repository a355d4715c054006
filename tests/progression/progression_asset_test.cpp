// The default balance asset as the game ships it, and bad table data in a file.

#include <gtest/gtest.h>

#include "platform/content/content.h"
#include "platform/log/log.h"
#include "progression/progression_data.h"
#include "progression/progression_types.h"

using namespace game;

namespace {

// Two tests share a fixture that registers the progression types and captures the log while stderr
// output is off. One loads the default asset from the content folder on disk and checks relations
// between its rows. The other loads a faulty table from memory and expects null plus log lines
// that locate each planted fault. Both request assets through a Content built on the fixture's
// world and registry, so the types have to be registered first.
struct ProgressionAsset : ::testing::Test {
    engine::LogCapture log;
    engine::World world;
    engine::TypeRegistry registry;
    ProgressionAsset() {
        engine::Log::SetStderrEnabled(false);
        RegisterProgressionTypes(registry);
    }
    ~ProgressionAsset() override { engine::Log::SetStderrEnabled(true); }
};

// Starts at row 2, so the first pair compared is rows 1 and 2: costs 0, 100, 200 pass and 0, 100,
// 100 fail. A table of fewer than three rows returns true, which is why the caller checks the size
// separately.
bool CostsRise(const std::vector<UpgradeProgressionStep>& table) {
    for (std::size_t i = 2; i < table.size(); ++i)
        if (table[i].cost <= table[i - 1].cost) return false;
    return true;
}

}  // namespace

TEST_F(ProgressionAsset, TheShippedEconomyLoadsAndHoldsItsPromises) {
    engine::FolderContentFiles files(BR_CONTENT_DIR);
    engine::Content content(world, registry, files);
    auto data = content.Asset<ProgressionData>("progression/default");
    // Stops before the null pointer is used, and shows the first captured log line as the likely
    // reason.
    ASSERT_NE(data, nullptr) << (log.lines.empty() ? "" : log.lines.front().text);
    ASSERT_FALSE(data->swordSkinProgression.empty());
    EXPECT_EQ(data->swordSkinProgression.front().levelsToGetSkin, 1) << "one skin is owned from the start";
    for (std::size_t i = 1; i < data->swordSkinProgression.size(); ++i)
        EXPECT_GT(data->swordSkinProgression[i].levelsToGetSkin,
                  data->swordSkinProgression[i - 1].levelsToGetSkin);
    // Without this flag a table that has no Shuriken row would pass, because the level check
    // inside the loop would never run.
    bool shuriken = false;
    for (const auto& row : data->weaponProgression)
        if (row.weaponToGet == WeaponType::Shuriken) {
            shuriken = true;
            EXPECT_TRUE(row.giveAtLevel == 2 || row.giveAtLevel == 3);
        }
    EXPECT_TRUE(shuriken);
    EXPECT_FALSE(data->rewardProgressionSteps.empty());
    for (auto upgrade : {UpgradeType::HealOnHit, UpgradeType::MoneyBonus, UpgradeType::PlayerHealth}) {
        EXPECT_GE(data->UpgradeProgression(upgrade).size(), 5u) << ToString(upgrade);
        EXPECT_TRUE(CostsRise(data->UpgradeProgression(upgrade))) << ToString(upgrade);
    }
}

TEST_F(ProgressionAsset, BadTablesAreReportedWithFileAndField) {
    engine::MemoryContentFiles files;
    // Three faults sit in different tables, and one load has to report them all, so loading must
    // not stop at the first.
    files.Set("assets/progression/broken.json", R"({
        "type": "ProgressionData",
        "swordSkinProgression": [{"skinToGet": "LightSaber", "levelsToGetSkin": 2},
                                 {"skinToGet": "LightSaber", "levelsToGetSkin": 4}],
        "weaponProgression": [{"weaponToGet": "Bow", "giveAtLevel": 1}],
        "damageMultiplierProgression": [{"cost": 0, "resultValue": 1}],
        "moneyBonusProgression": [{"cost": 0, "resultValue": 1}],
        "playerHealthProgression": []
    })");
    engine::Content content(world, registry, files);
    EXPECT_EQ(content.Asset<ProgressionData>("progression/broken"), nullptr);
    EXPECT_TRUE(log.Contains("assets/progression/broken.json"));
    EXPECT_TRUE(log.Contains("/weaponProgression/0/weaponToGet"));
    EXPECT_TRUE(log.Contains("LightSaber is listed twice"));
    EXPECT_TRUE(log.Contains("playerHealthProgression"));
}

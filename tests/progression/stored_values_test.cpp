// Values read from the save are checked where they are read: a negative or
// absurd number, or a value of another kind, is logged with its key, dropped
// from the save and read as the key's default.

#include <functional>
#include <string>
#include <variant>

#include "progression/game_constants.h"
#include "progression/settings.h"
#include "progression_world.h"

using namespace game;
using game::testing::ProgressionWorld;

namespace {

// These tests write raw values straight into the save, past the game's own setters, and read them
// back through the static getters of the progress, wallet, weapon, settings and upgrade code. A
// table of bad values checks the full cycle of error, removal and quiet default. Two further tests
// cover values that must be accepted and an update that starts from a rejected one.
struct StoredValues : ProgressionWorld {};

// One row of the table. The alternative held in `stored` decides the kind written to the save, so
// 7.0f is rejected as a float although it is a whole number. `read` returns an int for every
// getter, with booleans as 0 or 1.
struct BadValueCase {
    std::string_view key;
    std::variant<int, float, std::string> stored;
    std::function<int()> read;
    int expected;
};

// A variant holds one alternative at a time, so just one of the three branches writes, and the
// kind is kept: the text "7" is not turned into a number.
void Store(engine::PreferenceStore& save, std::string_view key,
           const std::variant<int, float, std::string>& value) {
    if (const int* number = std::get_if<int>(&value)) save.SetInt(key, *number);
    if (const float* fraction = std::get_if<float>(&value)) save.SetFloat(key, *fraction);
    if (const std::string* text = std::get_if<std::string>(&value)) save.SetString(key, *text);
}

TEST_F(StoredValues, BadValuesAreLoggedWithTheirKeyAndReadAsTheDefault) {
    MakeLevel();
    const auto uiLevel = [] { return PlayerProgress::CurrentUILevel(); };
    const auto keys = [] { return PlayerProgress::ChestKeysCount(); };
    const auto health = [] { return GameConstants::GetUpgradeLevelOf(UpgradeType::PlayerHealth); };
    const auto money = [] { return PlayerWallet::GetCurrentMoney(); };
    const auto saber = [] { return int(PlayerProgress::IsSkinUnlocked(SwordSkin::LightSaber)); };
    const auto shuriken = [] { return int(WeaponProgress::IsWeaponUnlocked(WeaponType::Shuriken)); };
    const auto sounds = [] { return int(Settings::IsSoundsEnabled()); };
    // Some rows sit right beside an accepted value: 4 chest keys fail here while 3 pass in the
    // next test. A UI level of 0 is refused too, and reads as 1.
    const BadValueCase cases[] = {
        {"currentUILevel", -5, uiLevel, 1},
        {"currentUILevel", 0, uiLevel, 1},
        {"currentUILevel", 2'000'000'000, uiLevel, 1},
        {"currentUILevel", std::string("7"), uiLevel, 1},
        {"currentUILevel", 7.0f, uiLevel, 1},
        {"ChestKeys", -1, keys, 0},
        {"ChestKeys", 4, keys, 0},
        {"ChestKeys", std::string("three"), keys, 0},
        {"PlayerHealthUpgradeLevel", -2, health, 0},
        {"PlayerHealthUpgradeLevel", 1'000'001, health, 0},
        {"Money", -50, money, 0},
        {"Money", std::string("lots"), money, 0},
        {"NextSkinProgress", -3, [] { return PlayerProgress::NextSkinProgress(); }, 0},
        {"NextWeaponProgress", std::string("x"), [] { return WeaponProgress::NextWeaponProgress(); }, 0},
        {"LightSaberProgress", 2, saber, 0},
        {"ShurikenProgress", std::string("1"), shuriken, 0},
        {"SoundsEnabled", 5, sounds, 0},
    };
    // Rows may share a key because each round ends with that key removed, so the next one starts
    // clean.
    for (const BadValueCase& bad : cases) {
        Store(*save, bad.key, bad.stored);
        // A fresh capture for each row, made after the write, so the counts cover only the two
        // reads below.
        engine::LogCapture lines;
        EXPECT_EQ(bad.read(), bad.expected) << bad.key;
        EXPECT_EQ(lines.CountContaining(std::string(bad.key), engine::LogType::Error), 1) << bad.key;
        EXPECT_FALSE(save->HasKey(bad.key)) << bad.key << ": the bad value is dropped";
        // The key is gone by now, so this read takes the default path and must add no second line.
        EXPECT_EQ(bad.read(), bad.expected) << bad.key;
        EXPECT_EQ(lines.lines.size(), 1u) << bad.key << ": logged once, not at every read";
    }
}

TEST_F(StoredValues, ValuesInRangeReadAsStoredWithoutALogLine) {
    MakeLevel();
    // A million is still accepted as a level, and a balance of 0 is a real value, not a missing
    // one.
    save->SetInt("currentUILevel", 1'000'000);
    save->SetInt("ChestKeys", 3);
    save->SetInt("Money", 0);
    save->SetInt("PlayerHealthUpgradeLevel", 2);
    engine::LogCapture lines;
    EXPECT_EQ(PlayerProgress::CurrentUILevel(), 1'000'000);
    EXPECT_EQ(PlayerProgress::ChestKeysCount(), 3);
    EXPECT_EQ(PlayerWallet::GetCurrentMoney(), 0);
    EXPECT_EQ(GameConstants::GetUpgradeLevelOf(UpgradeType::PlayerHealth), 2);
    EXPECT_EQ(lines.lines.size(), 0u);
}

TEST_F(StoredValues, ABadLevelAdvancesFromTheDefault) {
    MakeLevel();
    // The rejected -5 reads as 1 and the update stores 1 + 1 = 2; counting on from the raw value
    // would give -4.
    save->SetInt("currentUILevel", -5);
    progress->UpdateCurrentUILevel();
    EXPECT_EQ(Stored("currentUILevel"), 2);
}

}  // namespace

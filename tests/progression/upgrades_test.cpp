// Upgrade tables, their stored levels and the rewarded placements that grant them.

#include <stdexcept>

#include "progression/game_constants.h"
#include "progression_world.h"

using namespace game;
using game::testing::ProgressionWorld;

namespace {
// The tests follow an upgrade from its type to its effect: the type selects a save key, the stored
// level is an index into that upgrade's table, and the row's value is the effect. Levels can be
// set and read with only the save in scope, while effects need the scene's PlayerProgress, so
// those tests call MakeLevel first. Bad types and levels past the table are expected to throw.
struct Upgrades : ProgressionWorld {};
}  // namespace

// A missing level counts as 0, so the first rows apply: health 3, heal 0.5, and a money bonus of
// 2.9 cut to 2.
TEST_F(Upgrades, NothingStoredReadsRowZero) {
    MakeLevel();
    EXPECT_EQ(GameConstants::PlayerHealth(), 3);
    EXPECT_EQ(GameConstants::MoneyBonus(), 2);
    EXPECT_FLOAT_EQ(GameConstants::HealOnHit(), 0.5f);
}

// Level 2 is the third row. The money level is never set here, so its bonus still comes from row
// 0.
TEST_F(Upgrades, EffectsFollowTheStoredLevelAndOnlyHealKeepsFractions) {
    MakeLevel();
    GameConstants::SetUpgradeLevelOf(UpgradeType::HealOnHit, 2);
    GameConstants::SetUpgradeLevelOf(UpgradeType::PlayerHealth, 2);
    EXPECT_FLOAT_EQ(GameConstants::HealOnHit(), 2.9f);
    EXPECT_EQ(GameConstants::PlayerHealth(), 2) << "2.9 is truncated toward zero";
    EXPECT_EQ(GameConstants::MoneyBonus(), 2) << "row 0 holds 2.9 too";
}

// The keys are spelled out because saved games depend on them; HealOnHit is stored under the
// DamageMultiplier name.
TEST_F(Upgrades, EachUpgradeHasItsOwnKeyAndPlacement) {
    struct Case {
        UpgradeType upgrade;
        std::string_view key;
        RewardedAdPlacement placement;
    };
    for (auto [upgrade, key, placement] :
         {Case{UpgradeType::HealOnHit, "DamageMultiplierUpgradeLevel", RewardedAdPlacement::HealOnHitUpgrade},
          Case{UpgradeType::MoneyBonus, "MoneyBonusUpgradeLevel", RewardedAdPlacement::MoneyBonusUpgrade},
          Case{UpgradeType::PlayerHealth, "PlayerHealthUpgradeLevel",
               RewardedAdPlacement::PlayerHealthUpgrade}}) {
        GameConstants::SetUpgradeLevelOf(upgrade, 3);
        EXPECT_EQ(Stored(key), 3) << ToString(upgrade);
        EXPECT_EQ(GameConstants::GetUpgradeLevelOf(upgrade), 3) << ToString(upgrade);
        EXPECT_EQ(GameConstants::UpgradePlacementBy(upgrade), placement) << ToString(upgrade);
        // Ties the numbering of the two enums together, so reordering one of them alone fails
        // here.
        EXPECT_EQ(int(placement), int(upgrade) + 11);
    }
}

TEST_F(Upgrades, ValuesOutsideTheThreeUpgradesFailAsDocumented) {
    MakeLevel();
    const auto bad = static_cast<UpgradeType>(7);
    // A try block, not EXPECT_THROW, because the message is compared as well; the failure line is
    // reached only if nothing was thrown.
    try {
        GameConstants::GetUpgradeLevelOf(bad);
        ADD_FAILURE() << "no failure";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "There is no default value.");
    }
    try {
        GameConstants::UpgradePlacementBy(bad);
        ADD_FAILURE() << "no failure";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "There is no default value.");
    }
    try {
        tables->UpgradeProgression(bad);
        ADD_FAILURE() << "no failure";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "upgradeType");
    }
    GameConstants::SetUpgradeLevelOf(bad, 4);  // ignored
    // -999 is the fallback of Stored, so it means the key was never written.
    EXPECT_EQ(Stored("DamageMultiplierUpgradeLevel"), -999);
}

TEST_F(Upgrades, AStoredLevelBeyondTheTableFailsWithAnIndexError) {
    MakeLevel();
    // Three rows give indexes 0 to 2, so 3 is the first level past the end. The setter accepts it
    // and the error comes when the effect is read.
    GameConstants::SetUpgradeLevelOf(UpgradeType::PlayerHealth, 3);
    EXPECT_THROW(GameConstants::PlayerHealth(), std::out_of_range);
}

TEST_F(Upgrades, TablesAreReachedThroughTheScenesProgressStore) {
    EXPECT_THROW(GameConstants::PlayerHealth(), std::runtime_error) << "no PlayerProgress in the scene";
    MakeLevel();
    // Comparing addresses proves that the lookup returns the table itself and not an equal copy.
    EXPECT_EQ(&tables->UpgradeProgression(UpgradeType::MoneyBonus), &tables->moneyBonusProgression);
    EXPECT_EQ(&tables->UpgradeProgression(UpgradeType::HealOnHit), &tables->damageMultiplierProgression);
}

// Weapon unlocks as levels are won, and how they differ from skin unlocks.

#include "progression/game_constants.h"
#include "progression_world.h"

using namespace game;
using game::testing::ProgressionWorld;

namespace {
// Each win is raised on the hub, and the tests then read WeaponProgress and the raw save keys. Two
// things are tracked apart: a count towards the next weapon, and an unlock that depends on the UI
// level reached. Weapons given at level 1 are owned without any stored key.
struct Weapons : ProgressionWorld {};
}  // namespace

TEST_F(Weapons, FreshInstallOwnsOneLevelWeaponsAndAWinCountsTwo) {
    MakeLevel();
    EXPECT_TRUE(WeaponProgress::IsWeaponUnlocked(WeaponType::Katana));
    EXPECT_FALSE(save->HasKey("KatanaProgress"));
    EXPECT_FALSE(WeaponProgress::IsWeaponUnlocked(WeaponType::Shuriken));
    EXPECT_EQ(WeaponProgress::NextWeaponToUnlock(), WeaponType::Shuriken);
    EXPECT_EQ(WeaponProgress::NextWeaponProgress(), 0);
    hub->OnWinLevel.Raise();
    EXPECT_EQ(WeaponProgress::NextWeaponProgress(), 2);
    EXPECT_FALSE(WeaponProgress::IsWeaponUnlocked(WeaponType::Shuriken)) << "UI level 1 + 1 is below 3";
}

TEST_F(Weapons, TheUILevelUnlocksAndNothingIsSelected) {
    tables->swordSkinProgression = {{SwordSkin::StandardKatana, 1, ""}};  // no skin unlock selects either
    MakeLevel();
    // The win is judged at 2 + 1 = 3, which meets the Shuriken's level, so it unlocks and the
    // count goes back to 0.
    save->SetInt(GameConstants::PrefsCurrentUILevel, 2);
    hub->OnWinLevel.Raise();
    EXPECT_TRUE(WeaponProgress::IsWeaponUnlocked(WeaponType::Shuriken));
    EXPECT_EQ(Stored("ShurikenProgress"), 1);
    EXPECT_EQ(WeaponProgress::NextWeaponProgress(), 0);
    EXPECT_FALSE(save->HasKey(GameConstants::PrefsLastSelectedSkin));
    EXPECT_EQ(WeaponProgress::NextWeaponToUnlock(), WeaponType::Katana) << "all owned reads as Katana";
}

TEST_F(Weapons, LockingDeletesTheProgressCountAndMaintenanceWalksTheTable) {
    MakeLevel();
    weapons->UnlockAllWeapons();
    EXPECT_TRUE(WeaponProgress::IsWeaponUnlocked(WeaponType::Shuriken));
    hub->OnWinLevel.Raise();
    // The win has to create the count first, or its absence after the reset would prove nothing.
    ASSERT_TRUE(save->HasKey(GameConstants::PrefsNextWeaponProgress));
    weapons->ResetWeaponsProgress();
    EXPECT_FALSE(save->HasKey("ShurikenProgress"));
    EXPECT_FALSE(save->HasKey(GameConstants::PrefsNextWeaponProgress));
    EXPECT_TRUE(WeaponProgress::IsWeaponUnlocked(WeaponType::Katana));
}

TEST_F(Weapons, AWinOnABonusLevelChangesNoWeaponState) {
    MakeBonusLevel();
    // On an ordinary level 5 + 1 would be well past the Shuriken's 3, so only the bonus scene can
    // explain that it stays locked.
    save->SetInt(GameConstants::PrefsCurrentUILevel, 5);
    hub->OnWinLevel.Raise();
    EXPECT_FALSE(save->HasKey(GameConstants::PrefsNextWeaponProgress));
    EXPECT_FALSE(WeaponProgress::IsWeaponUnlocked(WeaponType::Shuriken));
}

TEST_F(Weapons, AWeaponWithoutARowIsAnError) {
    // Changes the shared table object in place; MakeLevel then hands that same object to the
    // progress store.
    tables->weaponProgression = {{WeaponType::Katana, 1, ""}};
    MakeLevel();
    EXPECT_THROW(WeaponProgress::LevelAtWhichGive(WeaponType::Shuriken), std::out_of_range);
}

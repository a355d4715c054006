// The progress store and the wallet: UI level, chest keys, sword skins, the level reward.

#include "progression/game_constants.h"
#include "progression_world.h"

using namespace game;
using game::testing::ProgressionWorld;

namespace {

// Changes saved progress through hub events, static calls and maintenance methods, then reads it
// back through the accessors and as raw stored keys. Table rows and enemies are put in place
// before the level is made, because both are taken in at that point; later saves and events act on
// the running level. MakeCountingLevel subscribes its counters once the level exists, so they can
// tell changes that are announced from those that are silent.
struct ProgressStore : ProgressionWorld {
    int moneyChanged = 0, keysChanged = 0;
    engine::Subscription countMoney, countKeys;

    void MakeCountingLevel() {
        MakeLevel();
        countMoney = hub->OnMoneyChanged.Add([this] { ++moneyChanged; });
        countKeys = hub->OnChestKeyCountChanged.Add([this] { ++keysChanged; });
    }
};

}  // namespace

TEST_F(ProgressStore, FreshInstallReadsTheDefaultsAndOwnsOneLevelSkins) {
    MakeLevel();
    EXPECT_EQ(PlayerWallet::GetCurrentMoney(), 0);
    EXPECT_EQ(PlayerProgress::CurrentUILevel(), 1);
    EXPECT_EQ(PlayerProgress::ChestKeysCount(), 0);
    EXPECT_EQ(PlayerProgress::NextSkinProgress(), 0);
    // A skin that needs only one level counts as owned with nothing saved for it.
    EXPECT_TRUE(PlayerProgress::IsSkinUnlocked(SwordSkin::StandardKatana));
    EXPECT_TRUE(PlayerProgress::IsSkinUnlocked(SwordSkin::CustomKatana));  // the crafted sword needs no row
    EXPECT_FALSE(PlayerProgress::IsSkinUnlocked(SwordSkin::LightSaber));
    EXPECT_EQ(PlayerProgress::NextSkinToUnlock(), SwordSkin::LightSaber);
    EXPECT_THROW(PlayerProgress::NecessaryLevelsToGetSkin(SwordSkin::None), std::out_of_range);
}

TEST_F(ProgressStore, TheWalletAnnouncesPaymentsButNotMaintenance) {
    MakeCountingLevel();
    world.Step();  // no wallet in the scene yet
    PlayerWallet::IncreaseMoney(50);
    PlayerWallet::DecreaseMoney(20);
    EXPECT_EQ(PlayerWallet::GetCurrentMoney(), 30);
    // The increase and the decrease announce once each. The added 1000 and the reset below change
    // the stored balance without an event, so the count is still 2 after them.
    EXPECT_EQ(moneyChanged, 2);
    PlayerWallet::Add1000Money();
    EXPECT_EQ(PlayerWallet::GetCurrentMoney(), 1030);
    PlayerWallet::ResetMoney();
    EXPECT_EQ(Stored(GameConstants::PrefsMoney), 0);
    EXPECT_EQ(moneyChanged, 2);

    world.CreateObject("Wallet").AddComponent<PlayerWallet>();
    world.Step();
    EXPECT_EQ(moneyChanged, 3) << "a wallet announces the balance once when its scene starts";
    world.Step();
    EXPECT_EQ(moneyChanged, 3);
}

TEST_F(ProgressStore, ChestKeysAreClampedAndEveryChangeIsAnnounced) {
    MakeCountingLevel();
    for (int i = 0; i < 4; ++i) hub->OnChestKeyReceived.Raise();
    EXPECT_EQ(PlayerProgress::ChestKeysCount(), 3);
    // The count stops at 3 keys on the way up and at 0 on the way down, yet each of the eight
    // events is announced.
    EXPECT_EQ(keysChanged, 4) << "the fourth key is clamped but still announced";
    for (int i = 0; i < 4; ++i) hub->OnChestKeyUsed.Raise();
    EXPECT_EQ(PlayerProgress::ChestKeysCount(), 0);
    EXPECT_EQ(keysChanged, 8);
    progress->GetAllChestKeys();
    EXPECT_EQ(Stored(GameConstants::PrefsChestKeys), 3);
    progress->ResetChestKeysCount();
    EXPECT_EQ(Stored(GameConstants::PrefsChestKeys), 0);
    EXPECT_EQ(keysChanged, 8) << "maintenance does not announce";
}

TEST_F(ProgressStore, LevelRewardCountsEveryEnemyCachedAtCreationPlusChests) {
    Enemy& first = AddEnemy(10);
    AddEnemy(20);
    // An inactive enemy adds neither its own reward nor a bonus. The cached two give 10 + 20 = 30,
    // plus two coins each, as 2.9 is cut down to 2, for 34 in all.
    AddEnemy(1000, /*active=*/false);
    MakeCountingLevel();
    AddEnemy(500);  // came later: not cached
    // Money bonus row 0 is 2.9: two coins per enemy.
    EXPECT_EQ(PlayerProgress::RewardForCurrentLevel(), 10 + 20 + 2 * 2);
    hub->OnTreasureChestReceived.Raise(7);
    // Adding up the living enemies again would leave 20 + 2 + 7 = 29, so the 41 below shows that
    // the sum relies on what was cached.
    world.Destroy(first.gameObject());
    world.Step();
    EXPECT_EQ(PlayerProgress::RewardForCurrentLevel(), 34 + 7) << "a destroyed enemy still counts";

    // The argument multiplies the whole reward, chests included, 3 × 41 = 123, and it is paid as
    // one announced change.
    PlayerProgress::GetRewardForCurrentLevel(3);
    EXPECT_EQ(PlayerWallet::GetCurrentMoney(), 3 * 41);
    EXPECT_EQ(moneyChanged, 1);
}

TEST_F(ProgressStore, LevelWithoutEnemiesPaysOnlyItsChests) {
    MakeLevel();
    // The bonus is paid per enemy, so with none of them it adds nothing.
    EXPECT_EQ(PlayerProgress::RewardForCurrentLevel(), 0);
    progress->UpdateTreasureReward(25);
    EXPECT_EQ(PlayerProgress::RewardForCurrentLevel(), 25);
}

TEST_F(ProgressStore, WinsCountSkinProgressAndTheUILevelDecidesUnlocks) {
    MakeLevel();
    hub->OnWinLevel.Raise();
    EXPECT_EQ(PlayerProgress::NextSkinProgress(), 2) << "the absent key reads 1 before the first increment";
    EXPECT_FALSE(PlayerProgress::IsSkinUnlocked(SwordSkin::LightSaber)) << "UI level 1 + 1 is below 3";

    // Moves the UI level to 2. The next win compares 2 + 1 with the 3 levels LightSaber needs and
    // unlocks it.
    hub->OnLoadNextScene.Raise();
    EXPECT_EQ(PlayerProgress::CurrentUILevel(), 2);
    hub->OnWinLevel.Raise();
    EXPECT_TRUE(PlayerProgress::IsSkinUnlocked(SwordSkin::LightSaber));
    EXPECT_EQ(Stored("LightSaberProgress"), 1);
    EXPECT_EQ(PlayerProgress::NextSkinProgress(), 0);
    // Unlocking a skin also makes it the selected one.
    EXPECT_EQ(Stored(GameConstants::PrefsLastSelectedSkin), int(SwordSkin::LightSaber));

    // Jumps far enough ahead for the last row, Katana, to unlock on the next win.
    save->SetInt(GameConstants::PrefsCurrentUILevel, 10);
    hub->OnWinLevel.Raise();
    EXPECT_EQ(PlayerProgress::NextSkinProgress(), 0) << "the unlock restarts the count";
    EXPECT_EQ(PlayerProgress::NextSkinToUnlock(), SwordSkin::None) << "Katana was the last row";
    hub->OnWinLevel.Raise();
    // The unlock stored a 0, so this win counts from 0 to 1. On a fresh install the absent key
    // reads 1, which is why the first win above gave 2.
    EXPECT_EQ(PlayerProgress::NextSkinProgress(), 1);
    EXPECT_EQ(Stored(GameConstants::PrefsLastSelectedSkin), int(SwordSkin::Katana))
        << "nothing left to unlock";
}

TEST_F(ProgressStore, OnlyOneSkinUnlocksPerWin) {
    MakeLevel();
    // Level 20 is enough for both LightSaber and Katana, so the one-unlock limit is what keeps
    // Katana locked.
    save->SetInt(GameConstants::PrefsCurrentUILevel, 20);
    hub->OnWinLevel.Raise();
    EXPECT_TRUE(PlayerProgress::IsSkinUnlocked(SwordSkin::LightSaber));
    EXPECT_FALSE(PlayerProgress::IsSkinUnlocked(SwordSkin::Katana));
}

TEST_F(ProgressStore, SkinMaintenanceLocksAndUnlocksInTableOrder) {
    MakeLevel();
    progress->UnlockAllGuns();
    EXPECT_EQ(PlayerProgress::NextSkinToUnlock(), SwordSkin::None);
    EXPECT_EQ(PlayerProgress::NextSkinImage(), nullptr);
    // Each unlock overwrites the selection, so after going through the table the last row remains
    // selected.
    EXPECT_EQ(Stored(GameConstants::PrefsLastSelectedSkin), int(SwordSkin::Katana)) << "the last row wins";
    progress->ResetGunsProgress();
    // The reset deletes the skin keys, unlike the upgrade reset, which writes zeros.
    EXPECT_FALSE(save->HasKey("KatanaProgress"));
    EXPECT_FALSE(save->HasKey(GameConstants::PrefsLastSelectedSkin));
    EXPECT_TRUE(PlayerProgress::IsSkinUnlocked(SwordSkin::StandardKatana)) << "a one-level skin stays owned";

    // The image is found by name in the sprite library, so one has to be registered under the name
    // the LightSaber row uses.
    engine::SpriteLibrary::Instance().Add({"icon_saber", {64, 64}});
    ASSERT_NE(PlayerProgress::NextSkinImage(), nullptr);
    EXPECT_EQ(PlayerProgress::NextSkinImage()->name, "icon_saber");
    progress->UnlockNextSkin();
    EXPECT_TRUE(PlayerProgress::IsSkinUnlocked(SwordSkin::LightSaber));
    // The library is a shared instance that outlives this test, so its sprite is removed for the
    // tests that follow.
    engine::SpriteLibrary::Instance().Clear();
}

TEST_F(ProgressStore, UpgradeMaintenance) {
    MakeLevel();
    progress->IncreaseHealth();
    progress->IncreaseHealth();
    EXPECT_EQ(GameConstants::GetUpgradeLevelOf(UpgradeType::PlayerHealth), 2);
    // Gives the reset a second raised upgrade to clear; HealOnHit is left untouched, so a level
    // that was already 0 is covered too.
    GameConstants::SetUpgradeLevelOf(UpgradeType::MoneyBonus, 1);
    progress->ResetUpgrades();
    for (UpgradeType upgrade : {UpgradeType::HealOnHit, UpgradeType::MoneyBonus, UpgradeType::PlayerHealth})
        EXPECT_EQ(GameConstants::GetUpgradeLevelOf(upgrade), 0) << ToString(upgrade);
    EXPECT_TRUE(save->HasKey(GameConstants::PrefsMoneyBonusUpgradeLevel))
        << "reset stores 0, it does not delete";
}

TEST_F(ProgressStore, SwordSkinAndWeaponKatanaShareOneKey) {
    tables->weaponProgression = {{WeaponType::Shuriken, 1, ""}, {WeaponType::Katana, 6, ""}};
    MakeLevel();
    EXPECT_FALSE(WeaponProgress::IsWeaponUnlocked(WeaponType::Katana));
    // Progress made on one side is visible on the other: unlocking the skin opens the weapon, and
    // locking the weapon takes the skin away again.
    progress->UnlockSkin(SwordSkin::Katana);
    EXPECT_TRUE(WeaponProgress::IsWeaponUnlocked(WeaponType::Katana));
    weapons->LockWeapon(WeaponType::Katana);
    EXPECT_FALSE(PlayerProgress::IsSkinUnlocked(SwordSkin::Katana));
}

TEST_F(ProgressStore, ABonusLevelAdvancesNeitherUILevelNorSkins) {
    MakeBonusLevel();
    ASSERT_TRUE(BonusLevelLoader::IsOnBonusLevel());
    // On an ordinary level a win at 4 would reach 5, past the 3 LightSaber needs, so the locked
    // skin below is due to the bonus level alone.
    save->SetInt(GameConstants::PrefsCurrentUILevel, 4);
    hub->OnWinLevel.Raise();
    hub->OnLoadNextScene.Raise();
    EXPECT_EQ(PlayerProgress::CurrentUILevel(), 4);
    // The raw key is checked because the accessor reads 0 for an absent key too and could not tell
    // the two apart.
    EXPECT_FALSE(save->HasKey(GameConstants::PrefsNextSkinProgress));
    EXPECT_FALSE(save->HasKey(GameConstants::PrefsNextWeaponProgress));
    EXPECT_FALSE(PlayerProgress::IsSkinUnlocked(SwordSkin::LightSaber));
    // Keys and chests still count on a bonus level.
    hub->OnChestKeyReceived.Raise();
    EXPECT_EQ(PlayerProgress::ChestKeysCount(), 1);
}

TEST_F(ProgressStore, ADuplicatedSkinRowIsLoggedAndTheFirstKept) {
    // Added before the level is made, while the table can still affect it. The earlier row with 3
    // levels must win over this one with 9, and the clash is logged as an error exactly once.
    tables->swordSkinProgression.push_back({SwordSkin::LightSaber, 9, ""});
    MakeLevel();
    EXPECT_EQ(PlayerProgress::NecessaryLevelsToGetSkin(SwordSkin::LightSaber), 3);
    EXPECT_TRUE(log.CountContaining("LightSaber is listed twice", engine::LogType::Error) == 1);
}

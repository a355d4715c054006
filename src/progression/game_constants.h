#pragma once
// Every storage key of the save and the game-wide constants, in one place,
// and the lookups that turn stored upgrade levels into their effects.
//
// Keys formed at run time are not constants here: a sword skin's or weapon's
// member name followed by "Progress" (`SkinProgressKey`, `WeaponProgressKey`),
// and the analytics counters of each scene.

#include <limits>
#include <string>
#include <string_view>

#include "core/rewarded_ad_placement.h"
#include "core/singleton.h"
#include "core/sword_skin.h"
#include "core/weapon_type.h"
#include "platform/prefs/preference_store.h"
#include "progression/stored_int.h"
#include "progression/upgrade_type.h"

namespace game {

class GameConstants : public Singleton<GameConstants> {
    ENGINE_COMPONENT(GameConstants)
public:
    // Storage keys.
    static constexpr std::string_view PrefsMoney = "Money";                            ///< int coins, 0
    static constexpr std::string_view PrefsChestKeys = "ChestKeys";                    ///< int 0..3, 0
    static constexpr std::string_view PrefsCurrentUILevel = "currentUILevel";          ///< int, 1 when absent
    static constexpr std::string_view PrefsCurrentScene = "currentLevel";              ///< int level index, 0
    static constexpr std::string_view PrefsIsLevelCirclePassed = "circleLevelPassed";  ///< int 0/1
    static constexpr std::string_view PrefsIsTutorialPassed = "tutorialPassed";        ///< int 0/1, 0
    static constexpr std::string_view PrefsIsPlayerRatedApp = "IsPlayerRatedApp";      ///< presence only
    static constexpr std::string_view PrefsAppLaunchesCount = "AppLaunchesCount";      ///< int starts, 0
    static constexpr std::string_view PrefsNextBonusLevel = "nextBonusLevel";          ///< int index, 0
    static constexpr std::string_view PrefsLastLevelShowedBonusLevelPanel = "LastLevelShowedBonusLevelPanel";
    static constexpr std::string_view PrefsNOADS = "NOADS";                  ///< presence switches ads off
    static constexpr std::string_view PrefsSoundsEnabled = "SoundsEnabled";  ///< int 0/1, 0
    static constexpr std::string_view PrefsHapticEnabled = "HapticEnabled";  ///< int 0/1, 0
    static constexpr std::string_view PrefsGlobalProgressFirstLevel = "GlobalProgressFirstLevel";
    static constexpr std::string_view PrefsLastSelectedSkin = "LastSelectedSkin";        ///< int SwordSkin, 0
    static constexpr std::string_view PrefsCurrentPaletteIndex = "CurrentPaletteIndex";  ///< int palette, 0
    static constexpr std::string_view PrefsNextPaletteProgress =
        "NextPaletteProgress";                                                         ///< int levels won, 0
    static constexpr std::string_view PrefsNextSkinProgress = "NextSkinProgress";      ///< int levels won
    static constexpr std::string_view PrefsNextWeaponProgress = "NextWeaponProgress";  ///< int levels won
    static constexpr std::string_view PrefsHealOnHitUpgradeLevel = "DamageMultiplierUpgradeLevel";
    static constexpr std::string_view PrefsMoneyBonusUpgradeLevel = "MoneyBonusUpgradeLevel";
    static constexpr std::string_view PrefsPlayerHealthUpgradeLevel = "PlayerHealthUpgradeLevel";
    static constexpr std::string_view PrefsNextRewardedChestRewardIndex = "NextRewardedChestRewardIndex";
    static constexpr std::string_view PrefsLastDailyRewardDate = "LastDailyRewardDate";  ///< string date
    static constexpr std::string_view PrefsDailyRewardIsShowedToday = "DailyRewardIsShowedToday";
    static constexpr std::string_view PrefsSwordCraftedAtLeastOnce = "SwordCraftedAtLeastOnce";
    static constexpr std::string_view PrefsSavedBlade = "SavedBlade";            ///< string object name
    static constexpr std::string_view PrefsSavedHilt = "SavedHilt";              ///< string object name
    static constexpr std::string_view PrefsSavedBladeColor = "SavedBladeColor";  ///< string RRGGBBAA
    static constexpr std::string_view PrefsCurrentShurikenUses = "CurrentShurikenUses";  ///< int, 3
    static constexpr std::string_view PrefsRemoteLogger = "remoteLogger";                ///< int 0/1, 0
    /// Suffix of the per-skin and per-weapon unlock keys.
    static constexpr std::string_view PrefsProgressSuffix = "Progress";

    // Pool tags, tags, layers, limits and names.
    static constexpr std::string_view PoolBullet = "Bullet";
    static constexpr std::string_view PoolExplosion = "Explosion";
    static constexpr std::string_view PoolSliceIndicator = "SliceIndicator";
    static constexpr std::string_view PoolShuriken = "Shuriken";
    static constexpr std::string_view PoolAudioSource = "AudioSource";
    static constexpr std::string_view PoolRobot_Breakable = "Robot_Breakable";
    static constexpr std::string_view PoolGroupBlood = "Blood";
    static constexpr std::string_view TagPlayer = "Player";
    static constexpr int DefaultMoney = 0;          ///< coins when nothing is stored
    static constexpr int LayerGround = 8;           ///< physics layer of the ground
    static constexpr int MaxShurikenSkillUses = 3;  ///< skill uses when nothing is stored
    static constexpr std::string_view VerticalInput = "Vertical";
    static constexpr std::string_view HorizontalInput = "Horizontal";
    static constexpr std::string_view CraftSceneName = "Craft";

    // What the int keys may hold: a value outside is damage and reads as the default.
    static constexpr int MaxUILevel = 1'000'000;   ///< far beyond any real play; +1 stays clear of overflow
    static constexpr int MaxUpgradeLevel = 1'000;  ///< far beyond any upgrade table
    static constexpr int MaxChestKeys = 3;         ///< chest keys are clamped to 0..3
    static constexpr StoredInt StoredMoney{PrefsMoney, DefaultMoney, 0,
                                           std::numeric_limits<int>::max()};  ///< never negative
    static constexpr StoredInt StoredChestKeys{PrefsChestKeys, 0, 0, MaxChestKeys};
    static constexpr StoredInt StoredUILevel{PrefsCurrentUILevel, 1, 1, MaxUILevel};
    static constexpr StoredInt StoredNextSkinProgress{PrefsNextSkinProgress, 0, 0, MaxUILevel};
    static constexpr StoredInt StoredNextWeaponProgress{PrefsNextWeaponProgress, 0, 0, MaxUILevel};
    /// Every upgrade's level, through `For` with that upgrade's key.
    static constexpr StoredInt StoredUpgradeLevel{PrefsPlayerHealthUpgradeLevel, 0, 0, MaxUpgradeLevel};
    /// A skin's or weapon's unlock flag, through `For` with its progress key.
    static constexpr StoredInt StoredUnlockFlag{PrefsProgressSuffix, 0, 0, 1};
    /// The chest reward row that comes next; past the table's end it starts over.
    static constexpr StoredInt StoredNextChestRewardIndex{PrefsNextRewardedChestRewardIndex, 0, 0,
                                                          MaxUILevel};
    static constexpr StoredInt StoredCurrentPaletteIndex{PrefsCurrentPaletteIndex, 0, 0, MaxUILevel};
    static constexpr StoredInt StoredNextPaletteProgress{PrefsNextPaletteProgress, 0, 0, MaxUILevel};
    static constexpr StoredInt StoredTutorialPassed{PrefsIsTutorialPassed, 0, 0, 1};
    static constexpr StoredInt StoredSoundsEnabled{PrefsSoundsEnabled, 0, 0, 1};
    static constexpr StoredInt StoredHapticEnabled{PrefsHapticEnabled, 0, 0, 1};
    static constexpr StoredInt StoredSwordCrafted{PrefsSwordCraftedAtLeastOnce, 0, 0, 1};
    static constexpr StoredInt StoredDailyRewardLatch{PrefsDailyRewardIsShowedToday, 0, 0, 1};
    static constexpr StoredInt StoredAppLaunches{PrefsAppLaunchesCount, 0, 0,
                                                 std::numeric_limits<int>::max()};
    static constexpr StoredInt StoredLastBonusPanelLevel{PrefsLastLevelShowedBonusLevelPanel, 0, 0,
                                                         MaxUILevel};
    static constexpr StoredInt StoredLastSelectedSkin{PrefsLastSelectedSkin, 0, 0,
                                                      int(SwordSkin::CustomKatana)};

    /// Makes room in `store` for every key above and every skin's and weapon's
    /// progress key, so the first write of one mid-level touches no heap.
    static void ReserveStorageKeys(engine::PreferenceStore& store);

    /// "LightSaberProgress": 1 once that skin is unlocked. `Katana` shares its key with the weapon.
    static std::string_view SkinProgressKey(SwordSkin skin);
    /// "ShurikenProgress": 1 once that weapon is unlocked.
    static std::string_view WeaponProgressKey(WeaponType weapon);

    /// The stored level of `upgrade` (0 when absent); throws std::invalid_argument
    /// "There is no default value." for a value outside the three upgrades.
    static int GetUpgradeLevelOf(UpgradeType upgrade);
    /// Stores `levelToSet` for `upgrade`; a value outside the three upgrades is ignored.
    /// No range check: the shop stops at the table's last row.
    static void SetUpgradeLevelOf(UpgradeType upgrade, int levelToSet);

    /// Maximum health at the stored level, truncated toward zero. Throws std::out_of_range when
    /// the stored level lies beyond the table, std::runtime_error when the scene has no tables.
    static int PlayerHealth();
    /// Coins per enemy added to the level reward at the stored level, truncated toward zero.
    static int MoneyBonus();
    /// Health restored per sword hit at the stored level (not truncated).
    static float HealOnHit();

    /// The rewarded placement that grants a free level of `upgrade` (its number + 11); throws
    /// std::invalid_argument "There is no default value." outside the three upgrades.
    static RewardedAdPlacement UpgradePlacementBy(UpgradeType upgrade);

    /// Fills the animator identifiers before the first frame.
    void Start() override;

private:
    static std::string_view UpgradeKey(UpgradeType upgrade);  // empty outside the three
    static float UpgradeValue(UpgradeType upgrade);
};

}  // namespace game

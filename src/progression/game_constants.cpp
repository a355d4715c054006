/*
 * Turns skins, weapons and upgrades into storage keys, and stored upgrade levels into gameplay
 * numbers. `PlayerHealth`, `MoneyBonus` and `HealOnHit` go through `UpgradeValue`, which takes the
 * upgrade's table from the scene's `PlayerProgress`, reads the level stored under the key from
 * `UpgradeKey` and returns that row's value. Skin and weapon keys live in function-local statics,
 * and the views handed out point into them. `ReserveStorageKeys` walks the fixed keys and then
 * those built ones, so calling it early also builds them.
 */
#include "progression/game_constants.h"

#include <array>
#include <map>
#include <stdexcept>
#include <string>

#include "core/animator_hashes.h"
#include "progression/player_progress.h"
#include "progression/prefs.h"

namespace game {

namespace {
constexpr const char* kNoDefault = "There is no default value.";
}  // namespace

namespace {

// A progress key is built once per value and kept: the unlocks at a level's
// win, mid-frame, touch no heap. The members' keys are made together on first
// use; a value outside them (bad data) gets its own on first sight.
template <class Enum, int kMembers>
std::string_view ProgressKeyOf(Enum value) {
    // Each enum gets its own array, filled by the lambda on the first call and never changed
    // afterwards, so a returned view stays valid for the rest of the run.
    static const std::array<std::string, kMembers> members = [] {
        std::array<std::string, kMembers> keys;
        for (int i = 0; i < kMembers; ++i)
            keys[std::size_t(i)] = ToString(Enum(i)).append(GameConstants::PrefsProgressSuffix);
        return keys;
    }();
    const int index = int(value);
    if (index >= 0 && index < kMembers) return members[std::size_t(index)];
    // Map nodes do not move when others are inserted, so views of earlier keys survive later
    // additions; strings in a growing vector could move and leave them dangling.
    static std::map<int, std::string> others;
    auto found = others.find(index);
    if (found == others.end())
        found = others.emplace(index, ToString(value).append(GameConstants::PrefsProgressSuffix)).first;
    return found->second;
}

}  // namespace

void GameConstants::ReserveStorageKeys(engine::PreferenceStore& store) {
    static constexpr std::string_view kFixedKeys[] = {
        PrefsMoney,
        PrefsChestKeys,
        PrefsCurrentUILevel,
        PrefsCurrentScene,
        PrefsIsLevelCirclePassed,
        PrefsIsTutorialPassed,
        PrefsIsPlayerRatedApp,
        PrefsAppLaunchesCount,
        PrefsNextBonusLevel,
        PrefsLastLevelShowedBonusLevelPanel,
        PrefsNOADS,
        PrefsSoundsEnabled,
        PrefsHapticEnabled,
        PrefsGlobalProgressFirstLevel,
        PrefsLastSelectedSkin,
        PrefsCurrentPaletteIndex,
        PrefsNextPaletteProgress,
        PrefsNextSkinProgress,
        PrefsNextWeaponProgress,
        PrefsHealOnHitUpgradeLevel,
        PrefsMoneyBonusUpgradeLevel,
        PrefsPlayerHealthUpgradeLevel,
        PrefsNextRewardedChestRewardIndex,
        PrefsLastDailyRewardDate,
        PrefsDailyRewardIsShowedToday,
        PrefsSwordCraftedAtLeastOnce,
        PrefsSavedBlade,
        PrefsSavedHilt,
        PrefsSavedBladeColor,
        PrefsCurrentShurikenUses,
        PrefsRemoteLogger,
    };
    store.ReserveKeys(kFixedKeys);
    // The bound is inclusive to match the `+ 1` in `SkinProgressKey`: values 0 through `None` all
    // have a slot in the prebuilt array.
    for (int skin = 0; skin <= int(SwordSkin::None); ++skin) {
        const std::string_view key = SkinProgressKey(SwordSkin(skin));
        store.ReserveKeys({&key, 1});
    }
    for (int weapon = 0; weapon <= int(WeaponType::Shuriken); ++weapon) {
        const std::string_view key = WeaponProgressKey(WeaponType(weapon));
        store.ReserveKeys({&key, 1});
    }
}

std::string_view GameConstants::SkinProgressKey(SwordSkin skin) {
    return ProgressKeyOf<SwordSkin, int(SwordSkin::None) + 1>(skin);
}

std::string_view GameConstants::WeaponProgressKey(WeaponType weapon) {
    return ProgressKeyOf<WeaponType, int(WeaponType::Shuriken) + 1>(weapon);
}

std::string_view GameConstants::UpgradeKey(UpgradeType upgrade) {
    switch (upgrade) {
        case UpgradeType::HealOnHit:
            // The stored text is "DamageMultiplierUpgradeLevel", unlike the enum's name. Changing
            // it would make levels already saved under it read as absent, that is 0.
            return PrefsHealOnHitUpgradeLevel;
        case UpgradeType::MoneyBonus:
            return PrefsMoneyBonusUpgradeLevel;
        case UpgradeType::PlayerHealth:
            return PrefsPlayerHealthUpgradeLevel;
    }
    // Reached only by a value outside the cases above. The empty view is the signal
    // `GetUpgradeLevelOf` turns into an exception and `SetUpgradeLevelOf` into a no-op.
    return {};
}

int GameConstants::GetUpgradeLevelOf(UpgradeType upgrade) {
    const std::string_view key = UpgradeKey(upgrade);
    if (key.empty()) throw std::invalid_argument(kNoDefault);
    return StoredUpgradeLevel.For(key).Read();
}

void GameConstants::SetUpgradeLevelOf(UpgradeType upgrade, int levelToSet) {
    const std::string_view key = UpgradeKey(upgrade);
    if (!key.empty()) Prefs::Store().SetInt(key, levelToSet);
}

float GameConstants::UpgradeValue(UpgradeType upgrade) {
    PlayerProgress* progress = PlayerProgress::Instance();
    if (!progress || !progress->ProgressionData())
        throw std::runtime_error(
            "the upgrade tables need a PlayerProgress with its progression data in the scene");
    const auto& table = progress->ProgressionData()->UpgradeProgression(upgrade);
    const int level = GetUpgradeLevelOf(upgrade);
    // The stored range allows levels up to 1000, far more than a table need have, so the row is
    // checked again here. With 10 rows, levels 0 to 9 pass and 10 throws instead of reading past
    // the end.
    if (level < 0 || level >= int(table.size()))
        throw std::out_of_range(ToString(upgrade) + " upgrade level " + std::to_string(level) +
                                " is outside its table of " + std::to_string(table.size()) + " rows");
    return table[std::size_t(level)].resultValue;
}

int GameConstants::PlayerHealth() { return int(UpgradeValue(UpgradeType::PlayerHealth)); }

int GameConstants::MoneyBonus() { return int(UpgradeValue(UpgradeType::MoneyBonus)); }

float GameConstants::HealOnHit() { return UpgradeValue(UpgradeType::HealOnHit); }

RewardedAdPlacement GameConstants::UpgradePlacementBy(UpgradeType upgrade) {
    switch (upgrade) {
        case UpgradeType::HealOnHit:
            return RewardedAdPlacement::HealOnHitUpgrade;
        case UpgradeType::MoneyBonus:
            return RewardedAdPlacement::MoneyBonusUpgrade;
        case UpgradeType::PlayerHealth:
            return RewardedAdPlacement::PlayerHealthUpgrade;
    }
    throw std::invalid_argument(kNoDefault);
}

void GameConstants::Start() { AnimatorHashes::CacheHashes(); }

}  // namespace game

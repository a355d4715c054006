#include "progression/game_constants.h"

#include <stdexcept>

#include "core/animator_hashes.h"
#include "progression/player_progress.h"
#include "progression/prefs.h"

namespace game {

namespace {
constexpr const char* kNoDefault = "There is no default value.";
}  // namespace

std::string GameConstants::SkinProgressKey(SwordSkin skin) {
    return ToString(skin).append(PrefsProgressSuffix);
}

std::string GameConstants::WeaponProgressKey(WeaponType weapon) {
    return ToString(weapon).append(PrefsProgressSuffix);
}

std::string_view GameConstants::UpgradeKey(UpgradeType upgrade) {
    switch (upgrade) {
        case UpgradeType::HealOnHit:
            return PrefsHealOnHitUpgradeLevel;
        case UpgradeType::MoneyBonus:
            return PrefsMoneyBonusUpgradeLevel;
        case UpgradeType::PlayerHealth:
            return PrefsPlayerHealthUpgradeLevel;
    }
    return {};
}

int GameConstants::GetUpgradeLevelOf(UpgradeType upgrade) {
    const std::string_view key = UpgradeKey(upgrade);
    if (key.empty()) throw std::invalid_argument(kNoDefault);
    return Prefs::Store().GetInt(key, 0);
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

/*
 * Picks the level table for an upgrade and returns it by reference, so the result lives no longer
 * than its ProgressionData.
 */
#include "progression/progression_data.h"

#include <stdexcept>

namespace game {

const std::vector<UpgradeProgressionStep>& ProgressionData::UpgradeProgression(
    UpgradeType upgradeType) const {
    switch (upgradeType) {
        // HealOnHit is paired with damageMultiplierProgression, although the two names differ.
        case UpgradeType::HealOnHit:
            return damageMultiplierProgression;
        case UpgradeType::MoneyBonus:
            return moneyBonusProgression;
        case UpgradeType::PlayerHealth:
            return playerHealthProgression;
    }
    throw std::out_of_range("upgradeType");
}

}  // namespace game

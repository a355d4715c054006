#pragma once
// The game's balance in one asset: the order and thresholds of sword-skin and
// weapon unlocks, the cycle of chest rewards, and the price and effect of
// every level of the three upgrades. Written in content as
// "assets/progression/default.json" and shared by every level scene.

#include <string>
#include <vector>

#include "core/sword_skin.h"
#include "core/weapon_type.h"
#include "progression/chest_reward_type.h"
#include "progression/upgrade_type.h"

namespace game {

/// One sword skin of the unlock order.
struct SwordSkinProgression {
    SwordSkin skinToGet = SwordSkin::StandardKatana;
    int levelsToGetSkin = 1;  ///< UI level threshold; 1 means owned from the start
    std::string icon;         ///< name of the sprite shown as the next skin
};

/// One weapon of the unlock order.
struct WeaponProgression {
    WeaponType weaponToGet = WeaponType::Katana;
    int giveAtLevel = 1;  ///< UI level threshold; 1 means owned from the start
    std::string icon;     ///< name of the sprite shown as the next weapon
};

/// One rewarded chest of the reward cycle.
struct ChestRewardProgressionStep {
    ChestRewardType rewardType = ChestRewardType::Money;
    int moneyReward = 0;  ///< coins, used when the type is Money
};

/// One level of an upgrade: row 0 is the effect before any upgrade.
struct UpgradeProgressionStep {
    int cost = 0;           ///< coins to reach this level (unused in row 0)
    float resultValue = 0;  ///< the effect at this level
};

struct ProgressionData {
    std::vector<SwordSkinProgression> swordSkinProgression;           ///< skins in unlock order
    std::vector<WeaponProgression> weaponProgression;                 ///< weapons in unlock order
    std::vector<ChestRewardProgressionStep> rewardProgressionSteps;   ///< chest rewards, used in a cycle
    std::vector<UpgradeProgressionStep> damageMultiplierProgression;  ///< HealOnHit by level
    std::vector<UpgradeProgressionStep> moneyBonusProgression;        ///< MoneyBonus by level
    std::vector<UpgradeProgressionStep> playerHealthProgression;      ///< PlayerHealth by level

    /// The table of `upgradeType`; throws std::out_of_range naming "upgradeType" for any other value.
    const std::vector<UpgradeProgressionStep>& UpgradeProgression(UpgradeType upgradeType) const;
};

}  // namespace game

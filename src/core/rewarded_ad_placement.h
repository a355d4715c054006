#pragma once
// The places that ask for a rewarded ad; the member's name is the placement
// label the ad network reports. Stored as a 32-bit integer. The upgrade
// placements are the upgrade's number + 11.

#include <array>
#include <cstdint>
#include <string_view>

namespace game {

enum class RewardedAdPlacement : std::int32_t {
    RewardMultiplierPanel_GetMultipliedReward = 0,
    DailyRewardPanel_GetMultipliedReward = 1,
    DailyRewardPanel_GetReward = 2,
    RewardedChestsPanel_GetKeys = 3,
    GetCraftedSwordPanel_GetSword = 4,
    TrySwordPanel_TrySword = 5,
    SwordSkinButton_TrySword = 6,
    BonusLevelBanner_StartLevel = 7,
    BonusLevelPanel_StartLevel = 8,
    SwordEffectPanel_GetEffect = 9,
    SurvivePanel_Survive = 10,
    HealOnHitUpgrade = 11,
    MoneyBonusUpgrade = 12,
    PlayerHealthUpgrade = 13,
    ShurikenSkillButton_RestockShurikens = 14,
};

/// The member's name, the label handed to the ad network; "Unknown" outside the members.
/// Header-only: the upgrade tables map upgrades to placements and the ad manager shows them.
inline std::string_view ToString(RewardedAdPlacement placement) {
    static constexpr std::array<std::string_view, 15> names = {
        "RewardMultiplierPanel_GetMultipliedReward",
        "DailyRewardPanel_GetMultipliedReward",
        "DailyRewardPanel_GetReward",
        "RewardedChestsPanel_GetKeys",
        "GetCraftedSwordPanel_GetSword",
        "TrySwordPanel_TrySword",
        "SwordSkinButton_TrySword",
        "BonusLevelBanner_StartLevel",
        "BonusLevelPanel_StartLevel",
        "SwordEffectPanel_GetEffect",
        "SurvivePanel_Survive",
        "HealOnHitUpgrade",
        "MoneyBonusUpgrade",
        "PlayerHealthUpgrade",
        "ShurikenSkillButton_RestockShurikens",
    };
    const auto index = static_cast<std::size_t>(placement);
    return index < names.size() ? names[index] : std::string_view("Unknown");
}

}  // namespace game

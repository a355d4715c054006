/*
 * Describes the progression data and components to the type registry, so that content can name
 * them and fill their fields. Enums come first, then the row records, then ProgressionData, which
 * holds those rows, and last the scene components. ProgressionData also carries
 * CheckProgressionData, which reports table mistakes that the field types alone cannot exclude.
 */
#include "progression/progression_types.h"

#include <fmt/format.h>
#include <set>

#include "core/core_content.h"
#include "progression/game_constants.h"
#include "progression/player_progress.h"
#include "progression/player_wallet.h"
#include "progression/progression_data.h"
#include "progression/settings.h"
#include "progression/vibration_initializer.h"
#include "progression/weapon_progress.h"

namespace game {
namespace {

// Rows keyed by skin or weapon must not repeat one, and upgrade tables need their row 0.
void CheckProgressionData(const ProgressionData& data, engine::CheckReport& report) {
    // The insert below fails when the skin is already in the set, so the error lands on the later
    // row: with one skin in rows 0 and 2, the path is swordSkinProgression/2/skinToGet.
    std::set<SwordSkin> skins;
    for (std::size_t i = 0; i < data.swordSkinProgression.size(); ++i) {
        const auto& row = data.swordSkinProgression[i];
        // Both are members of the enum but not allowed as an unlock. The row still goes on to the
        // duplicate test, so None in two rows gives three errors.
        if (row.skinToGet == SwordSkin::None || row.skinToGet == SwordSkin::CustomKatana)
            report.Error(fmt::format("swordSkinProgression/{}/skinToGet", i),
                         ToString(row.skinToGet) + " is not unlocked through the table");
        if (!skins.insert(row.skinToGet).second)
            report.Error(fmt::format("swordSkinProgression/{}/skinToGet", i),
                         "sword skin " + ToString(row.skinToGet) + " is listed twice");
    }
    // WeaponProgress keys its map by weapon and keeps the first row, so the threshold and icon of
    // a repeated row would have no effect.
    std::set<WeaponType> weapons;
    for (std::size_t i = 0; i < data.weaponProgression.size(); ++i)
        if (!weapons.insert(data.weaponProgression[i].weaponToGet).second)
            report.Error(fmt::format("weaponProgression/{}/weaponToGet", i),
                         "weapon " + ToString(data.weaponProgression[i].weaponToGet) + " is listed twice");
    // The string is the path shown in the report, so keep it equal to the field name registered
    // below. Pointers to the tables spare the loop a copy of each vector.
    for (auto [name, table] : {std::pair{"damageMultiplierProgression", &data.damageMultiplierProgression},
                               std::pair{"moneyBonusProgression", &data.moneyBonusProgression},
                               std::pair{"playerHealthProgression", &data.playerHealthProgression}})
        if (table->empty())
            report.Error(name, "an upgrade table needs at least row 0, the effect before any upgrade");
}

}  // namespace

// The strings are the names content uses and the member pointers say where the values go, so a C++
// member can be renamed freely while a changed string no longer matches existing assets.
void RegisterProgressionTypes(engine::TypeRegistry& registry) {
    RegisterSharedEnums(registry);
    registry.AddEnum<UpgradeType>("UpgradeType", {{"HealOnHit", UpgradeType::HealOnHit},
                                                  {"MoneyBonus", UpgradeType::MoneyBonus},
                                                  {"PlayerHealth", UpgradeType::PlayerHealth}});
    registry.AddEnum<ChestRewardType>("ChestRewardType",
                                      {{"Money", ChestRewardType::Money}, {"Skin", ChestRewardType::Skin}});

    registry.AddRecord<SwordSkinProgression>("SwordSkinProgression")
        .Field("skinToGet", &SwordSkinProgression::skinToGet)
        .Field("levelsToGetSkin", &SwordSkinProgression::levelsToGetSkin)
        .Field("icon", &SwordSkinProgression::icon);
    registry.AddRecord<WeaponProgression>("WeaponProgression")
        .Field("weaponToGet", &WeaponProgression::weaponToGet)
        .Field("giveAtLevel", &WeaponProgression::giveAtLevel)
        .Field("icon", &WeaponProgression::icon);
    registry.AddRecord<ChestRewardProgressionStep>("ChestRewardProgressionStep")
        .Field("rewardType", &ChestRewardProgressionStep::rewardType)
        .Field("moneyReward", &ChestRewardProgressionStep::moneyReward);
    registry.AddRecord<UpgradeProgressionStep>("UpgradeProgressionStep")
        .Field("cost", &UpgradeProgressionStep::cost)
        .Field("resultValue", &UpgradeProgressionStep::resultValue);
    // A table added to ProgressionData has to be listed here as well, or content cannot fill it.
    registry.AddRecord<ProgressionData>("ProgressionData")
        .Field("swordSkinProgression", &ProgressionData::swordSkinProgression)
        .Field("weaponProgression", &ProgressionData::weaponProgression)
        .Field("rewardProgressionSteps", &ProgressionData::rewardProgressionSteps)
        .Field("damageMultiplierProgression", &ProgressionData::damageMultiplierProgression)
        .Field("moneyBonusProgression", &ProgressionData::moneyBonusProgression)
        .Field("playerHealthProgression", &ProgressionData::playerHealthProgression)
        .Check(CheckProgressionData);

    registry.AddComponent<PlayerProgress>("PlayerProgress")
        .Field("progressionData", &PlayerProgress::progressionData);
    registry.AddComponent<PlayerWallet>("PlayerWallet");
    // The public row map is not a field here, because BuildDictionary fills it from the
    // progression tables at run time.
    registry.AddComponent<WeaponProgress>("WeaponProgress");
    registry.AddComponent<GameConstants>("GameConstants");
    // The subscriptions are left out, since Awake creates them.
    registry.AddComponent<Settings>("Settings")
        .Field("field", &Settings::field)
        .Field("soundButton", &Settings::soundButton)
        .Field("soundText", &Settings::soundText)
        .Field("hapticButton", &Settings::hapticButton)
        .Field("hapticText", &Settings::hapticText)
        .Field("onColor", &Settings::onColor)
        .Field("offColor", &Settings::offColor)
        .Field("openButton", &Settings::openButton)
        .Field("closeButton", &Settings::closeButton);
    registry.AddComponent<VibrationInitializer>("VibrationInitializer");
}

}  // namespace game

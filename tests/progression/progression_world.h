#pragma once
// A level scene in code with the progress store's company: the hub, delayed
// calls, a bonus-level loader, and a `PlayerProgress` with small tables, over
// an in-memory save. `MakeLevel` builds it lazily so a test can first add
// enemies or change the tables.

#include <gtest/gtest.h>

#include <memory>

#include "core/observer.h"
#include "core/useful_methods.h"
#include "enemies/enemy.h"
#include "flow/bonus_level_loader.h"
#include "platform/log/log.h"
#include "platform/prefs/preference_store.h"
#include "platform/scene/world.h"
#include "progression/player_progress.h"
#include "progression/player_wallet.h"
#include "progression/prefs.h"
#include "progression/weapon_progress.h"

namespace game::testing {

/// Skins StandardKatana (1), LightSaber (3), Katana (5); weapons Katana (1), Shuriken (3);
/// each upgrade table has three rows.
inline std::shared_ptr<ProgressionData> SmallTables() {
    auto data = std::make_shared<ProgressionData>();
    data->swordSkinProgression = {{SwordSkin::StandardKatana, 1, "icon_standard"},
                                  {SwordSkin::LightSaber, 3, "icon_saber"},
                                  {SwordSkin::Katana, 5, "icon_katana"}};
    data->weaponProgression = {{WeaponType::Katana, 1, "icon_katana"},
                               {WeaponType::Shuriken, 3, "icon_shuriken"}};
    data->rewardProgressionSteps = {{ChestRewardType::Money, 100}, {ChestRewardType::Skin, 0}};
    data->damageMultiplierProgression = {{0, 0.5f}, {100, 1.0f}, {200, 2.9f}};
    data->moneyBonusProgression = {{0, 2.9f}, {150, 4}, {300, 6}};
    data->playerHealthProgression = {{0, 3}, {120, 4}, {240, 2.9f}};
    return data;
}

struct ProgressionWorld : ::testing::Test {
    engine::LogCapture log;
    std::unique_ptr<engine::PreferenceStore> save = engine::PreferenceStore::InMemory();
    Prefs::Scope useSave{*save};
    engine::World world;
    std::shared_ptr<ProgressionData> tables = SmallTables();
    Observer* hub = nullptr;
    PlayerProgress* progress = nullptr;
    WeaponProgress* weapons = nullptr;
    BonusLevelLoader* bonus = nullptr;

    ProgressionWorld() { engine::Log::SetStderrEnabled(false); }
    ~ProgressionWorld() override { engine::Log::SetStderrEnabled(true); }

    /// An enemy worth `reward` coins, made before the level so the cache sees it.
    Enemy& AddEnemy(int reward, bool active = true) {
        engine::GameObject& object = world.CreateObject("Enemy");
        object.SetActive(active);
        Enemy& enemy = object.AddComponent<Enemy>();
        enemy.rewardForKill = reward;
        return enemy;
    }

    /// The managers, in the order a level scene lists them: hub first.
    void MakeLevel() {
        engine::GameObject& managers = world.CreateObject("Managers");
        hub = &managers.AddComponent<Observer>();
        managers.AddComponent<UsefulMethods>();
        bonus = &managers.AddComponent<BonusLevelLoader>();
        bonus->bonusLevels = {{"Bonus", "icon_bonus"}};
        engine::GameObject& progressObject = world.CreateObject("Progress");
        progressObject.SetActive(false);  // fields first, then creation, as a scene file does
        progress = &progressObject.AddComponent<PlayerProgress>();
        progress->progressionData = tables;
        weapons = &progressObject.AddComponent<WeaponProgress>();
        progressObject.SetActive(true);
    }

    /// The same managers in a scene named "Bonus", which the loader lists as a bonus level.
    void MakeBonusLevel() {
        world.sceneManager().AddToBuildList("Bonus", [](engine::Scene&) { return true; });
        ASSERT_TRUE(world.sceneManager().LoadNow("Bonus"));
        MakeLevel();
    }

    int Stored(std::string_view key, int fallback = -999) const { return save->GetInt(key, fallback); }
};

}  // namespace game::testing

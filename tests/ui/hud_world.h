#pragma once
// A level scene in code for the heads-up display and the level-end window:
// the hub, delayed calls, the wallet, a progress store with small tables and
// the ad manager over the embedded ad network, on an in-memory save. Enemies
// are added before `MakeLevel`, so the level's reward counts them.

#include <gtest/gtest.h>

#include <memory>

#include "core/observer.h"
#include "core/useful_methods.h"
#include "enemies/enemy.h"
#include "enemies/enemy_health.h"
#include "flow/bonus_level_loader.h"
#include "platform/log/log.h"
#include "platform/physics/capsule_collider.h"
#include "platform/prefs/preference_store.h"
#include "platform/scene/world.h"
#include "platform/services/services.h"
#include "platform/services/test_ad_network.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "progression/player_progress.h"
#include "progression/player_wallet.h"
#include "progression/prefs.h"
#include "services/ad_manager.h"

namespace game::testing {

/// Skins StandardKatana (1 level), LightSaber (3), CyberKatana (6); no money bonus.
inline std::shared_ptr<ProgressionData> HudTables() {
    auto data = std::make_shared<ProgressionData>();
    data->swordSkinProgression = {{SwordSkin::StandardKatana, 1, "icon_standard"},
                                  {SwordSkin::LightSaber, 3, "icon_saber"},
                                  {SwordSkin::CyberKatana, 6, "icon_cyber"}};
    data->moneyBonusProgression = {{0, 0}};
    data->playerHealthProgression = {{0, 3}};
    data->damageMultiplierProgression = {{0, 0}};
    return data;
}

/// The progress tables and the ad manager a screen stands on, each with its
/// fields set before it is created, as a scene file does; then 0.3 s so the
/// first ads load.
inline void AddProgressAndAds(engine::World& world, PlayerProgress*& progress, ADManager*& ads) {
    engine::GameObject& progressObject = world.CreateObject("Progress");
    progressObject.SetActive(false);
    progress = &progressObject.AddComponent<PlayerProgress>();
    progress->progressionData = HudTables();
    progressObject.SetActive(true);
    engine::GameObject& adsObject = world.CreateObject("Ads");
    adsObject.SetActive(false);
    ads = &adsObject.AddComponent<ADManager>();
    ads->interFreezeTime = 0;
    adsObject.SetActive(true);
    world.StepSeconds(0.3);
}

struct HudWorld {
    engine::LogCapture log;
    std::unique_ptr<engine::PreferenceStore> save = engine::PreferenceStore::InMemory();
    Prefs::Scope useSave{*save};
    engine::ServiceSettings settings = QuickAds();
    std::unique_ptr<engine::World> world = std::make_unique<engine::World>();
    engine::Services& services = world->AddSystem<engine::Services>(settings, world->time(), *save);
    Observer* hub = nullptr;
    PlayerProgress* progress = nullptr;
    ADManager* ads = nullptr;

    HudWorld() { engine::Log::SetStderrEnabled(false); }
    ~HudWorld() {
        world.reset();
        engine::Log::SetStderrEnabled(true);
    }

    static engine::ServiceSettings QuickAds() {
        engine::ServiceSettings quick;
        quick.ads.initLatencySeconds = 0.05;
        quick.ads.loadLatencySeconds = 0.1;
        quick.ads.displaySeconds = 0.5;
        return quick;
    }
    engine::TestAdNetwork& Network() { return *services.testAds(); }

    /// A living enemy worth `reward` coins with its body's capsule, standing at `position`.
    Enemy& AddEnemy(int reward, glm::vec3 position = {0, 0, 10}) {
        engine::GameObject& object = world->CreateObject("Enemy");
        object.transform().SetPosition(position);
        engine::CapsuleCollider& body = object.AddComponent<engine::CapsuleCollider>();
        body.center = {0, 0.9f, 0};
        Enemy& enemy = object.AddComponent<Enemy>();
        enemy.rewardForKill = reward;
        enemy.enemyHealth = object.AddComponent<EnemyHealth>();
        return enemy;
    }

    /// The managers of a level; the ad network has loaded its first ads once it returns.
    /// `bonusLevel`: the scene is one the bonus-level loader lists.
    void MakeLevel(bool bonusLevel = false) {
        if (bonusLevel) {
            world->sceneManager().AddToBuildList("Bonus", [](engine::Scene&) { return true; });
            ASSERT_TRUE(world->sceneManager().LoadNow("Bonus"));
        }
        engine::GameObject& managers = world->CreateObject("Managers");
        hub = &managers.AddComponent<Observer>();
        managers.AddComponent<UsefulMethods>();
        managers.AddComponent<PlayerWallet>();
        managers.AddComponent<BonusLevelLoader>().bonusLevels = {{"Bonus", "icon_bonus"}};
        AddProgressAndAds(*world, progress, ads);
    }

    engine::GameObject& Object(const char* name, engine::GameObject* parent = nullptr) {
        return world->CreateObject(name, parent ? &parent->transform() : nullptr);
    }
    engine::Text& MakeText(const char* name, engine::GameObject* parent = nullptr) {
        return Object(name, parent).AddComponent<engine::Text>();
    }
    engine::Button& MakeButton(const char* name, engine::GameObject* parent = nullptr) {
        return Object(name, parent).AddComponent<engine::Button>();
    }
    engine::Image& MakeImage(const char* name, engine::GameObject* parent = nullptr) {
        return Object(name, parent).AddComponent<engine::Image>();
    }
    int Money() const { return save->GetInt("Money", 0); }
};

}  // namespace game::testing

#pragma once
// A world whose build list holds a start-up scene, five level scenes and
// three bonus scenes made in code, over an in-memory save. Every level scene
// carries the hub, a level manager with `levels` and a bonus-level loader;
// bonus scenes keep their level manager disabled, as bonus scenes must.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/observer.h"
#include "core/useful_methods.h"
#include "flow/bonus_level_loader.h"
#include "flow/level_manager.h"
#include "flow/preloader.h"
#include "platform/log/log.h"
#include "platform/prefs/preference_store.h"
#include "platform/scene/world.h"
#include "platform/ui/slider.h"
#include "progression/game_constants.h"
#include "progression/prefs.h"

namespace game::testing {

struct FlowWorld : ::testing::Test {
    engine::LogCapture log;
    std::unique_ptr<engine::PreferenceStore> save = engine::PreferenceStore::InMemory();
    Prefs::Scope useSave{*save};
    engine::World world;
    std::vector<PlayableLevel> levels;
    ScenesLoadType order = ScenesLoadType::Linear;
    std::vector<BonusLevel> bonuses = {{"Bonus0", ""}, {"Bonus1", ""}, {"Bonus2", ""}};

    FlowWorld() {
        engine::Log::SetStderrEnabled(false);
        for (int i = 0; i < 5; ++i) levels.push_back({"Level" + std::to_string(i), true});
        auto& scenes = world.sceneManager();
        scenes.AddToBuildList("Startup", [this](engine::Scene& scene) { return BuildStartup(scene); });
        for (int i = 0; i < 5; ++i)
            scenes.AddToBuildList("Level" + std::to_string(i),
                                  [this](engine::Scene& s) { return BuildLevel(s, true); });
        for (int i = 0; i < 3; ++i)
            scenes.AddToBuildList("Bonus" + std::to_string(i),
                                  [this](engine::Scene& s) { return BuildLevel(s, false); });
    }
    ~FlowWorld() override { engine::Log::SetStderrEnabled(true); }

    bool BuildLevel(engine::Scene& scene, bool levelManagerRuns) {
        engine::GameObject& managers = scene.CreateObject("Managers");
        managers.AddComponent<Observer>();
        managers.AddComponent<UsefulMethods>();
        LevelManager& manager = managers.AddComponent<LevelManager>();
        manager.playableLevels = levels;
        manager.scenesLoadType = order;
        manager.SetEnabled(levelManagerRuns);
        BonusLevelLoader& loader = managers.AddComponent<BonusLevelLoader>();
        loader.levelManager = &manager;
        loader.bonusLevels = bonuses;
        return true;
    }

    bool BuildStartup(engine::Scene& scene) {
        engine::Slider& bar = scene.CreateObject("LoadingBar").AddComponent<engine::Slider>();
        engine::GameObject& root = scene.CreateObject("Preloader");
        LevelManager& manager = root.AddComponent<LevelManager>();
        manager.playableLevels = levels;
        manager.SetEnabled(false);  // the start-up scene only asks it for the stored level's name
        Preloader& preloader = root.AddComponent<Preloader>();
        preloader.levelManager = &manager;
        preloader.loadProgress = &bar;
        return true;
    }

    /// Loads `name` now and runs its first frame (the level manager's check).
    void Enter(const std::string& name) {
        ASSERT_TRUE(world.sceneManager().LoadNow(name));
        world.Step();
    }
    Observer& Hub() { return *Observer::Instance(); }
    LevelManager& Manager() { return *world.FindObjectOfType<LevelManager>(/*includeInactive=*/true); }
    const std::string& Active() { return world.activeScene().name(); }
    int Stored(std::string_view key, int fallback = -999) const { return save->GetInt(key, fallback); }
};

}  // namespace game::testing

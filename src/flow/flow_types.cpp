#include "flow/flow_types.h"

#include "flow/bonus_level_loader.h"
#include "flow/level_manager.h"
#include "flow/preloader.h"
#include "flow/tween_setup.h"

namespace game {

void RegisterFlowTypes(engine::TypeRegistry& registry) {
    registry.AddEnum<ScenesLoadType>("ScenesLoadType",
                                     {{"RandomAfterLinear", ScenesLoadType::RandomAfterLinear},
                                      {"Linear", ScenesLoadType::Linear},
                                      {"Random", ScenesLoadType::Random}});
    registry.AddRecord<PlayableLevel>("PlayableLevel")
        .Field("sceneName", &PlayableLevel::sceneName)
        .Field("repeatable", &PlayableLevel::repeatable);
    registry.AddRecord<BonusLevel>("BonusLevel")
        .Field("sceneName", &BonusLevel::sceneName)
        .Field("levelIcon", &BonusLevel::levelIcon);
    registry.AddComponent<LevelManager>("LevelManager")
        .Field("scenesLoadType", &LevelManager::scenesLoadType)
        .Field("playableLevels", &LevelManager::playableLevels);
    registry.AddComponent<BonusLevelLoader>("BonusLevelLoader")
        .Field("levelManager", &BonusLevelLoader::levelManager)
        .Field("bonusLevels", &BonusLevelLoader::bonusLevels);
    registry.AddComponent<Preloader>("Preloader")
        .Field("levelManager", &Preloader::levelManager)
        .Field("loadProgress", &Preloader::loadProgress);
    registry.AddComponent<TweenSetup>("TweenSetup");
}

}  // namespace game

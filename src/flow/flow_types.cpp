/*
 * Tells the content registry which types of the level flow exist, which of their members content
 * may set, and which values are wrong. RegisterFlowTypes is the one entry point: it registers the
 * start-up and level-list types itself, then calls the two local helpers for the route and the
 * palettes. Enums and records are registered ahead of the components whose fields use them. Checks
 * attached to a type report an error under the path of the offending field.
 */
#include "flow/flow_types.h"

#include <fmt/format.h>

#include "flow/arena_controller.h"
#include "flow/bezier_follower.h"
#include "flow/bonus_level_loader.h"
#include "flow/cam_move.h"
#include "flow/city_sector.h"
#include "flow/control_point.h"
#include "flow/finish.h"
#include "flow/level_manager.h"
#include "flow/level_palette.h"
#include "flow/level_palette_changer.h"
#include "flow/preloader.h"
#include "flow/tween_setup.h"
#include "platform/content/field_codec.h"

namespace game {

namespace {

// Types placed along the route. Some carry a check, because a missing reference there would
// otherwise show only when the player gets to that place.
void RegisterRouteTypes(engine::TypeRegistry& registry) {
    registry.AddEnum<MoveTypeToNextPoint>(
        "MoveTypeToNextPoint", {{"Move", MoveTypeToNextPoint::Move}, {"Jump", MoveTypeToNextPoint::Jump}});
    registry.AddComponent<ControlPoint>("ControlPoint")
        .Field("MoveTypeToNextPoint", &ControlPoint::MoveTypeToNextPoint)
        .Field("playerPosition", &ControlPoint::playerPosition)
        .Check([](const ControlPoint& point, engine::CheckReport& report) {
            // The player would have nowhere to stand.
            if (!point.playerPosition)
                report.Error("playerPosition", "expected the player's place at the waypoint");
        });
    registry.AddComponent<Finish>("Finish")
        .Field("_dectorationModels", &Finish::_dectorationModels)
        .Field("_decorationHolder", &Finish::_decorationHolder);
    // Only the trigger is required; `player` and `enemies` may be left unset without an error
    // here.
    registry.AddComponent<ArenaController>("ArenaController")
        .Field("controlPointCollider", &ArenaController::controlPointCollider)
        .Field("player", &ArenaController::player)
        .Field("enemies", &ArenaController::enemies)
        .Check([](const ArenaController& arena, engine::CheckReport& report) {
            // Without it the player could never enter the arena.
            if (!arena.controlPointCollider)
                report.Error("controlPointCollider", "expected the trigger of the arena's waypoint");
        });
    registry.AddComponent<BezierFollower>("BezierFollower")
        .Field("routes", &BezierFollower::routes)
        .Check([](const BezierFollower& follower, engine::CheckReport& report) {
            // Every route is examined, so one pass reports all the bad ones. If the third of three
            // routes has 3 children, the error is at routes/2; an empty list reports nothing.
            for (std::size_t i = 0; i < follower.routes.size(); ++i) {
                const engine::Transform* route = follower.routes[i].Get();
                // The null test must come first, since an unset or lost route has no children to
                // count. More than four children are accepted.
                if (!route || route->childCount() < 4)
                    report.Error(fmt::format("routes/{}", i),
                                 "expected a route with four control-point children");
            }
        });
    registry.AddComponent<CamMove>("CamMove")
        .Field("hassasiyet", &CamMove::hassasiyet)
        .Field("hiz", &CamMove::hiz);
    registry.AddComponent<CitySector>("CitySector").Field("weight", &CitySector::weight);
}

// The palette record and the component that cycles through a list of them.
void RegisterPaletteTypes(engine::TypeRegistry& registry) {
    registry.AddRecord<LevelPalette>("LevelPalette")
        .Field("fogColor", &LevelPalette::fogColor)
        .Field("ambientSkyColor", &LevelPalette::ambientSkyColor)
        .Field("ambientGroundColor", &LevelPalette::ambientGroundColor)
        .Field("sky", &LevelPalette::sky)
        .Field("ground", &LevelPalette::ground);
    // The step is limited to 1..1000: at 1 the palette moves on after every win, at 3 after every
    // third. `grounds` is not offered to content because CacheObjects rebuilds it from the scene.
    registry.AddComponent<LevelPaletteChanger>("LevelPaletteChanger")
        .Field("changePaletteLevelStep", &LevelPaletteChanger::changePaletteLevelStep,
               engine::Between(1, 1000))
        .Field("palettes", &LevelPaletteChanger::palettes);
}

}  // namespace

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
    // Just the authored members are listed. `currentSceneIndex` is read from the save and
    // `maxLevelCount` is taken from the list in OnEnable, so a value from content would be
    // overwritten.
    registry.AddComponent<LevelManager>("LevelManager")
        .Field("scenesLoadType", &LevelManager::scenesLoadType)
        .Field("playableLevels", &LevelManager::playableLevels);
    registry.AddComponent<BonusLevelLoader>("BonusLevelLoader")
        .Field("levelManager", &BonusLevelLoader::levelManager)
        .Field("bonusLevels", &BonusLevelLoader::bonusLevels);
    // `loadingOperation` stays out of content: it is created by the loading routine while the game
    // runs.
    registry.AddComponent<Preloader>("Preloader")
        .Field("levelManager", &Preloader::levelManager)
        .Field("loadProgress", &Preloader::loadProgress);
    // Registered without fields, since its Awake uses fixed values; content only has to place it.
    registry.AddComponent<TweenSetup>("TweenSetup");
    RegisterRouteTypes(registry);
    RegisterPaletteTypes(registry);
}

}  // namespace game

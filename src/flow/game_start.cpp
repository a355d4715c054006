/*
 * Binds the save and reserves its keys before any scene is opened, because components such as
 * Preloader use Prefs::Store() as early as their Awake.
 */
#include "flow/game_start.h"

#include "platform/log/log.h"
#include "progression/game_constants.h"
#include "progression/prefs.h"

namespace game {

bool StartGame(engine::World& world, engine::PreferenceStore& store) {
    Prefs::Use(&store);
    GameConstants::ReserveStorageKeys(store);
    engine::SceneManager& scenes = world.sceneManager();
    if (scenes.sceneCountInBuildSettings() == 0) {
        engine::Log::Error("the build list is empty: there is no start-up scene to open");
        return false;
    }
    return scenes.LoadNow(scenes.NameAt(0));
}

}  // namespace game

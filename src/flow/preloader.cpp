/*
 * Runs two routines that meet in `loadingOperation`. One waits, then starts a background load with
 * activation held back; the other looks for that load once a second and, when it exists, allows it
 * to replace the scene. Update only reads the same pointer to move the bar.
 */
#include "flow/preloader.h"

#include <fmt/format.h>
#include <algorithm>

#include "flow/level_manager.h"
#include "platform/log/log.h"
#include "platform/scene/world.h"
#include "progression/game_constants.h"
#include "progression/prefs.h"

namespace game {

void Preloader::Awake() {
    auto& store = Prefs::Store();
    store.SetInt(GameConstants::PrefsAppLaunchesCount,
                 store.GetInt(GameConstants::PrefsAppLaunchesCount, 0) + 1);
    LaunchGame();
}

void Preloader::LaunchGame() {
    StartRoutine(AsyncGeneralGameSceceLoad());
    StartRoutine(StartGeneralGame());
}

void Preloader::Update() {
    // Null until the delay has passed. A progress of 0.45 shows as 0.45 / 0.9 = 0.5.
    if (loadingOperation && loadProgress)
        loadProgress->SetValue(std::clamp(loadingOperation->progress / 0.9f, 0.0f, 1.0f));
}

engine::Routine Preloader::AsyncGeneralGameSceceLoad() {
    co_await engine::WaitSeconds(LoadDelay);
    if (!levelManager) {
        engine::Log::Error(fmt::format("Preloader on '{}' has no level manager; the start-up scene stays",
                                       gameObject().name));
        co_return;
    }
    const std::string name = levelManager->NextSceneName();
    if (name.empty()) co_return;  // the level manager has said why
    loadingOperation = world().sceneManager().LoadSceneAsync(name);
    // Held here so that StartGeneralGame alone decides when the scene may switch.
    loadingOperation->allowSceneActivation = false;
}

engine::Routine Preloader::StartGeneralGame() {
    if (loadingOperation) {
        loadingOperation->allowSceneActivation = true;
        co_await engine::NextFrame();
        co_return;
    }
    // Not loading yet: look again a second later.
    co_await engine::WaitSeconds(LoadDelay);
    // Each look is a fresh routine, and this one ends after starting it.
    StartRoutine(StartGeneralGame());
}

}  // namespace game

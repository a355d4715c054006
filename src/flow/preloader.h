#pragma once
// The start-up scene's loader: counts the launch, waits a second of game
// time, loads the stored level in the background behind the loading bar and
// lets it replace the start-up scene as soon as it has loaded.

#include <memory>

#include "platform/routine/routine.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/slider.h"

namespace game {

class LevelManager;

class Preloader : public engine::Component {
    ENGINE_COMPONENT(Preloader)
public:
    static constexpr double LoadDelay = 1.0;  ///< game seconds before the level starts loading

    engine::Handle<LevelManager> levelManager;            ///< names the stored level (set in the scene)
    engine::Handle<engine::Slider> loadProgress;          ///< the loading bar, 0 to 1 (set in the scene)
    std::shared_ptr<engine::SceneLoad> loadingOperation;  ///< the running load; none until loading starts

    /// Counts this launch under "AppLaunchesCount", then `LaunchGame`.
    void Awake() override;
    /// Starts the loading sequence, then the activation sequence, in the same frame.
    void LaunchGame();
    /// The bar shows the load's progress / 0.9 (a held load stops at 0.9), clamped to 0..1.
    void Update() override;

private:
    engine::Routine AsyncGeneralGameSceceLoad();
    engine::Routine StartGeneralGame();
};

}  // namespace game

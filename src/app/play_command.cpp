#include "app/play_command.h"

#include <fmt/core.h>

#include "platform/log/log.h"
#include "platform/scene/world.h"

namespace app {

int RunPlay(const PlayOptions& options) {
    engine::World world;
    engine::SceneManager& scenes = world.sceneManager();
    scenes.AddToBuildList("Empty", [](engine::Scene&) { return true; });
    if (!scenes.LoadNow("Empty")) {
        engine::Log::Error("play: the start-up scene could not be built");
        return 1;
    }
    world.StepFrames(options.frames);
    fmt::print("played scene \"{}\": {} frames, {:.2f} s of game time\n", world.activeScene().name(),
               world.time().frameCount(), world.time().time());
    return 0;
}

}  // namespace app

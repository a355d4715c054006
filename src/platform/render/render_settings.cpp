#include "platform/render/render_settings.h"

#include "platform/scene/world.h"

namespace engine {

void RenderSettings::SceneUnloading(Scene& scene) {
    // Only the level's own look goes; the persistent scene never unloads mid-game.
    if (&scene == &scene.world().activeScene()) Reset();
}

}  // namespace engine

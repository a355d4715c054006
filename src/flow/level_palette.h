#pragma once
// One look of a level: fog, ambient light, the sky and the ground. Levels
// share a palette for a few wins, then the next one of a cycle takes over.

#include "platform/render/color.h"
#include "platform/render/material.h"

namespace game {

struct LevelPalette {
    engine::Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};               ///< the scene's fog, RGBA 0..1
    engine::Color ambientSkyColor{0.21f, 0.23f, 0.26f, 1.0f};     ///< ambient light from above, RGBA 0..1
    engine::Color ambientGroundColor{0.05f, 0.04f, 0.03f, 1.0f};  ///< ambient light from below, RGBA 0..1
    engine::MaterialRef sky;     ///< the sky backdrop; null keeps the ambient sky colour as backdrop
    engine::MaterialRef ground;  ///< given to every ground piece; null leaves the pieces as placed
};

}  // namespace game

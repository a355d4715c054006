#pragma once
// How the active scene looks as a whole: fog, ambient light and the sky.
// One per world (a system); a scene change returns it to the defaults so
// each level sets its own.

#include "platform/render/material.h"
#include "platform/scene/world_system.h"

namespace engine {

class RenderSettings final : public WorldSystem {
public:
    bool fog = false;
    Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};            ///< RGBA 0..1
    Color ambientSkyColor{0.21f, 0.23f, 0.26f, 1.0f};  ///< RGBA 0..1, light from above
    Color ambientEquatorColor{0.11f, 0.13f, 0.13f, 1.0f};
    Color ambientGroundColor{0.05f, 0.04f, 0.03f, 1.0f};  ///< RGBA 0..1, light from below
    MaterialRef skybox;                                   ///< the sky material, or null

    /// Back to the defaults above.
    void Reset() { *this = RenderSettings(); }
    void SceneUnloading(Scene& scene) override;
};

}  // namespace engine

#pragma once
// Draws a world: the scene through its main camera and the user interface
// over it, into the current GL context's framebuffer. It only reads the world;
// the world and the game know nothing of it. The program calls it in the frame
// step's rendering turn (see app/game_view.h).

#include <string>

#include <glm/glm.hpp>

#include "platform/gl/scene_renderer.h"
#include "platform/gl/ui_renderer.h"
#include "platform/gl/wireframes.h"

namespace engine {
class World;
}

namespace engine::gl {

class WorldRenderer {
public:
    explicit WorldRenderer(World& world) : world_(world) {}

    /// Builds the shaders and the font in the current GL context; false with the reason.
    bool Init(std::string& error);

    glm::ivec2 framebuffer{540, 960};  ///< pixels drawn into; the window sets it every frame
    bool showWireframes = false;       ///< colliders and the last cutting plane over the scene

    /// Draws the world as it stands now.
    void Render();
    /// Frames drawn so far.
    long framesDrawn() const { return frames_; }
    const SceneDrawStats& sceneStats() const { return scene_.stats(); }
    int uiQuads() const { return ui_.quadsDrawn(); }
    int uiDrawCalls() const { return ui_.drawCalls(); }

private:
    World& world_;
    SceneRenderer scene_;
    UiRenderer ui_;
    Wireframes wireframes_;
    bool ready_ = false;
    long frames_ = 0;
};

}  // namespace engine::gl

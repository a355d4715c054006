#pragma once
// A world made visible: a window (or an offscreen context) whose renderer
// draws the world in the frame step's rendering turn. Attaching one changes
// nothing in how the world steps; it only adds the drawing. The game's screen
// keeps its 1080 × 1920 reference width or height, whichever the window's
// shape allows, so screens laid out for a phone fill a portrait window.

#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "platform/gl/screenshot.h"
#include "platform/gl/world_renderer.h"
#include "platform/window/window.h"

namespace engine {
class World;
}

namespace app {

/// The game's screen size for a framebuffer: the reference scaled to the framebuffer's shape.
glm::vec2 GameScreenFor(glm::ivec2 framebuffer);

class GameView {
public:
    /// Opens the window and attaches its renderer to `world`; null with the reason in `error`.
    /// The view must be dropped before the world.
    static std::unique_ptr<GameView> Open(engine::World& world, const engine::WindowSettings& settings,
                                          std::string& error);
    ~GameView();
    GameView(const GameView&) = delete;
    GameView& operator=(const GameView&) = delete;

    engine::Window& window() { return *window_; }
    engine::gl::WorldRenderer& renderer() { return *renderer_; }
    /// Follows the window's size: the framebuffer drawn into and the game's screen size.
    void FitToWindow();
    /// The framebuffer as last drawn (call after a frame step, before showing it).
    const engine::gl::Pixels& ReadBack();
    /// Writes the framebuffer as last drawn to a PNG; false with the reason in `error`.
    bool WritePng(const std::string& path, std::string& error);

private:
    GameView(engine::World& world) : world_(world) {}

    engine::World& world_;
    std::unique_ptr<engine::Window> window_;
    std::unique_ptr<engine::gl::WorldRenderer> renderer_;
    engine::gl::Pixels pixels_;
};

}  // namespace app

#pragma once
// Draws the user interface over the scene: every active canvas (lower
// sorting order first), and within one canvas its objects in hierarchy order,
// so later siblings lie on top. Rectangles are laid out in the screen pixels
// the game sees (the 1080 × 1920 reference) and scaled to the framebuffer.
//
// Images are drawn in their colour and alpha times their canvas groups',
// their sprites procedurally: a plain rectangle without a sprite, a circle or
// a star when the sprite's name says so, a rounded panel otherwise. Texts are
// centred in their rectangle at their font size. Toggles show a switch and
// sliders a track with their value; buttons are their images and labels.

#include <string>
#include <vector>

#include <epoxy/gl.h>
#include <glm/glm.hpp>

#include "platform/gl/gl_program.h"
#include "platform/gl/text_cache.h"
#include "platform/render/color.h"

namespace engine {
class World;
class Canvas;
class GameObject;
class Image;
class Text;
class Toggle;
class Slider;
}  // namespace engine

namespace engine::gl {

/// The procedural shapes a quad can be filled with.
enum class UiShape { Rectangle = 0, RoundedPanel = 1, Circle = 2, Star = 3, Texture = 4 };

class UiRenderer {
public:
    UiRenderer() = default;
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    /// Builds the shader and the text cache in the current GL context; false with the reason.
    bool Init(std::string& error);
    /// Draws every canvas of `world` into a framebuffer of `framebuffer` pixels.
    void Draw(World& world, glm::ivec2 framebuffer);
    /// The shape an image's sprite is drawn as.
    static UiShape ShapeOf(const Image& image);
    int quadsDrawn() const { return quads_; }
    TextCache& texts() { return texts_; }

private:
    void DrawTree(const GameObject& object);
    void DrawImage(const Image& image);
    void DrawText(const Text& text);
    void DrawToggle(const Toggle& toggle);
    void DrawSlider(const Slider& slider);
    /// One quad over `min`..`max` in game screen pixels.
    void Quad(glm::vec2 min, glm::vec2 max, Color color, UiShape shape, GLuint texture = 0);

    GlProgram program_;
    GLuint vertexArray_ = 0;
    TextCache texts_;
    std::vector<Canvas*> canvases_;  // kept for its capacity
    glm::vec2 scale_{1};             // framebuffer pixels per game screen pixel
    glm::ivec2 framebuffer_{0};
    GLint rectAt_ = -1, colorAt_ = -1, shapeAt_ = -1, viewportAt_ = -1;
    int quads_ = 0;
};

}  // namespace engine::gl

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
//
// A frame's quads are streamed into one vertex buffer made at start and drawn
// in as few calls as the buffer's room allows (one, in a level): every quad
// carries its shape, colour and size, and letters come from one glyph atlas,
// so nothing switches between them. The driver pays for each draw call.

#include <string>
#include <vector>

#include <epoxy/gl.h>
#include <glm/glm.hpp>

#include "platform/gl/gl_program.h"
#include "platform/gl/glyph_atlas.h"
#include "platform/gl/stream_buffer.h"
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
enum class UiShape { Rectangle = 0, RoundedPanel = 1, Circle = 2, Star = 3, Glyph = 4 };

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
    /// Draw calls of the last frame.
    int drawCalls() const { return drawCalls_; }
    GlyphAtlas& glyphs() { return glyphs_; }

    /// Quads a draw call takes at most; more in a frame cost another call.
    static constexpr std::size_t kQuadsPerCall = 16384;

private:
    struct Vertex {
        glm::vec2 position;  // framebuffer pixels from the bottom left
        glm::vec2 local;     // 0..1 over the quad, y up
        glm::vec2 size;      // of the quad in framebuffer pixels, for the shapes' edges
        glm::vec2 uv;        // in the glyph atlas
        glm::vec4 color;
        float shape;  // a UiShape
    };

    void DrawTree(const GameObject& object);
    void DrawImage(const Image& image);
    void DrawText(const Text& text);
    void DrawToggle(const Toggle& toggle);
    void DrawSlider(const Slider& slider);
    /// One quad over `min`..`max` in game screen pixels.
    void Quad(glm::vec2 min, glm::vec2 max, Color color, UiShape shape);
    /// One quad over `min`..`max` in framebuffer pixels; `uvAt00` and `uvAt11` are the atlas
    /// corners at its bottom left and top right.
    void AddQuad(glm::vec2 min, glm::vec2 max, Color color, UiShape shape, glm::vec2 uvAt00 = glm::vec2(0),
                 glm::vec2 uvAt11 = glm::vec2(0));
    /// Draws the quads gathered so far and starts over.
    void Flush();

    GlProgram program_;
    GLuint vertexArray_ = 0;
    StreamBuffer vertexBuffer_;
    GLuint indexBuffer_ = 0;        // two triangles a quad, made once
    std::vector<Vertex> vertices_;  // room for kQuadsPerCall quads, made at start
    GlyphAtlas glyphs_;
    std::vector<Canvas*> canvases_;  // kept for its capacity
    glm::vec2 scale_{1};             // framebuffer pixels per game screen pixel
    glm::ivec2 framebuffer_{0};
    GLint viewportAt_ = -1;
    int quads_ = 0, drawCalls_ = 0;
};

}  // namespace engine::gl

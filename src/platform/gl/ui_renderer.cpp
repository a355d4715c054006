/*
 * Draws a world's canvases as batches of quads into the bound framebuffer. Draw sorts the
 * outermost canvases and DrawTree walks their objects, turning images, texts, toggles and sliders
 * into rectangles. These all end in AddQuad, which gathers corners in vertices_ until Flush
 * uploads and draws them in one call; the fragment shader then cuts each quad to its shape. Layout
 * is in screen units with y up, and scale_ takes it to framebuffer pixels. Init has to succeed
 * before Draw, with the GL context current for both.
 */
#include "platform/gl/ui_renderer.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/game_object.h"
#include "platform/scene/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"

namespace engine::gl {

namespace {

// Pixels become clip coordinates: in a viewport 800 wide, x = 600 gives 600 / 800 * 2 - 1 = 0.5.
// The shape travels as a float, and adding 0.5 before the cut to int rounds it to the nearest
// number.
constexpr const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec2 position;  // framebuffer pixels from the bottom left
layout(location = 1) in vec2 corner;    // 0..1 over the quad, y up
layout(location = 2) in vec2 size;      // of the quad, framebuffer pixels
layout(location = 3) in vec2 uv;
layout(location = 4) in vec4 color;
layout(location = 5) in float shape;
uniform vec2 viewport;  // framebuffer pixels
out vec2 local;
flat out vec2 quadSize;
out vec2 atlasAt;
flat out vec4 quadColor;
flat out int quadShape;
void main() {
    local = corner;
    quadSize = size;
    atlasAt = uv;
    quadColor = color;
    quadShape = int(shape + 0.5);
    gl_Position = vec4(position / viewport * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Shapes as signed distances in pixels, so edges are smooth at every size; letters are the atlas's alpha.
constexpr const char* kFragmentShader = R"(#version 330 core
in vec2 local;
flat in vec2 quadSize;
in vec2 atlasAt;
flat in vec4 quadColor;
flat in int quadShape;
uniform sampler2D glyphs;
out vec4 fragment;
float roundedBox(vec2 p, vec2 halfSize, float radius) {
    vec2 q = abs(p) - halfSize + radius;
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
}
float star(vec2 p, float radius) {
    float angle = atan(p.x, p.y);
    float sector = 6.2831853 / 5.0;
    float a = mod(angle + sector * 0.5, sector) - sector * 0.5;
    float r = length(p);
    float edge = radius * mix(0.45, 1.0, pow(abs(cos(a * 2.5)), 3.0));
    return r - edge;
}
void main() {
    // Real branches, not selects: a quad's fragments all take one, and the software
    // rasteriser skips the others (a letter samples the atlas, a panel does not).
    vec2 p = (local - 0.5) * quadSize;
    float coverage = 1.0;
    if (quadShape == 4) {
        coverage = texture(glyphs, atlasAt).r;
    } else if (quadShape == 1) {
        coverage = clamp(0.5 - roundedBox(p, quadSize * 0.5, min(min(quadSize.x, quadSize.y) * 0.25, 40.0)), 0.0, 1.0);
    } else if (quadShape == 2) {
        coverage = clamp(0.5 - (length(p) - min(quadSize.x, quadSize.y) * 0.5), 0.0, 1.0);
    } else if (quadShape == 3) {
        coverage = clamp(0.5 - star(p, min(quadSize.x, quadSize.y) * 0.5), 0.0, 1.0);
    }
    fragment = vec4(quadColor.rgb, quadColor.a * coverage);
}
)";

bool Contains(std::string_view name, std::string_view word) {
    return name.find(word) != std::string_view::npos;
}

}  // namespace

UiRenderer::~UiRenderer() {
    if (indexBuffer_) glDeleteBuffers(1, &indexBuffer_);
    if (vertexArray_) glDeleteVertexArrays(1, &vertexArray_);
}

bool UiRenderer::Init(std::string& error) {
    if (!program_.Build(kVertexShader, kFragmentShader, error)) return false;
    if (!glyphs_.Init(error)) return false;
    viewportAt_ = program_.Uniform("viewport");
    program_.Use();
    // Unit 0 is where Draw binds the glyph atlas.
    glUniform1i(program_.Uniform("glyphs"), 0);
    vertices_.reserve(kQuadsPerCall * 4);
    canvases_.reserve(64);
    glGenVertexArrays(1, &vertexArray_);
    glBindVertexArray(vertexArray_);
    vertexBuffer_.Create(GL_ARRAY_BUFFER, kQuadsPerCall * 4 * sizeof(Vertex));
    struct Attribute {
        GLint components;
        std::size_t offset;
    };
    // The position in this list is the attribute's location in the vertex shader, so both must
    // keep the same order.
    const Attribute attributes[] = {{2, offsetof(Vertex, position)}, {2, offsetof(Vertex, local)},
                                    {2, offsetof(Vertex, size)},     {2, offsetof(Vertex, uv)},
                                    {4, offsetof(Vertex, color)},    {1, offsetof(Vertex, shape)}};
    for (GLuint i = 0; i < std::size(attributes); ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribPointer(i, attributes[i].components, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<void*>(attributes[i].offset));
    }
    // Quad q is vertices 4q..4q+3 (bottom left, bottom right, top left, top right): the same
    // triangles every frame, so the indices are made once.
    static_assert(kQuadsPerCall * 4 <= 65536, "quad corners are numbered in 16 bits");
    std::vector<std::uint16_t> indices;
    indices.reserve(kQuadsPerCall * 6);
    // Quad 1 gives 4, 5, 6 and 6, 5, 7: two triangles sharing the diagonal from bottom right to
    // top left.
    for (std::size_t quad = 0; quad < kQuadsPerCall; ++quad)
        for (std::size_t corner : {0, 1, 2, 2, 1, 3}) indices.push_back(std::uint16_t(quad * 4 + corner));
    glGenBuffers(1, &indexBuffer_);
    // The vertex array remembers this binding, so it must be bound here, and Draw needs to bind
    // only the vertex array to get the indices.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(std::uint16_t)), indices.data(),
                 GL_STATIC_DRAW);
    glBindVertexArray(0);
    return true;
}

// Picks the shape from the sprite's name, case-sensitively and with stars tested first: a name
// holding both "star" and "dot" is a star. A sprite matching no word becomes a rounded panel, and
// an image without a sprite a plain rectangle.
UiShape UiRenderer::ShapeOf(const Image& image) {
    if (!image.sprite) return UiShape::Rectangle;
    const std::string_view name = image.sprite->name;
    if (Contains(name, "star") || Contains(name, "Star")) return UiShape::Star;
    if (Contains(name, "circle") || Contains(name, "Circle") || Contains(name, "dot") ||
        Contains(name, "knob"))
        return UiShape::Circle;
    return UiShape::RoundedPanel;
}

void UiRenderer::Draw(World& world, glm::ivec2 framebuffer) {
    quads_ = drawCalls_ = 0;
    framebuffer_ = framebuffer;
    const glm::vec2 screen = world.input().screenSize;
    // A 1280 x 720 screen in a 1920 x 1080 framebuffer scales by 1.5 both ways. Without a usable
    // screen size the scale is 1, which avoids dividing by zero.
    scale_ = screen.x > 0 && screen.y > 0 ? glm::vec2(framebuffer) / screen : glm::vec2(1);
    canvases_.clear();
    world.FindObjectsOfType(canvases_);
    // A canvas inside another is drawn with its parent's tree.
    std::erase_if(canvases_, [](Canvas* canvas) {
        // The search starts at the parent, so a canvas does not count as its own ancestor.
        const Transform* parent = canvas->transform().parent();
        return parent && parent->gameObject().GetComponentInParent<Canvas>();
    });
    // Lower orders first, equal ones in scene order; an insertion sort needs no buffer and there are few.
    for (std::size_t i = 1; i < canvases_.size(); ++i)
        for (std::size_t j = i; j > 0 && canvases_[j - 1]->sortingOrder > canvases_[j]->sortingOrder; --j)
            std::swap(canvases_[j - 1], canvases_[j]);

    // With no depth test, drawing order alone decides what covers what, and blending needs that
    // order from back to front.
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    program_.Use();
    glUniform2f(viewportAt_, float(framebuffer.x), float(framebuffer.y));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, glyphs_.texture());
    glBindVertexArray(vertexArray_);
    vertices_.clear();
    for (const Canvas* canvas : canvases_)
        if (canvas->isActiveAndEnabled()) DrawTree(canvas->gameObject());
    // AddQuad flushes only when the batch is full, so the last quads are still waiting here.
    Flush();
    glBindVertexArray(0);
}

void UiRenderer::DrawTree(const GameObject& object) {
    // An inactive object hides its whole subtree, whereas a disabled component below skips only
    // itself.
    if (!object.activeInHierarchy()) return;
    // A parent lies below its children: its own graphics first.
    for (const auto& component : object.components()) {
        if (!component->isActiveAndEnabled()) continue;
        if (auto* image = dynamic_cast<const Image*>(component.get()))
            DrawImage(*image);
        else if (auto* text = dynamic_cast<const Text*>(component.get()))
            DrawText(*text);
        else if (auto* toggle = dynamic_cast<const Toggle*>(component.get()))
            DrawToggle(*toggle);
        else if (auto* slider = dynamic_cast<const Slider*>(component.get()))
            DrawSlider(*slider);
    }
    for (const Transform* child : object.transform().children()) DrawTree(child->gameObject());
}

void UiRenderer::DrawImage(const Image& image) {
    Color color = image.color;
    // The effective alpha replaces the colour's own instead of multiplying it.
    color.w = image.EffectiveAlpha();
    if (color.w <= 0 || !image.rectTransform()) return;
    const Image::DrawnRect drawn = image.Drawn();
    Quad(drawn.min, drawn.max, color, ShapeOf(image));
}

void UiRenderer::DrawText(const Text& text) {
    Color color = text.color;
    color.w = text.EffectiveAlpha();
    const RectTransform* rect = text.rectTransform();
    if (color.w <= 0 || !rect || text.text.empty()) return;
    // Laid out at the framebuffer's size of the font, so letters stay sharp in any window.
    const float pixelSize = std::clamp(float(text.fontSize) * scale_.y, 1.0f, 512.0f);
    // The first pass places nothing and only measures the line, since centring needs its size
    // before the first quad is made.
    const LineBox line = glyphs_.Lay(text.text, pixelSize, [](const PlacedGlyph&) {});
    // The line centred in its rectangle, its top left on a whole pixel; the line's y runs down.
    const glm::vec2 center = rect->screenRect().center() * scale_;
    // Taking off line.min.x cancels the offset of the line's left edge. For a centre of (100, 50),
    // a line of 40 x 20 and min.x = 2, the origin is (78, 60), and the leftmost ink lands at 78 +
    // 2 = 80.
    const glm::vec2 topLeft =
        glm::round(center + glm::vec2(-line.size().x, line.size().y) * 0.5f) - glm::vec2(line.min.x, 0);
    glyphs_.Lay(text.text, pixelSize, [&](const PlacedGlyph& glyph) {
        // Glyph y runs down and the framebuffer's runs up, so max.y gives the lower edge: with the
        // top at 60, a glyph from 5 to 15 covers 45 to 55. The v coordinates are swapped below for
        // the same reason.
        const glm::vec2 min{topLeft.x + glyph.min.x, topLeft.y - glyph.max.y};
        const glm::vec2 max{topLeft.x + glyph.max.x, topLeft.y - glyph.min.y};
        AddQuad(min, max, color, UiShape::Glyph, {glyph.uvMin.x, glyph.uvMax.y},
                {glyph.uvMax.x, glyph.uvMin.y});
    });
}

void UiRenderer::DrawToggle(const Toggle& toggle) {
    const RectTransform* rect = toggle.gameObject().GetComponent<RectTransform>();
    if (!rect) return;
    const float alpha = CanvasGroup::AlphaAt(toggle);
    if (alpha <= 0) return;
    // A switch in the right end of the rectangle: a track and a knob on the side of the state.
    const ScreenRect area = rect->screenRect();
    // The track is twice as wide as high, so capping the height at half the width keeps it no
    // wider than the rectangle. An area of 200 x 50 from the origin gives height 30 and a track
    // from (134, 10) to (194, 40).
    const float height = std::min(area.size().y * 0.6f, area.size().x * 0.5f);
    const glm::vec2 max{area.max.x - height * 0.2f, area.center().y + height * 0.5f};
    const glm::vec2 min{max.x - height * 2.0f, max.y - height};
    const Color track = toggle.isOn() ? Color(0.35f, 0.8f, 0.35f, alpha) : Color(0.5f, 0.5f, 0.5f, alpha);
    Quad(min, max, track, UiShape::RoundedPanel);
    // The knob's centre sits half a height in from the track's end: in that example x = 179 when
    // on and 149 when off. Its radius of 0.42 heights leaves a rim of track around it.
    const glm::vec2 knob = toggle.isOn() ? glm::vec2(max.x - height * 0.5f, area.center().y)
                                         : glm::vec2(min.x + height * 0.5f, area.center().y);
    Quad(knob - height * 0.42f, knob + height * 0.42f, Color(1, 1, 1, alpha), UiShape::Circle);
}

void UiRenderer::DrawSlider(const Slider& slider) {
    const RectTransform* rect = slider.gameObject().GetComponent<RectTransform>();
    if (!rect) return;
    const float alpha = CanvasGroup::AlphaAt(slider);
    if (alpha <= 0) return;
    const ScreenRect area = rect->screenRect();
    const float thickness = std::max(area.size().y * 0.25f, 4.0f);
    const float y = area.center().y;
    // An area from x = 100 to 300 at 0.25 fills up to 150. At 0 the fill has no width and AddQuad
    // drops it, while the knob is still drawn.
    const float fillTo = area.min.x + area.size().x * slider.normalizedValue();
    Quad({area.min.x, y - thickness * 0.5f}, {area.max.x, y + thickness * 0.5f},
         Color(0.3f, 0.3f, 0.3f, alpha), UiShape::RoundedPanel);
    Quad({area.min.x, y - thickness * 0.5f}, {fillTo, y + thickness * 0.5f}, Color(0.95f, 0.75f, 0.2f, alpha),
         UiShape::RoundedPanel);
    const float knob = thickness * 1.6f;
    Quad({fillTo - knob * 0.5f, y - knob * 0.5f}, {fillTo + knob * 0.5f, y + knob * 0.5f},
         Color(1, 1, 1, alpha), UiShape::Circle);
}

// Takes screen units. DrawText calls AddQuad directly because its glyphs are already laid out in
// framebuffer pixels, and scaling them again would misplace them.
void UiRenderer::Quad(glm::vec2 min, glm::vec2 max, Color color, UiShape shape) {
    AddQuad(min * scale_, max * scale_, color, shape);
}

void UiRenderer::AddQuad(glm::vec2 min, glm::vec2 max, Color color, UiShape shape, glm::vec2 uvAt00,
                         glm::vec2 uvAt11) {
    if (max.x <= min.x || max.y <= min.y) return;
    // The index buffer covers kQuadsPerCall quads and no more, so a full batch is drawn before the
    // next quad is added. Corners are added four at a time, so the size meets the limit exactly.
    if (vertices_.size() == kQuadsPerCall * 4) Flush();
    const glm::vec2 size = max - min;
    for (int corner = 0; corner < 4; ++corner) {
        // Bit 0 is x and bit 1 is y, so corners 0 to 3 are (0,0), (1,0), (0,1) and (1,1), the
        // order the indices from Init expect.
        const glm::vec2 local(float(corner & 1), float(corner >> 1));
        vertices_.push_back(
            {glm::mix(min, max, local), local, size, glm::mix(uvAt00, uvAt11, local), color, float(shape)});
    }
    ++quads_;
}

// Relies on the program, atlas and vertex array Draw has bound. Each batch is uploaded to the
// buffer's start, so the indices can begin at 0 every time.
void UiRenderer::Flush() {
    if (vertices_.empty()) return;
    vertexBuffer_.Upload(vertices_.data(), vertices_.size() * sizeof(Vertex));
    // Six indices for every four vertices: 12 vertices are 3 quads and 18 indices.
    glDrawElements(GL_TRIANGLES, GLsizei(vertices_.size() / 4 * 6), GL_UNSIGNED_SHORT, nullptr);
    ++drawCalls_;
    vertices_.clear();
}

}  // namespace engine::gl

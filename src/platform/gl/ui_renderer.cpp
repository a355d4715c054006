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

// A quad made from the vertex number alone: no vertex buffer.
constexpr const char* kVertexShader = R"(#version 330 core
uniform vec4 rect;      // min xy, max xy in framebuffer pixels from the bottom left
uniform vec2 viewport;  // framebuffer pixels
out vec2 local;         // 0..1 over the quad, y up
void main() {
    vec2 corner = vec2(float(gl_VertexID & 1), float((gl_VertexID >> 1) & 1));
    local = corner;
    vec2 pixel = mix(rect.xy, rect.zw, corner);
    gl_Position = vec4(pixel / viewport * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Shapes as signed distances in pixels, so edges are smooth at every size.
constexpr const char* kFragmentShader = R"(#version 330 core
in vec2 local;
uniform vec4 rect;
uniform vec4 color;
uniform int shape;
uniform sampler2D image;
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
    vec2 size = rect.zw - rect.xy;
    vec2 p = (local - 0.5) * size;
    float distance = -1.0;
    if (shape == 1) distance = roundedBox(p, size * 0.5, min(min(size.x, size.y) * 0.25, 40.0));
    else if (shape == 2) distance = length(p) - min(size.x, size.y) * 0.5;
    else if (shape == 3) distance = star(p, min(size.x, size.y) * 0.5);
    float coverage = shape == 0 || shape == 4 ? 1.0 : clamp(0.5 - distance, 0.0, 1.0);
    vec4 texel = shape == 4 ? texture(image, vec2(local.x, 1.0 - local.y)) : vec4(1.0);
    fragment = vec4(color.rgb * texel.rgb, color.w * texel.a * coverage);
}
)";

bool Contains(std::string_view name, std::string_view word) {
    return name.find(word) != std::string_view::npos;
}

}  // namespace

UiRenderer::~UiRenderer() {
    if (vertexArray_) glDeleteVertexArrays(1, &vertexArray_);
}

bool UiRenderer::Init(std::string& error) {
    if (!program_.Build(kVertexShader, kFragmentShader, error)) return false;
    if (!texts_.Init(error)) return false;
    glGenVertexArrays(1, &vertexArray_);
    rectAt_ = program_.Uniform("rect");
    colorAt_ = program_.Uniform("color");
    shapeAt_ = program_.Uniform("shape");
    viewportAt_ = program_.Uniform("viewport");
    return true;
}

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
    quads_ = 0;
    framebuffer_ = framebuffer;
    const glm::vec2 screen = world.input().screenSize;
    scale_ = screen.x > 0 && screen.y > 0 ? glm::vec2(framebuffer) / screen : glm::vec2(1);
    canvases_.clear();
    world.FindObjectsOfType(canvases_);
    // A canvas inside another is drawn with its parent's tree.
    std::erase_if(canvases_, [](Canvas* canvas) {
        const Transform* parent = canvas->transform().parent();
        return parent && parent->gameObject().GetComponentInParent<Canvas>();
    });
    // Lower orders first, equal ones in scene order; an insertion sort needs no buffer and there are few.
    for (std::size_t i = 1; i < canvases_.size(); ++i)
        for (std::size_t j = i; j > 0 && canvases_[j - 1]->sortingOrder > canvases_[j]->sortingOrder; --j)
            std::swap(canvases_[j - 1], canvases_[j]);

    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    program_.Use();
    glUniform2f(viewportAt_, float(framebuffer.x), float(framebuffer.y));
    glActiveTexture(GL_TEXTURE0);
    glUniform1i(program_.Uniform("image"), 0);
    glBindVertexArray(vertexArray_);
    for (const Canvas* canvas : canvases_)
        if (canvas->isActiveAndEnabled()) DrawTree(canvas->gameObject());
    glBindVertexArray(0);
    texts_.EndFrame();
}

void UiRenderer::DrawTree(const GameObject& object) {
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
    const ScreenRect area = rect->screenRect();
    // Rendered at the framebuffer's size of the font, so letters stay sharp in any window.
    const int pixelSize = std::max(1, int(std::lround(float(text.fontSize) * scale_.y)));
    const TextImage& image = texts_.Get(text.text, pixelSize);
    if (!image.texture) return;
    const glm::vec2 size = glm::vec2(image.width, image.height) / scale_;
    const glm::vec2 center = area.center();
    Quad(center - size * 0.5f, center + size * 0.5f, color, UiShape::Texture, image.texture);
}

void UiRenderer::DrawToggle(const Toggle& toggle) {
    const RectTransform* rect = toggle.gameObject().GetComponent<RectTransform>();
    if (!rect) return;
    const float alpha = CanvasGroup::AlphaAt(toggle);
    if (alpha <= 0) return;
    // A switch in the right end of the rectangle: a track and a knob on the side of the state.
    const ScreenRect area = rect->screenRect();
    const float height = std::min(area.size().y * 0.6f, area.size().x * 0.5f);
    const glm::vec2 max{area.max.x - height * 0.2f, area.center().y + height * 0.5f};
    const glm::vec2 min{max.x - height * 2.0f, max.y - height};
    const Color track = toggle.isOn() ? Color(0.35f, 0.8f, 0.35f, alpha) : Color(0.5f, 0.5f, 0.5f, alpha);
    Quad(min, max, track, UiShape::RoundedPanel);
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
    const float fillTo = area.min.x + area.size().x * slider.normalizedValue();
    Quad({area.min.x, y - thickness * 0.5f}, {area.max.x, y + thickness * 0.5f},
         Color(0.3f, 0.3f, 0.3f, alpha), UiShape::RoundedPanel);
    Quad({area.min.x, y - thickness * 0.5f}, {fillTo, y + thickness * 0.5f}, Color(0.95f, 0.75f, 0.2f, alpha),
         UiShape::RoundedPanel);
    const float knob = thickness * 1.6f;
    Quad({fillTo - knob * 0.5f, y - knob * 0.5f}, {fillTo + knob * 0.5f, y + knob * 0.5f},
         Color(1, 1, 1, alpha), UiShape::Circle);
}

void UiRenderer::Quad(glm::vec2 min, glm::vec2 max, Color color, UiShape shape, GLuint texture) {
    const glm::vec2 a = min * scale_, b = max * scale_;
    if (b.x <= a.x || b.y <= a.y) return;
    if (shape == UiShape::Texture) glBindTexture(GL_TEXTURE_2D, texture);
    glUniform4f(rectAt_, a.x, a.y, b.x, b.y);
    glUniform4f(colorAt_, color.x, color.y, color.z, color.w);
    glUniform1i(shapeAt_, int(shape));
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    ++quads_;
}

}  // namespace engine::gl

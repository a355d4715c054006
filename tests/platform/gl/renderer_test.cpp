// The renderer on small scenes built in code, drawn offscreen: a box lands on
// the pixel the camera projects it to (left stays left), what lies outside the
// frustum is not drawn, a sliced piece shows its cap material on its cap
// submesh, and the user interface follows canvas order and hierarchy order.

#include <gtest/gtest.h>

#include <memory>

#include "common/pixel_colors.h"
#include "platform/gl/camera_view.h"
#include "platform/gl/screenshot.h"
#include "platform/gl/world_renderer.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_kit.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_effect.h"
#include "platform/render/trail_renderer.h"
#include "platform/scene/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/window/window.h"

namespace {

using engine::testing::CountPixels;
using engine::testing::Near;

// Judges small offscreen scenes by the pixels read back and by the renderer's own counters. The
// fixture opens a window, binds a WorldRenderer to its World and adds the main camera; a test then
// adds objects, and Draw steps the world, renders and reads the framebuffer into one shared
// buffer. Because Draw returns a reference to that buffer, a later Draw replaces what an earlier
// one showed. Input and canvases measure in a 1080 by 1920 screen, so positions are scaled to the
// framebuffer before a pixel is sampled.
constexpr glm::ivec2 kSize{270, 480};  // a quarter of the reference screen

struct SmallScene : ::testing::Test {
    std::unique_ptr<engine::Window> window;
    engine::World world;
    std::unique_ptr<engine::gl::WorldRenderer> renderer;
    engine::gl::Pixels pixels;

    // The window comes first because the renderer's Init needs its GL context. A fatal failure
    // here keeps the test body from running, so tests use window and renderer without checking
    // them.
    void SetUp() override {
        engine::WindowSettings settings;
        settings.offscreen = true;
        settings.width = kSize.x;
        settings.height = kSize.y;
        std::string error;
        window = engine::Window::Open(settings, error);
        ASSERT_TRUE(window) << error;  // no GL context: the test fails, it does not skip
        renderer = std::make_unique<engine::gl::WorldRenderer>(world);
        ASSERT_TRUE(renderer->Init(error)) << error;
        // Takes the size the window reports, not the one asked for, so drawing, reading back and
        // PixelOf agree.
        renderer->framebuffer = window->framebufferSize();
        // Stays at the reference size whatever the framebuffer is: at 270 pixels wide the scale is
        // 270 / 1080 = 0.25, and screen point (540, 960) is pixel (135, 240).
        world.input().screenSize = {1080, 1920};
        auto& camera = world.CreateObject("Main Camera");
        // PixelOf reaches this camera through Camera::main(). It is left at its starting pose,
        // looking along positive Z, which is why visible boxes have a positive z.
        camera.tag = "MainCamera";
        camera.AddComponent<engine::Camera>();
    }
    // Lets go of the renderer while the window with its GL context and the world it was built on
    // still exist. After a failed SetUp the pointer may be null, and reset accepts that.
    void TearDown() override { renderer.reset(); }

    // Gives each box a mesh and a material of its own, so a test may edit one box's submeshes
    // without changing another. The local renderer hides the fixture's member of the same name.
    engine::MeshRenderer& AddBox(glm::vec3 position, glm::vec3 size, glm::vec3 color) {
        auto& box = world.CreateObject("Box");
        box.transform().SetPosition(position);
        box.AddComponent<engine::MeshFilter>(std::make_shared<engine::Mesh>(engine::MakeBox(size)));
        auto& renderer = box.AddComponent<engine::MeshRenderer>();
        renderer.SetSharedMaterial(std::make_shared<engine::Material>("Box", glm::vec4(color, 1)));
        return renderer;
    }
    // Both anchors sit on the parent's (0, 0) corner, so the center is measured from that corner
    // and sizeDelta is the image's full size, both in canvas units.
    engine::Image& AddImage(engine::Transform& parent, glm::vec2 center, glm::vec2 size, glm::vec3 color) {
        auto& object = world.CreateObject("Image", &parent);
        auto& rect = object.AddComponent<engine::RectTransform>();
        rect.anchorMin = rect.anchorMax = glm::vec2(0);
        rect.anchoredPosition = center;
        rect.sizeDelta = size;
        auto& image = object.AddComponent<engine::Image>();
        image.color = glm::vec4(color, 1);
        return image;
    }
    // Steps before rendering, so changes a test made since the last call and the components' own
    // updates are in the picture.
    const engine::gl::Pixels& Draw() {
        world.Step();
        renderer->Render();
        engine::gl::ReadPixels(renderer->framebuffer, pixels);
        return pixels;
    }
    // Scales from screen units to framebuffer pixels; the conversion to integers drops the
    // fraction.
    glm::ivec2 PixelOf(glm::vec3 worldPoint) {
        const glm::vec3 screen = engine::Camera::main()->WorldToScreenPoint(worldPoint);
        return glm::ivec2(glm::vec2(screen) * glm::vec2(renderer->framebuffer) / world.input().screenSize);
    }
};

TEST_F(SmallScene, ABoxLandsWhereTheCameraProjectsIt) {
    // Off centre on both axes, so a mirrored or flipped projection misses it.
    const glm::vec3 at{1.5f, 1.0f, 8.0f};
    AddBox(at, glm::vec3(0.6f), {0.9f, 0.1f, 0.1f});
    const engine::gl::Pixels& frame = Draw();
    const glm::ivec2 pixel = PixelOf(at);
    // The point must lie past the middle on both axes: at the exact centre the mirrored pixel
    // below would be the same pixel.
    EXPECT_GT(pixel.x, kSize.x / 2);
    EXPECT_GT(pixel.y, kSize.y / 2);
    const glm::u8vec4 hit = frame.At(pixel.x, pixel.y);
    // Compares channels instead of an exact colour, so shading that only dims the box does not
    // matter.
    EXPECT_GT(hit.x, 2 * std::max(hit.y, hit.z)) << "the box's red at its projected centre";
    const glm::ivec2 mirrored{kSize.x - pixel.x, kSize.y - pixel.y};
    const glm::u8vec4 miss = frame.At(mirrored.x, mirrored.y);
    EXPECT_LT(miss.x, 2 * std::max(miss.y, miss.z)) << "nothing red where a mirrored projection would put it";
}

TEST_F(SmallScene, WhatLiesOutsideTheFrustumIsNotDrawn) {
    struct Placement {
        glm::vec3 position;
        bool drawn;
    };
    // One box ahead of the camera, then one behind it, one far to the side and one too far away.
    for (auto [position, drawn] : {Placement{{0, 0, 5}, true}, Placement{{0, 0, -5}, false},
                                   Placement{{40, 0, 5}, false}, Placement{{0, 0, 2000}, false}}) {
        auto& box = AddBox(position, glm::vec3(1), {0.2f, 0.6f, 0.9f});
        Draw();
        EXPECT_EQ(renderer->sceneStats().drawn, drawn ? 1 : 0) << position.x << "," << position.z;
        EXPECT_EQ(renderer->sceneStats().culled, drawn ? 0 : 1) << position.x << "," << position.z;
        // An inactive box counts neither as drawn nor as culled, so the next round's numbers speak
        // of its own box alone.
        box.gameObject().SetActive(false);
    }
}

TEST_F(SmallScene, EachSubmeshShowsItsOwnMaterial) {
    // A piece of a cut: the body's material on its skin, the cap material on the cap submesh.
    auto& renderer = AddBox({0, 0, 6}, glm::vec3(2.0f), {0.3f, 0.3f, 0.9f});
    // This edits the mesh in place through the shared pointer, so it has to happen before Draw.
    engine::Mesh& mesh = *renderer.gameObject().GetComponent<engine::MeshFilter>()->mesh();
    std::vector<std::uint32_t> cap;  // the face looking at the camera (normal -Z)
    std::vector<std::uint32_t> skin;
    for (std::size_t t = 0; t + 2 < mesh.submeshes[0].size(); t += 3) {
        // The first corner's normal decides for the whole triangle, which holds because a box's
        // faces are flat and do not share normals.
        const bool facesCamera = mesh.normals[mesh.submeshes[0][t]].z < -0.5f;
        for (int k = 0; k < 3; ++k)
            (facesCamera ? cap : skin).push_back(mesh.submeshes[0][t + std::size_t(k)]);
    }
    ASSERT_FALSE(cap.empty());
    // The cap becomes submesh 1, and the material pushed next lands behind the box's own, at the
    // same index.
    mesh.submeshes = {skin, cap};
    renderer.sharedMaterials.push_back(
        std::make_shared<engine::Material>("Cap", glm::vec4(0.9f, 0.1f, 0.1f, 1)));
    const engine::gl::Pixels& frame = Draw();
    // The box is centred at z 6 and is 2 deep, so its near face lies at 6 - 1 = 5.
    const glm::ivec2 center = PixelOf({0, 0, 5});
    const glm::u8vec4 pixel = frame.At(center.x, center.y);
    EXPECT_GT(pixel.x, 2 * std::max(pixel.y, pixel.z)) << "cap red, not the skin's blue";
}

TEST_F(SmallScene, EffectsShowWhilePlayingAndTrailsWhileTheyHavePoints) {
    auto& sparks = world.CreateObject("Sparks");
    sparks.transform().SetPosition({0, 0, 4});
    auto& effect = sparks.AddComponent<engine::ParticleEffect>();
    effect.shapeRadius = 0.5f;
    effect.loop = true;
    Draw();
    EXPECT_EQ(renderer->sceneStats().drawn, 1) << "a playing effect";
    // Counts pixels strong in both red and green; the background has none, as the zero after Clear
    // shows.
    const auto bright = [&](const engine::gl::Pixels& frame) {
        return CountPixels(frame, {0, 0}, {frame.width, frame.height},
                           [](glm::u8vec4 p) { return p.x > 150 && p.y > 150; });
    };
    EXPECT_GT(bright(pixels), 0) << "its specks";
    // Stopped and emptied both, so neither new specks nor those already in flight are left.
    effect.Stop();
    effect.Clear();
    EXPECT_EQ(bright(Draw()), 0);
    EXPECT_EQ(renderer->sceneStats().drawn, 0) << "a stopped, cleared effect";

    auto& blade = world.CreateObject("Blade");
    auto& trail = blade.AddComponent<engine::TrailRenderer>();
    trail.SetSharedMaterial(std::make_shared<engine::Material>("Trail", glm::vec4(1, 1, 0.2f, 1)));
    // A trail gets its points from movement: the blade goes from x -1 to 0.8 in steps of 0.2, with
    // a world step in each Draw.
    for (int frame = 0; frame < 10; ++frame) {
        blade.transform().SetPosition({-1.0f + 0.2f * float(frame), 0, 4});
        Draw();
    }
    EXPECT_GE(trail.positionCount(), 2u);
    // The emptied effect is still in the world, so a count of 1 is the trail alone.
    EXPECT_EQ(renderer->sceneStats().drawn, 1) << "a trail with points";
    EXPECT_GT(bright(pixels), 0) << "its ribbon";
    trail.Clear();
    Draw();
    EXPECT_EQ(renderer->sceneStats().drawn, 0) << "a trail without points";
}

TEST_F(SmallScene, LaterCanvasesAndLaterSiblingsLieOnTop) {
    auto& back = world.CreateObject("Back");
    back.AddComponent<engine::Canvas>().sortingOrder = 1;
    auto& front = world.CreateObject("Front");
    front.AddComponent<engine::Canvas>().sortingOrder = 0;
    const glm::vec3 red{1, 0, 0}, green{0, 1, 0}, blue{0, 0, 1};
    // Created first but sorted above: the canvas of order 1 covers the one of order 0.
    AddImage(front.transform(), {540, 960}, {400, 400}, red);
    // In x, red spans 340 to 740, green 440 to 640 and blue 540 to 740. The samples below
    // therefore hit red alone, green over red, blue over green, and blue over red.
    AddImage(back.transform(), {540, 960}, {200, 200}, green);
    AddImage(back.transform(), {640, 960}, {200, 200},
             blue);  // a later sibling over the green one's right half
    const engine::gl::Pixels& frame = Draw();
    const glm::vec2 scale = glm::vec2(renderer->framebuffer) / glm::vec2(1080, 1920);
    auto at = [&](glm::vec2 screen) { return frame.At(int(screen.x * scale.x), int(screen.y * scale.y)); };
    EXPECT_TRUE(Near(at({400, 960}), red, 2));
    EXPECT_TRUE(Near(at({480, 960}), green, 2));
    EXPECT_TRUE(Near(at({600, 960}), blue, 2));
    EXPECT_TRUE(Near(at({720, 960}), blue, 2));
    const int redPixels = CountPixels(frame, {0, 0}, {frame.width, frame.height},
                                      [&](glm::u8vec4 p) { return Near(p, red, 2); });
    // Uncovered, red would fill 160000 / 16 = 10000 pixels; green and blue together hide 300 by
    // 200 units, leaving about 6250.
    EXPECT_LT(redPixels, int(400 * 400 * scale.x * scale.y)) << "covered in part";
}

TEST_F(SmallScene, TheWholeInterfaceIsOneDrawCallAndItsLabelsShowTheirLetters) {
    auto& canvas = world.CreateObject("Canvas");
    canvas.AddComponent<engine::Canvas>();
    for (int i = 0; i < 40; ++i)
        AddImage(canvas.transform(), {100.0f + 20.0f * float(i), 300}, {16, 16}, {0.2f, 0.2f, 0.8f});
    auto& panel = AddImage(canvas.transform(), {540, 1200}, {1000, 400}, {0.1f, 0.1f, 0.1f});
    auto& label = panel.gameObject().AddComponent<engine::Text>("MMMM");
    label.fontSize = 200;
    label.color = glm::vec4(1, 1, 0, 1);
    const auto yellow = [](const engine::gl::Pixels& frame) {
        return CountPixels(frame, {0, 0}, {frame.width, frame.height},
                           [](glm::u8vec4 p) { return p.x > 200 && p.y > 200 && p.z < 80; });
    };
    const int wide = yellow(Draw());
    EXPECT_EQ(renderer->uiDrawCalls(), 1) << "images and letters from one buffer";
    // Forty small images and the panel make 41 quads, and each letter adds one.
    EXPECT_EQ(renderer->uiQuads(), 41 + 4);
    EXPECT_GT(wide, 0) << "the letters' ink";
    // The label changes every frame, as a counter does: what shows follows its text.
    label.SetText("I");
    const int narrow = yellow(Draw());
    EXPECT_GT(narrow, 0);
    EXPECT_LT(narrow * 4, wide);
    EXPECT_EQ(renderer->uiQuads(), 41 + 1);
}

}  // namespace

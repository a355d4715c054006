// Real levels drawn offscreen, checked by what the picture shows: the sky (or
// the fog) above the horizon, an enemy's material where the camera projects
// it, the cap colour where a cut crossed a body, the start button and its
// label, and nothing of a screen whose canvas group is at alpha 0.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/game_view.h"
#include "app/play_session.h"
#include "common/game_in_window.h"
#include "common/pixel_colors.h"
#include "enemies/sliceable_head_parent.h"
#include "enemies/sliceable_ragdoll.h"
#include "enemies/striking_enemy.h"
#include "platform/gl/scene_renderer.h"
#include "platform/log/log.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_settings.h"
#include "platform/render/renderer.h"
#include "platform/slicer/slicer_system.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "ui/start_button.h"

namespace {

using engine::testing::CountPixels;
using engine::testing::HueDistance;
using engine::testing::HueOf;
using engine::testing::Near;
using engine::testing::Rgb;

struct RenderedLevel : ::testing::Test, engine::testing::GameInWindow {
    void SetUp() override {
        engine::WindowSettings window;
        window.offscreen = true;
        ASSERT_NO_FATAL_FAILURE(Open(window));
        ASSERT_TRUE(session->WaitForLevel());
    }
    void TearDown() override {
        view.reset();
        session.reset();
        engine::Log::SetStderrEnabled(true);
    }

    engine::World& world() { return session->world(); }
    const engine::gl::Pixels& Frame() {
        session->Step();
        return view->ReadBack();
    }
    /// Framebuffer pixel of a game screen point.
    glm::ivec2 ToPixel(glm::vec2 screen) {
        return glm::ivec2(screen * glm::vec2(view->renderer().framebuffer) / world().input().screenSize);
    }
    glm::ivec2 Project(glm::vec3 worldPoint) {
        return ToPixel(glm::vec2(engine::Camera::main()->WorldToScreenPoint(worldPoint)));
    }
    engine::Renderer* BodyOf(game::StrikingEnemy& enemy) {
        engine::Transform* body = enemy.transform().Find("Character/Body");
        return body ? body->gameObject().GetComponent<engine::Renderer>() : nullptr;
    }
    /// The chest of an enemy's body: solid under every pose the level starts with.
    glm::vec3 ChestOf(engine::Renderer& body) {
        const engine::Bounds box = body.bounds();
        return box.min + box.Size() * glm::vec3(0.5f, 0.7f, 0.5f);
    }
    engine::ScreenRect StartButtonRect() {
        auto* button = world().FindObjectOfType<game::StartButton>();
        return button ? button->gameObject().GetComponent<engine::RectTransform>()->screenRect()
                      : engine::ScreenRect{};
    }
};

TEST_F(RenderedLevel, TopRowsShowTheSkyOrTheFog) {
    auto& settings = *world().GetSystem<engine::RenderSettings>();
    struct SkyCase {
        bool fog;
        glm::vec3 fogColor;
    };
    for (auto [fog, fogColor] : {SkyCase{false, {}}, SkyCase{true, {0.8f, 0.3f, 0.6f}}}) {
        settings.fog = fog;
        settings.fogColor = glm::vec4(fogColor, 1);
        const glm::vec3 sky = glm::vec3(engine::gl::SceneLook::From(&settings).sky);
        const engine::gl::Pixels& pixels = Frame();
        const int rows = 8;
        const int sky_pixels = CountPixels(pixels, {0, pixels.height - rows}, {pixels.width, pixels.height},
                                           [&](glm::u8vec4 p) { return Near(p, sky, 2); });
        EXPECT_EQ(sky_pixels, pixels.width * rows) << (fog ? "fog" : "no fog");
        if (fog) {
            EXPECT_TRUE(Near(pixels.At(pixels.width / 2, pixels.height - 1), fogColor, 2));
        }
    }
}

TEST_F(RenderedLevel, AnEnemysProjectedCentreShowsItsMaterialsHue) {
    std::vector<game::StrikingEnemy*> enemies;
    world().FindObjectsOfType(enemies);
    ASSERT_FALSE(enemies.empty());
    // Recolouring proves the pixel is the enemy's and not a background of a like hue.
    struct HueCase {
        const char* name;
        glm::vec3 color;
    };
    const HueCase cases[] = {{"as shipped", {}}, {"red", {0.9f, 0.1f, 0.1f}}, {"green", {0.1f, 0.8f, 0.2f}}};
    for (const HueCase& recolour : cases) {
        std::vector<std::pair<engine::Renderer*, glm::vec3>> bodies;  // with the colour each should show
        for (game::StrikingEnemy* enemy : enemies) {
            engine::Renderer* body = BodyOf(*enemy);
            if (!body) continue;
            if (recolour.color != glm::vec3(0)) body->material()->color = glm::vec4(recolour.color, 1);
            bodies.emplace_back(body, glm::vec3(body->material()->color));
        }
        const engine::gl::Pixels& pixels = Frame();
        const engine::ScreenRect button = StartButtonRect();
        int checked = 0;
        for (auto [body, color] : bodies) {
            const glm::vec3 onScreen = engine::Camera::main()->WorldToScreenPoint(ChestOf(*body));
            if (onScreen.z <= 0 || button.Contains(glm::vec2(onScreen))) continue;
            const glm::ivec2 at = ToPixel(glm::vec2(onScreen));
            if (at.x < 0 || at.y < 0 || at.x >= pixels.width || at.y >= pixels.height) continue;
            const glm::u8vec4 pixel = pixels.At(at.x, at.y);
            EXPECT_LT(HueDistance(HueOf(Rgb(pixel)).hue, HueOf(color).hue), 20.0f)
                << recolour.name << ": pixel " << int(pixel.x) << "," << int(pixel.y) << "," << int(pixel.z)
                << " at " << at.x << "," << at.y;
            ++checked;
        }
        EXPECT_GT(checked, 0) << recolour.name << ": no enemy in view";
    }
}

TEST_F(RenderedLevel, AfterACutTheCapColourShowsWhereThePlaneCrossedTheBody) {
    // A cap colour nothing else in the level has.
    const glm::vec3 cap{0.0f, 1.0f, 1.0f};
    auto capMaterial = std::make_shared<engine::Material>("TestCap", glm::vec4(cap, 1));
    std::vector<game::SliceableRagdoll*> sliceables;
    world().FindObjectsOfType(sliceables, true);
    ASSERT_FALSE(sliceables.empty());
    for (auto* sliceable : sliceables) sliceable->cutFaceMaterial = capMaterial;
    // The picture is of a body's cap: heads take no strokes here, so the player
    // swings at the chest and the first cut is through a body.
    std::vector<game::SliceableHeadParent*> heads;
    world().FindObjectsOfType(heads, true);
    for (auto* head : heads) head->alreadySliced = true;
    const auto isCap = [&](glm::u8vec4 p) {
        const auto hs = HueOf(Rgb(p));
        return hs.saturation > 0.5f && HueDistance(hs.hue, 180.0f) < 20.0f;
    };

    auto& slicer = *world().GetSystem<engine::SlicerSystem>();
    const engine::gl::Pixels* pixels = &Frame();
    ASSERT_EQ(CountPixels(*pixels, {0, 0}, {pixels->width, pixels->height}, isCap), 0);
    for (int frame = 0; frame < 60 * 40 && slicer.cutsMade() == 0; ++frame) pixels = &Frame();
    ASSERT_GT(slicer.cutsMade(), 0u) << "the autoplay player made no cut in 40 s";
    // The pieces touch along the cap at first. Set apart along the plane, as
    // their release does, they show it around the point of the plane nearest
    // the body's centre, and nowhere else.
    const auto& asked = slicer.lastAsked();
    const glm::vec3 onPlane =
        asked.targetPosition - asked.plane.normal * asked.plane.SignedDistance(asked.targetPosition);
    std::vector<game::SliceableRagdoll*> pieces;
    world().FindObjectsOfType(pieces);
    int parted = 0;
    for (auto* piece : pieces) {
        // The cut's two copies stand where the whole stood.
        if (glm::distance(piece->transform().position(), asked.targetPosition) > 1e-3f) continue;
        const auto* skin = piece->GetComponent<engine::Renderer>();
        const float side = skin && asked.plane.SignedDistance(skin->bounds().Center()) < 0 ? -1.0f : 1.0f;
        piece->transform().SetPosition(piece->transform().position() + 0.3f * side * asked.plane.normal);
        ++parted;
    }
    ASSERT_EQ(parted, 2);
    pixels = &Frame();
    const glm::ivec2 box{80, 80};
    const glm::ivec2 at = Project(onPlane);
    const int near = CountPixels(*pixels, at - box, at + box, isCap);
    EXPECT_GT(near, 20) << "around " << at.x << "," << at.y;
    EXPECT_LT(CountPixels(*pixels, {0, 0}, {pixels->width, pixels->height}, isCap) - near, near)
        << "most of the cap lies where the plane crossed";
}

TEST_F(RenderedLevel, TheStartButtonShowsItsColourAndItsLabelHoldsText) {
    auto* button = world().FindObjectOfType<game::StartButton>();
    ASSERT_NE(button, nullptr);
    auto* image = button->gameObject().GetComponent<engine::Image>();
    auto* label = button->gameObject().GetComponentInChildren<engine::Text>();
    ASSERT_TRUE(image && label);
    const engine::gl::Pixels& pixels = Frame();  // the level's first frame, before anyone taps

    const engine::ScreenRect rect = image->rectTransform()->screenRect();
    const glm::ivec2 min = ToPixel(rect.min), max = ToPixel(rect.max);
    const glm::vec3 color(image->color);
    // A margin a tenth of the height deep holds no letters.
    const int margin = (max.y - min.y) / 10;
    EXPECT_EQ(
        CountPixels(pixels, min, {max.x, min.y + margin}, [&](glm::u8vec4 p) { return Near(p, color, 2); }),
        (max.x - min.x) * margin);

    const engine::ScreenRect textRect = label->rectTransform()->screenRect();
    const glm::vec3 ink(label->color);
    const int inked = CountPixels(pixels, ToPixel(textRect.min), ToPixel(textRect.max),
                                  [&](glm::u8vec4 p) { return Near(p, ink, 40); });
    EXPECT_GT(inked, 300) << "the label's letters";
    EXPECT_EQ(
        CountPixels(pixels, {0, 0}, {pixels.width, min.y}, [&](glm::u8vec4 p) { return Near(p, color, 2); }),
        0)
        << "the button's colour stays inside its rectangle";
}

TEST_F(RenderedLevel, ACanvasGroupAtAlphaZeroShowsNothing) {
    auto* button = world().FindObjectOfType<game::StartButton>();
    ASSERT_NE(button, nullptr);
    auto& group = button->gameObject().AddComponent<engine::CanvasGroup>();
    const glm::vec3 color(button->gameObject().GetComponent<engine::Image>()->color);
    const engine::ScreenRect rect = button->gameObject().GetComponent<engine::RectTransform>()->screenRect();
    struct AlphaCase {
        float alpha;
        bool shows;
    };
    for (auto [alpha, shows] : {AlphaCase{1, true}, AlphaCase{0, false}}) {
        group.alpha = alpha;
        world().Step();  // no look by the player: nobody taps the button away
        const engine::gl::Pixels& pixels = view->ReadBack();
        const glm::ivec2 min = ToPixel(rect.min), max = ToPixel(rect.max);
        const glm::u8vec4 corner = pixels.At(min.x + 4, min.y + 4);
        const int white =
            CountPixels(pixels, min, max, [](glm::u8vec4 p) { return p.x > 230 && p.y > 230 && p.z > 230; });
        if (alpha == 1) {
            EXPECT_TRUE(Near(corner, color, 2));
        }
        EXPECT_EQ(shows, white > 0) << "alpha " << alpha;
        if (!shows) {
            EXPECT_FALSE(Near(corner, color, 40)) << "alpha " << alpha;
        }
    }
}

}  // namespace

// The event system clicks the top-most widget under the pointer; layout,
// sliders, fills and the pointer-over test behave as screens expect.

#include <gtest/gtest.h>

#include "platform/input/scripted_input.h"
#include "platform/scene/world.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/drag_events.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_event_system.h"

using namespace engine;

namespace {

// A 1000 × 2000 canvas with pointer input from a script.
struct UiFixture : ::testing::Test {
    World world;
    ScriptedInput script;
    UiEventSystem& events = UiEventSystem::Of(world);
    GameObject& canvasObject = world.CreateObject("Canvas");
    // The stretched canvas covers the whole 1000 by 2000 screen, so panel centres and pointer
    // positions below are given in the same pixels.
    UiFixture() {
        canvasObject.AddComponent<Canvas>().screenSize = {1000, 2000};
        canvasObject.AddComponent<RectTransform>().Stretch();
        world.input().SetSource(&script);
    }
    // A widget object: `size` pixels, centred at `center`, under `parent` (or the canvas).
    GameObject& Panel(const char* name, glm::vec2 center, glm::vec2 size, GameObject* parent = nullptr) {
        // Siblings lie on top in the order they are created, so the order of Panel calls in a test
        // decides which one the pointer meets first.
        GameObject& object = world.CreateObject(name, &(parent ? *parent : canvasObject).transform());
        auto& rect = object.AddComponent<RectTransform>();
        rect.sizeDelta = size;
        rect.SetPosition(center);
        // The image is what the pointer hits. A panel whose image is no raycast target is passed
        // through, even when it has a button.
        object.AddComponent<Image>();
        return object;
    }
    void TapAt(glm::vec2 point) {
        // The script works with absolute times on the unscaled clock, so each tap is placed
        // relative to now. The 0.15 s step runs past the whole tap, and the click has been
        // delivered when this returns.
        const double now = world.time().unscaledTime();
        script.Tap(now + 0.01, point, 0.05);
        world.StepSeconds(0.15);
    }
};

}  // namespace

TEST_F(UiFixture, ClickGoesToTheTopMostRaycastTarget) {
    GameObject& below = Panel("Below", {500, 500}, {400, 400});
    int belowClicks = 0, coverClicks = 0;
    Subscription a = below.AddComponent<Button>().onClick.Add([&] { ++belowClicks; });
    GameObject& cover = Panel("Cover", {500, 500}, {200, 200});  // later sibling: drawn on top

    TapAt({500, 500});
    EXPECT_EQ(belowClicks, 0) << "a plain image on top swallows the click";
    // Below spans 300 to 700 and Cover 400 to 600 on both axes, so 350 lies on the first and
    // outside the second.
    TapAt({350, 350});
    EXPECT_EQ(belowClicks, 1) << "outside the cover the button is hit";

    Subscription b = cover.AddComponent<Button>().onClick.Add([&] { ++coverClicks; });
    TapAt({500, 500});
    EXPECT_EQ(coverClicks, 1);
    EXPECT_EQ(belowClicks, 1);

    // Only the image changes here. The cover keeps its button, yet the button no longer gets the
    // click, because the hit is decided by the graphic.
    cover.GetComponent<Image>()->raycastTarget = false;
    TapAt({500, 500});
    EXPECT_EQ(belowClicks, 2) << "a graphic that is no raycast target lets the pointer through";
}

TEST_F(UiFixture, LabelsPassClicksToTheirButtonAndLocksHoldThem) {
    GameObject& buttonObject = Panel("Button", {500, 1000}, {300, 100});
    auto& button = buttonObject.AddComponent<Button>();
    int clicks = 0;
    Subscription first = button.onClick.Add([&] { clicks += 1; });
    // The two listeners give away their order: adding 1 and then multiplying by 10 makes 10, the
    // other way round would make 1.
    Subscription second = button.onClick.Add([&] { clicks *= 10; });  // listeners in order
    GameObject& label = world.CreateObject("Label", &buttonObject.transform());
    label.AddComponent<RectTransform>().Stretch();
    // The label covers the whole button and is made a raycast target, so the tap lands on the text
    // and has to reach the button through its parent.
    label.AddComponent<Text>("Play").raycastTarget = true;

    TapAt({500, 1000});
    EXPECT_EQ(clicks, 10);

    button.interactable = false;
    TapAt({500, 1000});
    // The button is switched on again before the group locks it, so that each of the two locks is
    // tried alone.
    button.interactable = true;
    auto& group = canvasObject.AddComponent<CanvasGroup>();
    group.interactable = false;
    TapAt({500, 1000});
    EXPECT_EQ(clicks, 10) << "not interactable, or locked by a group";
    group.interactable = true;

    // Both locks are open by now, so a tap that changes nothing shows that Clear removed the
    // listeners. Had they stayed, the count would be (10 + 1) * 10 = 110.
    button.onClick.Clear();
    TapAt({500, 1000});
    EXPECT_EQ(clicks, 10);
}

TEST_F(UiFixture, PressAndReleaseOnDifferentWidgetsIsNoClick) {
    int clicks = 0;
    Subscription s = Panel("A", {200, 200}, {100, 100}).AddComponent<Button>().onClick.Add([&] { ++clicks; });
    // The second panel gets a button too, so the release lands on a widget that could itself be
    // clicked.
    Panel("B", {800, 200}, {100, 100}).AddComponent<Button>();
    const double now = world.time().unscaledTime();
    // One pointer goes down on A, is over B by 0.1 s and comes up there at 0.12 s; the step of 0.3
    // s covers the whole gesture.
    script.Press(now + 0.01, {200, 200});
    script.MoveTo(now + 0.1, {800, 200});
    script.Release(now + 0.12);
    world.StepSeconds(0.3);
    EXPECT_EQ(clicks, 0);
}

TEST_F(UiFixture, PointerOverUserInterface) {
    Panel("Hud", {500, 1900}, {1000, 200});
    // Covers y from 0 to 200 but is inactive, so the pointer at y 100 must count as free. The Hud
    // covers 1800 to 2000 and catches the one at 1950.
    Panel("Hidden", {500, 100}, {1000, 200}).SetActive(false);
    GameObject& label = world.CreateObject("Praise", &canvasObject.transform());
    label.AddComponent<RectTransform>().sizeDelta = {1000, 400};
    label.AddComponent<Text>("Perfect");  // labels let swipes through by default

    struct Case {
        glm::vec2 pointer;
        bool over;
    };
    for (auto [pointer, over] : {Case{{500, 1950}, true}, {{500, 1000}, false}, {{500, 100}, false}}) {
        const double now = world.time().unscaledTime();
        // Pressed just after now, so that the single frame that follows already sees the pointer
        // down when the test asks.
        script.Press(now + 0.001, pointer);
        world.StepFrames(1);
        EXPECT_EQ(events.IsPointerOverGameObject(), over) << "pointer at " << pointer.x << "," << pointer.y;
        // The release and two more frames clear the pointer before the next case presses again.
        script.Release(now + 0.02);
        world.StepFrames(2);
    }
    auto& group = canvasObject.AddComponent<CanvasGroup>();
    // The group sits on the canvas, so it also takes out the Hud, which was hit at this same point
    // in the loop above.
    group.blocksRaycasts = false;
    EXPECT_EQ(events.RaycastTop({500, 1950}), nullptr);
}

TEST_F(UiFixture, DragBeginsPastTheThresholdAndEndsOnRelease) {
    GameObject& strip = Panel("Strip", {500, 500}, {1000, 300});
    auto& drag = strip.AddComponent<DragEvents>();
    std::vector<glm::vec2> begins, ends;
    Subscription b = drag.onBeginDrag.Add([&](glm::vec2 p) { begins.push_back(p); });
    Subscription e = drag.onEndDrag.Add([&](glm::vec2 p) { ends.push_back(p); });
    // The drag starts at 0.1 s and takes 0.5 s. The first step stops at 0.2 s, inside the gesture,
    // and the second at 0.8 s, after the release.
    script.Drag(0.1, {500, 500}, {200, 500}, 0.5);
    world.StepSeconds(0.2);
    ASSERT_EQ(begins.size(), 1u);
    EXPECT_TRUE(drag.dragging());
    world.StepSeconds(0.6);
    // This has to be an ASSERT, because ends[0] is read next and would not exist in an empty list.
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_NEAR(ends[0].x, 200, 1);
    EXPECT_FALSE(drag.dragging());
}

TEST_F(UiFixture, RectLayoutAnchorsPivotsAndScale) {
    GameObject& bar = world.CreateObject("Bar", &canvasObject.transform());
    auto& rect = bar.AddComponent<RectTransform>();
    rect.anchorMin = {0, 1};  // top edge, full width
    rect.anchorMax = {1, 1};
    rect.pivot = {0.5f, 1};
    // The anchors are apart on x, so the size there is a difference: 1000 - 100 = 900, from 50 to
    // 950. They meet on y, so 200 is the height itself, hanging down from the pivot at 2000 to
    // 1800.
    rect.sizeDelta = {-100, 200};
    const ScreenRect r = rect.screenRect();
    EXPECT_EQ(r.min, glm::vec2(50, 1800));
    EXPECT_EQ(r.max, glm::vec2(950, 2000));
    bar.transform().SetLocalScale({0.5f, 0.5f, 1});  // about the pivot at the top centre
    // Half of 900 is 450, centred on the pivot at x 500, so the left edge is 275. Half of 200 is
    // 100, below the fixed top at 2000, so the bottom is 1900.
    EXPECT_EQ(rect.screenRect().min, glm::vec2(275, 1900));
    rect.SetPosition({500, 1000});
    EXPECT_EQ(rect.position(), glm::vec2(500, 1000));
}

TEST(Slider, ClampsToItsRange) {
    World world;
    auto& slider = world.CreateObject("Needle").AddComponent<Slider>();
    slider.SetRange(-100, 100);
    std::vector<float> heard;
    Subscription s = slider.onValueChanged.Add([&](float v) { heard.push_back(v); });
    struct Case {
        float set, expect;
    };
    for (auto [set, expect] : {Case{50, 50}, {150, 100}, {-250, -100}, {-100, -100}}) {
        slider.SetValue(set);
        EXPECT_EQ(slider.value(), expect) << "set " << set;
    }
    // Four values are set but three are heard: -250 was already clamped to -100, so setting -100
    // afterwards changes nothing.
    EXPECT_EQ(heard, (std::vector<float>{50, 100, -100})) << "no event when the value stays";
    // The value stood at -100, below the new range, and moves to its lower end.
    slider.SetRange(0, 10);  // narrowing the range clamps the value
    EXPECT_EQ(slider.value(), 0);
    slider.wholeNumbers = true;
    // Whole numbers are rounded, not cut off: 3.6 becomes 4, not 3.
    slider.SetValue(3.6f);
    EXPECT_EQ(slider.value(), 4);
}

TEST(Toggle, ClickFlipsAndTellsListeners) {
    World world;
    auto& toggle = world.CreateObject("Sound").AddComponent<Toggle>();
    std::vector<bool> heard;
    Subscription s = toggle.onValueChanged.Add([&](bool on) { heard.push_back(on); });
    // The toggle starts switched on, so the first click turns it off and the one value heard is
    // false.
    toggle.OnPointerClick();
    toggle.SetIsOn(false);  // unchanged: silent
    toggle.SetIsOnWithoutNotify(true);
    EXPECT_EQ(heard, std::vector<bool>{false});
    EXPECT_TRUE(toggle.isOn());
}

TEST(Image, FillShowsAShareFromEitherSide) {
    World world;
    GameObject& object = world.CreateObject("Bar");
    auto& rect = object.AddComponent<RectTransform>();
    // 200 wide and centred on x 100, the rectangle runs from 0 to 200. A quarter of it therefore
    // ends at 50 when filled from the left and begins at 150 when filled from the right.
    rect.sizeDelta = {200, 20};
    rect.SetPosition({100, 10});
    auto& image = object.AddComponent<Image>();
    image.type = Image::Type::Filled;
    // Fill is a share from 0 to 1, and more than that is cut to 1.
    image.SetFillAmount(1.5f);
    EXPECT_EQ(image.fillAmount(), 1.0f);
    image.SetFillAmount(0.25f);
    EXPECT_EQ(image.Drawn().max.x, 50);
    image.fillOrigin = Image::FillOrigin::Right;
    EXPECT_EQ(image.Drawn().min.x, 150);

    image.type = Image::Type::Simple;
    // A 10 by 10 sprite in a 200 by 20 rectangle is limited by the height, so it is drawn 20 by
    // 20.
    image.sprite = std::make_shared<const Sprite>(Sprite{"Coin", {10, 10}});
    image.preserveAspect = true;
    const auto drawn = image.Drawn();
    EXPECT_EQ(drawn.max - drawn.min, glm::vec2(20, 20)) << "square sprite in a wide rectangle";
}

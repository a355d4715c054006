// The weapon selector: the carousel snaps the button nearest its centre and
// selects it when the finger lifts, a locked weapon is never selected, the
// row selects by tap, and both show only while the level is played.

#include <gtest/gtest.h>

#include <vector>

#include "core/update_manager.h"
#include "hud_world.h"
#include "platform/input/scripted_input.h"
#include "platform/ui/canvas.h"
#include "platform/ui/drag_events.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_event_system.h"
#include "progression/weapon_progress.h"
#include "ui/weapon_button.h"
#include "ui/weapon_buttons_holder.h"
#include "ui/weapon_buttons_holder_row.h"

using namespace game;
using game::testing::HudWorld;

namespace {

// Drives the weapon carousel and the row with a scripted finger on a simulated canvas. SetUp
// prepares the weapon table, the input source, the event system and the canvas. A test then
// unlocks the shuriken if it needs it, builds one of the selectors, starts the game through the
// hub, and drags or taps while the world is stepped. The weapon changes the hub announces are
// collected in `changes`, and the tests compare them with the strip's position and the buttons'
// colours.
constexpr float kSpacing = 200;  // pixels between the carousel's buttons
constexpr float kStripY = 200;   // screen height of the strip's centre

struct WeaponSelector : ::testing::Test, HudWorld {
    engine::ScriptedInput finger;
    engine::GameObject* canvas = nullptr;
    // Holds the announced changes in order since SetUp, or since a test last cleared it, so its
    // length shows repeated announcements as well.
    std::vector<WeaponType> changes;
    engine::Subscription onChange;

    /// Katana from the start, the shuriken from UI level 3; a 1080 × 1920 canvas.
    void SetUp() override {
        MakeLevel();
        auto tables = std::make_shared<ProgressionData>(*progress->progressionData);
        tables->weaponProgression = {{WeaponType::Katana, 1, "katana"},
                                     {WeaponType::Shuriken, 3, "shuriken"}};
        progress->progressionData = tables;
        // Added once the two-weapon table is in place, so it starts with that table.
        Object("Weapons").AddComponent<WeaponProgress>();
        Object("Updates").AddComponent<UpdateManager>();
        // The result is not used: the call is made for its effect on the world, whose pointer
        // events the drags and taps below depend on.
        engine::UiEventSystem::Of(*world);
        world->input().SetSource(&finger);
        canvas = &Object("Canvas");
        canvas->AddComponent<engine::Canvas>();
        canvas->AddComponent<engine::RectTransform>().Stretch();
        onChange = hub->ChangeWeapon.Add([this](WeaponType weapon) { changes.push_back(weapon); });
    }
    // Writes the stored progress directly, with no levels won; the tests call it before they build
    // a selector.
    void UnlockShuriken() { save->SetInt("ShurikenProgress", 1); }

    engine::RectTransform& Rect(engine::GameObject& object, glm::vec2 anchor, glm::vec2 position,
                                glm::vec2 size) {
        auto& rect = object.AddComponent<engine::RectTransform>();
        // Both anchors sit on one point, so the size given is the rectangle's full size and does
        // not depend on the parent's.
        rect.anchorMin = rect.anchorMax = anchor;
        rect.anchoredPosition = position;
        rect.sizeDelta = size;
        return rect;
    }
    WeaponButton& MakeWeaponButton(WeaponType weapon, engine::GameObject& parent, glm::vec2 position) {
        engine::GameObject& object = Object(weapon == WeaponType::Katana ? "Katana" : "Shuriken", &parent);
        WeaponButton& button = object.AddComponent<WeaponButton>();
        button.weaponType = weapon;
        // Anchored to the middle of its parent, so the position is the offset from the strip's
        // centre.
        button.rectTransform = Rect(object, {0.5f, 0.5f}, position, {150, 150});
        engine::Button& push = object.AddComponent<engine::Button>();
        push.targetGraphic = object.AddComponent<engine::Image>();
        button.button = push;
        return button;
    }

    // Plain pointers into the world's objects, valid as long as the world keeps them.
    struct Carousel {
        WeaponButtonsHolder* holder;
        engine::RectTransform* strip;
        std::vector<WeaponButton*> buttons;
    };
    /// The centre mark at the screen's middle; the strip's button i sits i × 200 px right of it.
    Carousel MakeCarousel(std::vector<WeaponType> weapons) {
        engine::GameObject& root = Object("Carousel", canvas);
        root.SetActive(false);
        root.AddComponent<engine::RectTransform>().Stretch();
        WeaponButtonsHolder& holder = root.AddComponent<WeaponButtonsHolder>();
        engine::GameObject& centre = Object("Center", &root);
        // The mark and the strip share the same anchor and height, so a strip x of 0 puts button 0
        // on the mark and an x of -200 puts button 1 there.
        holder.center = Rect(centre, {0.5f, 0}, {0, kStripY}, {10, 10});
        engine::GameObject& stripObject = Object("Strip", &root);
        engine::RectTransform& strip = Rect(stripObject, {0.5f, 0}, {0, kStripY}, {1080, 200});
        // The image gives the pointer a surface to hit across the whole strip, so a drag can begin
        // between the buttons.
        stripObject.AddComponent<engine::Image>();
        stripObject.AddComponent<engine::DragEvents>();
        holder.scrollPanel = strip;
        Carousel made{&holder, &strip, {}};
        for (std::size_t i = 0; i < weapons.size(); ++i) {
            made.buttons.push_back(&MakeWeaponButton(weapons[i], stripObject, {float(i) * kSpacing, 0}));
            holder.buttons.push_back(*made.buttons.back());
        }
        root.SetActive(true);
        return made;
    }
    /// A drag of the strip that begins left of every button and moves `dx` pixels.
    void DragStrip(float dx) {
        const double now = world->time().unscaledTime();
        // The strip spans x 0 to 1080 and button 0, 150 px wide, starts at 465, or at 265 once the
        // strip has snapped to -200. A press at 150 therefore lands on the strip and on no button,
        // and cannot count as a tap on one.
        finger.Drag(now + 0.01, {150, kStripY}, {150 + dx, kStripY}, 0.3);
        // The drag begins at 0.01 s and lasts 0.3 s, so 0.4 s takes the world past the lift at
        // 0.31 s but not far into the snap.
        world->StepSeconds(0.4);
    }
};

TEST_F(WeaponSelector, TheCarouselShowsOnlyWhileALevelIsPlayedAndThenOnlyItsUnlockedWeapons) {
    Carousel carousel = MakeCarousel({WeaponType::Katana, WeaponType::Shuriken});
    // Long enough to pass the 0.1 s after which the strip hides itself.
    world->StepSeconds(0.2);
    EXPECT_FALSE(carousel.strip->gameObject().activeSelf()) << "hidden 0.1 s after creation";
    hub->OnStartGame();
    EXPECT_TRUE(carousel.strip->gameObject().activeSelf());
    EXPECT_TRUE(carousel.buttons[0]->gameObject().activeSelf());
    EXPECT_FALSE(carousel.buttons[1]->gameObject().activeSelf()) << "the shuriken is still locked";
    hub->CallOnWinLevel(0);
    world->StepSeconds(0.1);
    EXPECT_FALSE(carousel.strip->gameObject().activeSelf());
}

TEST_F(WeaponSelector, TheCarouselSelectsTheButtonNearestItsCentreWhenTheFingerLiftsAndSnapsItThere) {
    UnlockShuriken();
    Carousel carousel = MakeCarousel({WeaponType::Katana, WeaponType::Shuriken});
    hub->OnStartGame();
    world->StepSeconds(0.5);
    // The fixture sets no scales, so 1.2 and 0.7 are the holder's own defaults.
    EXPECT_NEAR(carousel.buttons[0]->transform().localScale().x, 1.2f, 1e-4f) << "at the centre";
    EXPECT_NEAR(carousel.buttons[1]->transform().localScale().x, 0.7f, 1e-4f) << "200 px away";
    struct Case {
        float drag;
        WeaponType selected;
        float snappedX;
    };
    // 120 px left: the shuriken is 80 px from the centre, the katana 120: the shuriken.
    // Then 140 px right: the shuriken 140 px away, the katana 60: back to the katana.
    for (auto [drag, selected, snappedX] :
         {Case{-120, WeaponType::Shuriken, -kSpacing}, {140, WeaponType::Katana, 0}}) {
        // Cleared each round, so the count below shows that one release makes one selection.
        changes.clear();
        DragStrip(drag);
        // Less than 0.1 s has passed since the lift, so the weapon is chosen on release and does
        // not wait for the strip to settle.
        ASSERT_EQ(changes.size(), 1u) << "drag " << drag;
        EXPECT_EQ(changes[0], selected) << "drag " << drag;
        world->StepSeconds(1.0);
        EXPECT_NEAR(carousel.strip->anchoredPosition.x, snappedX, 1.0f) << "drag " << drag;
        // Dragging and snapping move the strip sideways only; its height must stay exactly as it
        // was set.
        EXPECT_EQ(carousel.strip->anchoredPosition.y, kStripY);
    }
    EXPECT_EQ(carousel.buttons[0]->button->targetGraphic->color, engine::colors::white);
    // The last round went back to the katana, so the shuriken is now the darkened one, at a third
    // of full brightness.
    EXPECT_NEAR(carousel.buttons[1]->button->targetGraphic->color.x, 1.0f / 3.0f, 1e-6f);
}

TEST_F(WeaponSelector, ReleasingWithALockedWeaponNearestKeepsTheLastUnlockedOneAndTheStripSnapsBack) {
    Carousel carousel = MakeCarousel({WeaponType::Katana, WeaponType::Shuriken});
    hub->OnStartGame();
    world->StepSeconds(0.2);
    // This leaves the shuriken's place 50 px from the centre and the katana 150 px away, so by
    // distance alone the locked weapon would win.
    DragStrip(-150);
    // `changes` has not been cleared since SetUp, so the single entry also shows that starting the
    // game announces no weapon.
    EXPECT_EQ(changes, std::vector<WeaponType>{WeaponType::Katana})
        << "the katana stays the nearest on record";
    world->StepSeconds(1.0);
    EXPECT_NEAR(carousel.strip->anchoredPosition.x, 0, 1.0f)
        << "back to the last recorded nearest, the katana";
}

TEST_F(WeaponSelector, AWeaponChangeFromElsewhereHighlightsItsButtonAndMovesTheCarouselThere) {
    UnlockShuriken();
    Carousel carousel = MakeCarousel({WeaponType::Katana, WeaponType::Shuriken});
    hub->OnStartGame();
    // The click announces the weapon on the hub, and the carousel follows that announcement with
    // no drag involved.
    carousel.buttons[1]->button->OnPointerClick();
    ASSERT_EQ(changes, std::vector<WeaponType>{WeaponType::Shuriken});
    // The index changes at once, before a frame is stepped; the strip itself slides there during
    // the second below.
    EXPECT_EQ(carousel.holder->nearestButtonIndex, 1);
    world->StepSeconds(1.0);
    EXPECT_NEAR(carousel.strip->anchoredPosition.x, -kSpacing, 1.0f);
}

TEST_F(WeaponSelector, TheRowSelectsByTapAndHighlightsOnlyTheWeaponInHand) {
    UnlockShuriken();
    engine::GameObject& root = Object("Row", canvas);
    root.SetActive(false);
    root.AddComponent<engine::RectTransform>().Stretch();
    WeaponButtonsHolder_Row& row = root.AddComponent<WeaponButtonsHolder_Row>();
    engine::GameObject& strip = Object("Buttons", &root);
    Rect(strip, {0.5f, 0}, {0, kStripY}, {1080, 200});
    // The two buttons are 150 px wide and centred 100 px either side of the middle, so they cover
    // x 365 to 515 and 565 to 715 and a tap can hit only one.
    WeaponButton& katana = MakeWeaponButton(WeaponType::Katana, strip, {-100, 0});
    WeaponButton& shuriken = MakeWeaponButton(WeaponType::Shuriken, strip, {100, 0});
    // Listed before the root is activated, so the row starts with both buttons known.
    row.buttons = {katana, shuriken};
    root.SetActive(true);
    world->StepSeconds(0.2);
    EXPECT_FALSE(strip.activeSelf());
    hub->OnStartGame();
    // The strip is what gets switched on and off, so the button is checked through its whole
    // hierarchy.
    EXPECT_TRUE(shuriken.gameObject().activeInHierarchy());
    const double now = world->time().unscaledTime();
    // The tap is placed at the button's own screen position and ends 0.06 s from now, well inside
    // the 0.2 s stepped next.
    finger.Tap(now + 0.01, shuriken.RectTransform()->position(), 0.05);
    world->StepSeconds(0.2);
    ASSERT_EQ(changes, std::vector<WeaponType>{WeaponType::Shuriken});
    EXPECT_EQ(shuriken.button->targetGraphic->color, engine::colors::white);
    // The row fades the weapon not in hand through the fourth colour component, whereas the
    // carousel test reads the first.
    EXPECT_NEAR(katana.button->targetGraphic->color.w, 1.0f / 3.0f, 1e-6f);
}

}  // namespace

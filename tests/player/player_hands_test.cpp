// Strokes with their scripted timings, the fake swipe of a tap, hold mode,
// shuriken taps, the skill's real-time volley and weapon changes, on a small
// first-person rig: camera, hands, katana pivots with the sword's collider,
// attack place and shuriken hand.

#include <vector>

#include "platform/physics/box_collider.h"
#include "player/player_hands.h"
#include "player/swipe_detector.h"
#include "player_world.h"

namespace game::testing {
namespace {

/// The launcher with its throws and resets recorded.
class RecordingGun : public ShurikenGun {
    ENGINE_COMPONENT(RecordingGun)
public:
    // Target points in call order. Neither override calls the base class, so the tests see the
    // request to throw or to reset and not its effects.
    std::vector<glm::vec3> shots;
    int resets = 0;
    void Shot(glm::vec3 toPosition) override { shots.push_back(toPosition); }
    void ResetGun() override { ++resets; }
};

// The rig is built by the member initialisers, which run in declaration order, so a parent object
// must be declared above its children: camera, hands, pivot, wrist, katana. The constructor body
// then places the objects, connects the references of the hands and raises the game start. Tests
// begin with the katana in hand at idlePlace.
struct PlayerHandsTest : PlayerWorld {
    SwipeDetector& detector = managers.AddComponent<SwipeDetector>();
    engine::GameObject& cameraObject = world.CreateObject("Main Camera");
    engine::Camera& camera = cameraObject.AddComponent<engine::Camera>();
    engine::GameObject& handsObject = world.CreateObject("Hands", &cameraObject.transform());
    engine::GameObject& pivot = world.CreateObject("KatanaPivot", &handsObject.transform());
    engine::GameObject& wrist = world.CreateObject("Wrist", &pivot.transform());
    engine::GameObject& katana = world.CreateObject("Katana", &wrist.transform());
    engine::BoxCollider& blade = katana.AddComponent<engine::BoxCollider>();
    engine::GameObject& attackPlace = world.CreateObject("AttackPlace", &handsObject.transform());
    engine::GameObject& shurikenObject = world.CreateObject("ShurikenHand", &handsObject.transform());
    RecordingGun& gun = shurikenObject.AddComponent<RecordingGun>();
    PlayerHands& hands = handsObject.AddComponent<PlayerHands>();

    // Rest places in the local space of the hands object. The constructor puts the pivot and the
    // shuriken hand there and the tests expect the same values back, so both uses must share these
    // constants.
    const glm::vec3 idlePlace{0.5f, -0.5f, 1};
    const glm::vec3 shurikenPlace{-0.5f, -0.6f, 1};

    PlayerHandsTest() {
        cameraObject.tag = "MainCamera";
        cameraObject.transform().SetPosition({0, 1.6f, 0});
        pivot.transform().SetLocalPosition(idlePlace);
        attackPlace.transform().SetLocalPosition({0, 0, 1.5f});
        shurikenObject.transform().SetLocalPosition(shurikenPlace);
        gun.followMouseRayHelper = &camera;
        hands.rayHelper = &camera;
        hands.shurikenHand = &gun;
        hands.katanaHandPositionPivot = &pivot.transform();
        hands.katanaHandRotationPivot = &wrist.transform();
        hands.katanaAttackPlace = &attackPlace.transform();
        hands.swordColliders = {&blade};
        // Poses and references are complete before this first frame, so the hands never update on
        // a half-built rig, and the game start is raised only afterwards.
        world.StepFrames(1);
        hub.OnStartGame.Raise();
        RunFor(0.6);  // the shuriken hand drops out of view at start
    }

    static SwipeData Upward(glm::vec2 from = {500, 500}) {
        // The end point comes first, then the start. The default runs from (500, 500) to (500,
        // 600), which is upwards because screen y grows towards the top.
        return {from + glm::vec2(0, 100), from, SwipeDirection::Up};
    }
    glm::vec3 PivotPosition() const { return pivot.transform().localPosition(); }
    // The middle of a stroke in the local space of the hands: the attack place, shifted sideways
    // by where the swipe started. A start x of 0 shifts it by -1.3, 500 by -0.05 and 1000 by 1.2
    // units.
    glm::vec3 Centre(float startX) const {
        return attackPlace.transform().localPosition() +
               attackPlace.transform().right() * (-1.3f + 2.5f * startX / 1000);
    }
};

// Compares by distance, so an error on any axis counts. The 0.02 units leave room for sampling at
// whole frames and for float rounding.
void ExpectNear(glm::vec3 actual, glm::vec3 expected, const char* what) {
    EXPECT_NEAR(glm::distance(actual, expected), 0, 0.02f)
        << what << ": (" << actual.x << ", " << actual.y << ", " << actual.z << ")";
}

TEST_F(PlayerHandsTest, RealSwipeStrokesWithCollidersLiveDeadAndLiveAgain) {
    DragFrames({500, 500}, {500, 521}, 3);
    // -1 means no stroke seen yet. The loop waits at most six frames for the detector, so a drag
    // that starts nothing fails at the assertion below instead of looping on.
    double swipeTime = -1;
    for (int frame = 0; frame < 6 && swipeTime < 0; ++frame) {
        world.Step();
        if (hands.AttacksBySwipe()) swipeTime = Now();
    }
    // Stops the test here, because the sample times below are offsets from swipeTime and mean
    // nothing while it is -1.
    ASSERT_GE(swipeTime, 0) << "the 21-pixel drag strokes";
    struct Check {
        double at;
        bool live;
        bool stroking;
    };
    // The samples bracket the two switches: the blade goes dead between 0.38 and 0.42 s and live
    // again between 0.58 and 0.62 s, when the stroke ends too. They must stay in ascending order,
    // since time only runs forward. The one at 1.5 s shows that no late step changes anything.
    for (auto [at, live, stroking] :
         {Check{0.05, true, true}, Check{0.38, true, true}, Check{0.42, false, true},
          Check{0.58, false, true}, Check{0.62, true, false}, Check{1.5, true, false}}) {
        RunUntil(swipeTime + at);
        EXPECT_EQ(blade.enabled(), live) << at << " s into the stroke";
        EXPECT_EQ(hands.AttacksBySwipe(), stroking) << at << " s into the stroke";
    }
}

TEST_F(PlayerHandsTest, StrokeWindsUpAgainstTheFingerThenCutsAlongItAndReturnsToRest) {
    const SwipeData swipe = Upward();  // the finger went up: wind up below, cut upwards
    const double start = Now();
    hands.AnimateHandsTowardsSwipe(swipe);
    // Centre(500) is (-0.05, 0, 1.5), so the wind-up point is (-0.05, -2, 1.5), two units on the
    // side the finger came from.
    const glm::vec3 windUp = Centre(500) + glm::vec3(0, -2, 0);
    world.StepFrames(5);  // the cut starts at 0.1 s, the sixth frame
    // The next frame already starts the cut, so the exact wind-up point is not sampled. The way
    // from rest is about 1.67 units long, and at most a fifth of it, about 0.33, may be left.
    EXPECT_LT(glm::distance(PivotPosition(), windUp), 0.2f * glm::distance(idlePlace, windUp))
        << "most of the way through the wind-up";
    RunUntil(start + 0.3);
    ExpectNear(PivotPosition(), Centre(500) + glm::vec3(0, 2, 0), "after the cut");
    // The same point as at 0.3 s: the katana stands still between the end of the cut and the
    // return, which is over by 0.75 s.
    RunUntil(start + 0.48);
    ExpectNear(PivotPosition(), Centre(500) + glm::vec3(0, 2, 0), "held until the return");
    RunUntil(start + 0.75);
    ExpectNear(PivotPosition(), idlePlace, "back at rest");
    // The dot product of two unit quaternions is the cosine of half the angle between them, so
    // 1e-3 lets through a turn of about 5 degrees.
    EXPECT_NEAR(glm::dot(wrist.transform().localRotation(), glm::quat(1, 0, 0, 0)), 1, 1e-3f)
        << "wrist at rest";
}

TEST_F(PlayerHandsTest, SideOfTheStrokeFollowsTheSwipeAcrossTheScreen) {
    for (float x : {0.0f, 1000.0f, 1080.0f}) {
        const double start = Now();
        hands.AnimateHandsTowardsSwipe(Upward({x, 500}));
        // The end of the wind-up is enough here. An upward swipe moves the katana only vertically
        // around the centre, so x already has its value for the whole stroke.
        RunUntil(start + 0.1);
        EXPECT_NEAR(PivotPosition().x, Centre(x).x, 0.02f) << "swipe at x " << x;
        // Lets the stroke end and the katana return to rest, so that the next swipe starts from
        // the same state.
        RunFor(1.0);
    }
    // Pins the helper itself to plain numbers, as the loop only compares the hands with it. For x
    // 1080 the shift is -1.3 + 2.7 = 1.4, more than the 1.2 reached at 1000.
    EXPECT_NEAR(Centre(0).x, -1.3f, 1e-5f);
    EXPECT_NEAR(Centre(1080).x, 1.4f, 1e-5f) << "the side offset is not clamped";
}

TEST_F(PlayerHandsTest, ASecondSwipeRestartsTheStrokeButTheFirstStillEndsItAtItsSixTenths) {
    const double first = Now();
    hands.AnimateHandsTowardsSwipe(Upward());
    RunUntil(first + 0.5);
    hands.AnimateHandsTowardsSwipe(Upward({300, 700}));
    // The first stroke turned the blade off at about 0.4 s, so at 0.5 s only the new stroke can
    // have turned it on.
    EXPECT_TRUE(blade.enabled()) << "a new stroke is live at once";
    RunUntil(first + 0.58);
    EXPECT_TRUE(hands.AttacksBySwipe());
    RunUntil(first + 0.62);
    EXPECT_FALSE(hands.AttacksBySwipe()) << "the first stroke's last step ended the second early";
    // The second stroke began at 0.5 s, so its blade goes dead at 0.5 + 0.4 = 0.9 s and live again
    // at 0.5 + 0.6 = 1.1 s. The samples lie just around these times.
    RunUntil(first + 0.88);
    EXPECT_TRUE(blade.enabled());
    RunUntil(first + 0.92);
    EXPECT_FALSE(blade.enabled()) << "the second stroke's own steps still run";
    RunUntil(first + 1.12);
    EXPECT_TRUE(blade.enabled());
}

TEST_F(PlayerHandsTest, ATapWithTheKatanaIsAShortDownwardCutAtTheTappedPoint) {
    PressAt(1, {700, 900});
    ReleaseAt(4);
    world.StepFrames(1);
    // The touch goes down in the frame just run, so the delay is measured from the press and not
    // from the release.
    const double press = Now();
    RunUntil(press + 0.15);
    EXPECT_FALSE(hands.AttacksBySwipe()) << "the fake swipe waits the attack delay";
    while (!hands.AttacksBySwipe() && Now() < press + 0.3) world.Step();
    // The loop above gives up at 0.3 s, so a tap that starts no stroke fails this check too.
    EXPECT_NEAR(Now() - press, 0.2, 0.02) << "the stroke starts after the attack delay";
    const double strokeStart = Now();
    // Five frames, as in the wind-up test above: the last moment before the cut begins.
    world.StepFrames(5);
    EXPECT_GT(PivotPosition().y, Centre(700).y + 1.2f) << "wound up above the centre";
    RunUntil(strokeStart + 0.3);
    EXPECT_LT(PivotPosition().y, Centre(700).y - 1.7f) << "and cut downwards";
    // The slant is at most half a pixel sideways per pixel up: under 0.9 units at the cut's end.
    EXPECT_NEAR(PivotPosition().x, Centre(700).x, 0.9f) << "at the tapped side";
    EXPECT_TRUE(gun.shots.empty()) << "taps with the katana never throw";
}

TEST_F(PlayerHandsTest, TapsThatMakeNoFakeStroke) {
    // In the bottom strip of the weapon selection panel (15 % of 1920 pixels is 288).
    finger.Tap(FrameTime(1), {500, 280});
    // Half a second is past the attack delay of 0.2 s but before a stroke begun then would end, at
    // about 0.8 s. A stroke started by mistake would still be running.
    RunFor(0.5);
    EXPECT_FALSE(hands.AttacksBySwipe()) << "tap on the selection panel";
    // During a running stroke.
    hands.AnimateHandsTowardsSwipe(Upward());
    const double stroke = Now();
    finger.Tap(FrameTime(1), {500, 900});
    RunUntil(stroke + 0.7);
    EXPECT_FALSE(hands.AttacksBySwipe()) << "a tap during a stroke adds none";
    // Before the game is launched.
    hub.IsGameLaunched = false;
    finger.Tap(FrameTime(1), {500, 900});
    RunFor(0.5);
    EXPECT_FALSE(hands.AttacksBySwipe()) << "tap before the launch";
    // The flag stays off from the last case on, so this call shows that the launch check belongs
    // to taps and not to strokes in general.
    hands.AnimateHandsTowardsSwipe(Upward());
    EXPECT_TRUE(hands.AttacksBySwipe()) << "the swipe handler is not held back by the launch flag";
}

TEST_F(PlayerHandsTest, AHeldTouchFollowsTheFingerAndBlocksSwipesUntilAFrameAfterRelease) {
    const double press = FrameTime(1);
    finger.Press(press, {540, 960});
    // 0.15 and 0.25 s bracket the 0.2 s after which a touch still down becomes a hold; one
    // released earlier counts as a tap.
    RunUntil(press + 0.15);
    EXPECT_FALSE(hands.AttacksByHold());
    RunUntil(press + 0.25);
    EXPECT_TRUE(hands.AttacksByHold());
    EXPECT_FALSE(hands.AttacksBySwipe()) << "a hold is not a tap";
    hands.AnimateHandsTowardsSwipe(Upward());
    EXPECT_FALSE(hands.AttacksBySwipe()) << "swipes are ignored in hold mode";

    // The katana is drawn towards the finger's point in front of the camera.
    finger.MoveTo(Now() + 0.3, {900, 1400});
    RunFor(1.0);
    // The z of the screen point is the depth in front of the camera. The result is a world
    // position, so it is compared with the pivot's world position and not with the local one used
    // elsewhere.
    const glm::vec3 target = camera.ScreenToWorldPoint({900, 1400, hands.distanceFromCamera});
    EXPECT_LT(glm::distance(pivot.transform().position(), target), 0.05f);

    finger.Release(FrameTime(1));
    // The release arrives in this frame, and hold mode ends only in the one after. A swipe
    // recognised in the release frame itself is therefore still ignored.
    world.Step();
    EXPECT_TRUE(world.input().GetMouseButtonUp(0));
    EXPECT_TRUE(hands.AttacksByHold()) << "still blocked in the release frame";
    world.Step();
    EXPECT_FALSE(hands.AttacksByHold());
    RunFor(1.0);
    ExpectNear(PivotPosition(), idlePlace, "eased back to rest");
}

TEST_F(PlayerHandsTest, HoldTimeDoesNotRunDuringAStroke) {
    hands.AnimateHandsTowardsSwipe(Upward());
    const double stroke = Now();
    finger.Press(FrameTime(1), {540, 960});
    RunUntil(stroke + 0.7);
    EXPECT_FALSE(hands.AttacksByHold()) << "the stroke held the timer";
    // The stroke ends at 0.6 s and only then does the hold time start, so hold mode is due at 0.6
    // + 0.2 = 0.8 s. Counted from the press, it would already have begun near 0.2 s.
    RunUntil(stroke + 0.75);
    EXPECT_FALSE(hands.AttacksByHold()) << "0.15 s of hold after the stroke is not enough";
    RunUntil(stroke + 0.85);
    EXPECT_TRUE(hands.AttacksByHold());
}

TEST_F(PlayerHandsTest, WithTheShurikenATapThrowsAtTheAimPointAndSwipesAndHoldsDoNothing) {
    hub.ChangeWeapon.Raise(WeaponType::Shuriken);
    EXPECT_EQ(hands.CurrentWeapon(), WeaponType::Shuriken);
    RunFor(0.6);
    // Put away means 5 units below rest for the katana and, at the end of this test, 3 units below
    // rest for the shuriken hand.
    ExpectNear(PivotPosition(), idlePlace - glm::vec3(0, 5, 0), "katana put away");
    ExpectNear(shurikenObject.transform().localPosition(), shurikenPlace, "shuriken hand shown");

    finger.Tap(FrameTime(1), {300, 1200}, 0.05);
    RunFor(0.1);
    EXPECT_TRUE(gun.shots.empty()) << "the throw waits the attack delay";
    RunFor(0.2);
    // The next line reads the first shot, so the test must stop here if there is none.
    ASSERT_EQ(gun.shots.size(), 1u);
    EXPECT_EQ(gun.shots[0], gun.InputRaycastHitPoint());

    finger.Press(FrameTime(1), {300, 1200});
    // Held for about 0.4 s, twice the attack delay. The shot count runs on through the whole test,
    // so it has to stay at 1.
    finger.Release(Now() + 0.4);
    RunFor(0.6);
    EXPECT_EQ(gun.shots.size(), 1u) << "a touch still held after the delay throws nothing";
    finger.Tap(FrameTime(1), {300, 100});
    RunFor(0.5);
    EXPECT_EQ(gun.shots.size(), 1u) << "nor one on the selection panel";

    hands.AnimateHandsTowardsSwipe(Upward());
    EXPECT_FALSE(hands.AttacksBySwipe()) << "swipes are ignored with the shuriken";

    hub.ChangeWeapon.Raise(WeaponType::Katana);
    RunFor(0.6);
    ExpectNear(PivotPosition(), idlePlace, "katana back");
    ExpectNear(shurikenObject.transform().localPosition(), shurikenPlace - glm::vec3(0, 3, 0),
               "shuriken hand away");
}

TEST_F(PlayerHandsTest, StarsTakenUpWhileTheirHandIsStillGoingAwayStayInHand) {
    // Lets the put-away of the game start finish, so that its reset cannot fall into the count
    // taken next.
    RunFor(1);
    const int before = gun.resets;
    // The sword at the level's start, then the stars a moment later (a boss level hands them over).
    hub.ChangeWeapon.Raise(WeaponType::Katana);
    // Short enough that the hand is still on its way down when the stars are taken up, which is
    // when the first change still has its reset ahead of it.
    RunFor(0.2);
    hub.ChangeWeapon.Raise(WeaponType::Shuriken);
    // Long enough for a reset left over from the first change to show up in the count.
    RunFor(1);
    EXPECT_EQ(gun.resets, before) << "the put-away of the first change must not empty the hand of the second";
    hub.ChangeWeapon.Raise(WeaponType::Katana);
    RunFor(0.6);
    EXPECT_EQ(gun.resets, before + 1) << "put away for good, it is reset";
}

TEST_F(PlayerHandsTest, ShurikenSkillRunsOnRealTimeAndLeavesTheKatanaInHand) {
    engine::GameObject& flash = world.CreateObject("SkillFlash");
    flash.SetActive(false);
    hands.skillFlash = engine::Handle<engine::GameObject>(&flash);
    const int resetsBefore = gun.resets;
    // Slows the game before the skill begins, so that anything timed in game seconds takes twice
    // as long on the unscaled clock used below.
    world.time().SetTimeScale(0.5f);
    const double start = world.time().unscaledTime();
    hub.OnShurikenSkill.Raise({glm::vec3(0, 1, 8), glm::vec3(1, 1, 9)});
    // Game time runs at half speed, so the 0.5 s show tween takes a real second;
    // the hide starts after one real second whatever the time scale.
    while (world.time().unscaledTime() < start + 0.98) world.Step();
    // 0.98 real seconds are 0.49 s of game time, just short of the 0.5 s show tween, hence the
    // wider tolerance of 0.1.
    EXPECT_NEAR(shurikenObject.transform().localPosition().y, shurikenPlace.y, 0.1f) << "shown";
    EXPECT_TRUE(flash.activeSelf()) << "the flash plays while the skill throws";
    while (world.time().unscaledTime() < start + 1.5) world.Step();
    // Half a real second into the hide only 0.25 s of game time have passed, so the hand is still
    // moving: at least 1 of its 3 units down is asked for.
    EXPECT_LT(shurikenObject.transform().localPosition().y, shurikenPlace.y - 1.0f) << "hiding";
    EXPECT_FALSE(flash.activeSelf());
    while (world.time().unscaledTime() < start + 2.2) world.Step();
    EXPECT_EQ(gun.resets, resetsBefore + 1) << "the launcher is reset once the hand is down";
    EXPECT_EQ(hands.CurrentWeapon(), WeaponType::Katana);
    ExpectNear(PivotPosition(), idlePlace, "the katana did not move");
}

TEST_F(PlayerHandsTest, TheBottomFifteenPercentIsTheSelectionPanel) {
    struct Case {
        float y;
        bool onPanel;
    };
    // The edge itself is outside the panel: 15 % of 1920 is 288, so y 287 is on it and 288 is not.
    for (auto [y, onPanel] : {Case{0, true}, Case{287, true}, Case{288, false}, Case{1500, false}}) {
        finger.Press(FrameTime(1), {500, y});
        world.Step();
        EXPECT_EQ(hands.TouchIsOnSelectionPanel(), onPanel) << "pointer at y " << y;
        finger.Release(FrameTime(1));
        world.Step();
    }
}

}  // namespace
}  // namespace game::testing

// Tweens advance late in the frame on game time, hold when paused, and end
// without touching their target when it is killed or destroyed.

#include <gtest/gtest.h>

#include "platform/scene/world.h"
#include "platform/tween/tween_engine.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"

using namespace engine;

namespace {

// Checks tweens by stepping a world's clock by hand and reading the transform, image or plain
// float they drive. Each test starts tweens through the engine of the fixture's own world,
// advances time with StepSeconds, then compares values, handles and completion counts. The members
// depend on their order: the engine and the object come from the world, and mover comes from the
// object. The default ease is static and so shared between tests, which is why the constructor
// sets it back to Linear each time; with it, half the time means half the way.
struct TweenFixture : ::testing::Test {
    World world;
    TweenEngine& tweens = TweenEngine::Of(world);
    GameObject& object = world.CreateObject("Mover");
    Transform& mover = object.transform();
    TweenFixture() { TweenEngine::defaultEase = Ease::Linear; }
};

}  // namespace

TEST_F(TweenFixture, LinearMoveIsHalfwayAtHalfTimeAndDoneAtTheEnd) {
    int completions = 0;
    tweens.Move(mover, {10, 0, -4}, 2.0f).OnComplete([&] { ++completions; });
    world.StepSeconds(1.0);
    // Linear at 1 s of 2 s is half the way: x is 10 * 0.5 = 5 and z is -4 * 0.5 = -2.
    EXPECT_NEAR(mover.position().x, 5.0f, 1e-3f);
    EXPECT_NEAR(mover.position().z, -2.0f, 1e-3f);
    EXPECT_EQ(completions, 0);
    world.StepSeconds(1.0);
    EXPECT_EQ(mover.position(), glm::vec3(10, 0, -4)) << "lands exactly on the end";
    EXPECT_EQ(completions, 1);
    // Stepping on past the end shows that completion is reported once and that a finished tween
    // leaves the active count.
    world.StepSeconds(0.5);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(TweenFixture, DefaultEaseAndDelayApplyAndTheStartIsReadWhenTheTweenStarts) {
    TweenEngine::defaultEase = Ease::InQuad;
    tweens.LocalMove(mover, {4, 0, 0}, 1.0f).SetDelay(0.5f);
    // Putting Linear back before any time passes shows that a tween takes the default ease when it
    // is created, not when it starts to run.
    TweenEngine::defaultEase = Ease::Linear;
    world.StepSeconds(0.25);
    mover.SetLocalPosition({2, 0, 0});  // moved during the delay: the tween starts from here
    world.StepSeconds(0.75);            // half of the run, InQuad: a quarter of the way
    // At 1.0 s the 0.5 s delay is over and the 1 s run stands at 0.5, which InQuad turns into
    // 0.25: 2 + 0.25 * (4 - 2) = 2.5. A start read at creation, when x was 0, would give 1.
    EXPECT_NEAR(mover.localPosition().x, 2.5f, 1e-3f);
}

TEST_F(TweenFixture, PausedJumpHoldsInMidAirAndResumesFromThere) {
    Tween jump = tweens.Jump(mover, {10, 0, 0}, 4.0f, 1, 2.0f);
    world.StepSeconds(0.5);
    jump.Pause();
    const glm::vec3 held = mover.position();
    EXPECT_GT(held.y, 1.0f) << "in the air a quarter of the way";
    world.StepSeconds(1.0);
    // Compared exactly, since a paused tween must not move its target at all.
    EXPECT_EQ(mover.position(), held);
    // Paused still counts as active; the handle turns inactive only when the tween has ended, as
    // the last check of this test shows.
    EXPECT_TRUE(jump.IsActive());
    EXPECT_FALSE(jump.IsPlaying());

    // The second spent paused does not count: 0.5 s before it and 0.5 s after it make 1.0 s of the
    // 2 s jump.
    jump.Play();
    world.StepSeconds(0.5);  // now halfway through its time: the top of the arc
    EXPECT_NEAR(mover.position().x, 5.0f, 1e-3f);
    EXPECT_NEAR(mover.position().y, 4.0f, 1e-3f);
    world.StepSeconds(1.0);
    EXPECT_EQ(mover.position(), glm::vec3(10, 0, 0));
    EXPECT_FALSE(jump.IsActive());
}

TEST_F(TweenFixture, KillingATargetsTweensStopsThemWithoutCompleting) {
    GameObject& other = world.CreateObject("Other");
    int completions = 0;
    tweens.LocalMove(mover, {10, 0, 0}, 1.0f).OnComplete([&] { ++completions; });
    tweens.Scale(mover, 3.0f, 1.0f).OnComplete([&] { ++completions; });
    // A tween on a second transform, to show that Kill selects by target.
    tweens.LocalMove(other.transform(), {10, 0, 0}, 1.0f);
    world.StepSeconds(0.5);
    // The result is the number of tweens stopped: the move and the scale of mover, not the move of
    // the other object.
    EXPECT_EQ(tweens.Kill(mover), 2);
    const glm::vec3 stopped = mover.localPosition();
    world.StepSeconds(1.0);
    EXPECT_EQ(mover.localPosition(), stopped);
    // Scaling from 1 to 3 had reached 2 at half time and stays there.
    EXPECT_NEAR(mover.localScale().x, 2.0f, 1e-3f);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(other.transform().localPosition(), glm::vec3(10, 0, 0)) << "other targets carry on";

    // Kill with completion jumps to the end and reports it.
    Tween again = tweens.LocalMove(mover, {-1, 0, 0}, 5.0f).OnComplete([&] { ++completions; });
    again.Complete();
    EXPECT_EQ(mover.localPosition(), glm::vec3(-1, 0, 0));
    // No time was stepped, so Complete itself moved the target and ran the handler. The count is 1
    // because the two killed tweens added nothing.
    EXPECT_EQ(completions, 1);
    again.Pause();  // stale handle: harmless
}

TEST_F(TweenFixture, TweenOfADestroyedObjectIsDropped) {
    int completions = 0;
    float value = 0;
    tweens.Move(mover, {10, 0, 0}, 1.0f).OnComplete([&] { ++completions; });
    auto& image = object.AddComponent<Image>();
    tweens.Fade(image, 0, 1.0f);
    // This tween drives a local through a lambda, so it has no target of its own to watch. The
    // image passed last ties it to the object that is destroyed below.
    tweens.Float(
        0, 1, 1.0f, [&](float v) { value = v; }, &image);
    world.StepSeconds(0.25);
    world.Destroy(object);
    world.StepSeconds(2.0);  // the sanitizer build proves nothing touched freed memory
    EXPECT_EQ(tweens.ActiveCount(), 0);
    EXPECT_EQ(completions, 0);
    // A quarter of the 1 s run had passed when the object went. A tween that outlived it would
    // have carried the value on to 1.
    EXPECT_NEAR(value, 0.25f, 0.02f);
}

TEST_F(TweenFixture, RealTimeTweensRunAtTimeScaleZero) {
    float scaled = 0, real = 0;
    GameObject& owner = world.CreateObject("Owner");
    tweens.Float(scaled, 1, 1.0f, owner);
    tweens.Float(real, 1, 1.0f, owner).SetRealTime(true);
    // Game time now stands still while real time goes on, so of two otherwise equal tweens only
    // the one set to real time may move.
    world.time().SetTimeScale(0);
    world.StepSeconds(0.5);
    EXPECT_FLOAT_EQ(scaled, 0);
    EXPECT_NEAR(real, 0.5f, 1e-3f);
}

TEST_F(TweenFixture, FadesRotationsAndChainedTweens) {
    auto& image = object.AddComponent<Image>();
    auto& group = object.AddComponent<CanvasGroup>();
    image.color = {1, 0, 0, 1};
    tweens.Fade(image, 0, 1.0f);
    tweens.Fade(group, 0.5f, 1.0f);
    tweens.LocalRotate(mover, glm::vec3(0, 90, 0), 1.0f);
    // A tween started from an on-complete runs from the next update on.
    tweens.Scale(mover, 2.0f, 0.5f).OnComplete([&] { tweens.Scale(mover, 1.0f, 0.5f); });
    world.StepSeconds(0.5);
    EXPECT_NEAR(image.alpha(), 0.5f, 1e-3f);
    EXPECT_EQ(image.color.x, 1.0f) << "a fade keeps the colour";
    // From 1 down to 0.5, half the way is 0.75.
    EXPECT_NEAR(group.alpha, 0.75f, 1e-3f);
    EXPECT_NEAR(mover.localEulerAngles().y, 45.0f, 0.05f);
    world.StepSeconds(0.5);
    // The first scale reached 2 at 0.5 s and its handler started the second, which needs the
    // remaining 0.5 s to come back to 1.
    EXPECT_NEAR(mover.localScale().x, 1.0f, 1e-3f);
    EXPECT_NEAR(mover.localEulerAngles().y, 90.0f, 0.05f);
}

TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOne) {
    // Walks the curves by number, which relies on the enum running from 0 to Count without gaps.
    for (int i = 0; i < int(Ease::Count); ++i) {
        const Ease ease = Ease(i);
        EXPECT_NEAR(EaseValue(ease, 0), 0, 1e-5f) << EaseName(ease);
        EXPECT_NEAR(EaseValue(ease, 1), 1, 1e-5f) << EaseName(ease);
        EXPECT_EQ(EaseFromName(EaseName(ease)), ease);
    }
    // The end points are the same for all curves, so the value at half time tells them apart:
    // InQuad gives 0.5 * 0.5 = 0.25, OutQuad mirrors it to 0.75, and OutSine gives the sine of 45
    // degrees.
    struct Midpoint {
        Ease ease;
        float value;
    };
    for (auto [ease, value] : {Midpoint{Ease::Linear, 0.5f},
                               {Ease::InQuad, 0.25f},
                               {Ease::OutQuad, 0.75f},
                               {Ease::InCubic, 0.125f},
                               {Ease::InOutSine, 0.5f},
                               {Ease::OutSine, 0.70711f}})
        EXPECT_NEAR(EaseValue(ease, 0.5f), value, 1e-4f) << EaseName(ease);
    EXPECT_LT(EaseValue(Ease::InBack, 0.2f), 0) << "back winds up below the start";
    EXPECT_GT(EaseValue(Ease::OutBack, 0.8f), 1) << "and overshoots the end";
}

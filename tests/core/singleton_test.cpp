// Scene singletons, delayed calls and the small shared components.

#include <gtest/gtest.h>

#include <cmath>

#include "core/simple_rot.h"
#include "core/text_control.h"
#include "core_world.h"
#include "platform/scene/scene.h"

using namespace game;
using game::testing::CoreWorld;

namespace {

// Checks how scene singletons are looked up, and the shared helpers that run beside them: delayed
// calls, the rising sun, remapping, a swinging sign and a text swap. A found instance is cached
// until its scene goes away, while a missing one is searched for again on each access. Delayed
// calls count down on game time, real time or frames, and belong to the component that took them,
// so a scene change drops them. Tests compare exact log lines, this constant among them, and move
// time by stepping the world.
constexpr const char* kDuplicate = "В сцене найдено несколько синглтонов.";

struct Singletons : CoreWorld {};

/// A scene manager with no component of its type anywhere.
class Missing : public Singleton<Missing> {
    ENGINE_COMPONENT(Missing)
};

}  // namespace

TEST_F(Singletons, FindsTheSceneComponentAndCachesIt) {
    EXPECT_EQ(Observer::Instance(), &hub);
    EXPECT_EQ(UsefulMethods::Instance(), &usefulMethods);
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(Singletons, TwoHubsLogTheDuplicateLineOnceAndUseTheFirst) {
    Observer& second = world.CreateObject("SecondHub").AddComponent<Observer>();
    EXPECT_EQ(Observer::Instance(), &hub);
    EXPECT_EQ(Observer::Instance(), &hub);
    // Two accesses but one line: the first answer is cached, so the duplicate is not met again.
    EXPECT_EQ(log.Count(kDuplicate), 1);
    EXPECT_EQ(log.lines.front().type, engine::LogType::Error);
    EXPECT_NE(&second, &hub);
}

TEST_F(Singletons, MissingInstanceLogsTheTypeNameOnEveryAccess) {
    EXPECT_EQ(Missing::Instance(), nullptr);
    // A failed lookup is not remembered, so the second access searches and logs once more.
    EXPECT_EQ(Missing::Instance(), nullptr);
    EXPECT_EQ(log.Count("В сцене не найдено синглтонаMissing"), 2);
}

TEST_F(Singletons, AnOptionalManagerIsLookedUpWithoutAWordWhenAbsentAndStillWarnsOfDuplicates) {
    EXPECT_EQ(Missing::InstanceIfAny(), nullptr);
    EXPECT_TRUE(log.lines.empty());
    // Present later (a new scene's manager): found, like the required lookup finds it.
    Missing& added = world.CreateObject("Late").AddComponent<Missing>();
    // The earlier null was not cached either, so a manager added afterwards is found.
    EXPECT_EQ(Missing::InstanceIfAny(), &added);
    world.CreateObject("SecondHub").AddComponent<Observer>();
    EXPECT_EQ(Observer::InstanceIfAny(), &hub);
    EXPECT_EQ(log.Count(kDuplicate), 1);
}

TEST_F(Singletons, AfterASceneChangeTheNewScenesComponentIsFound) {
    auto build = [](engine::Scene& scene) {
        scene.CreateObject("Hub").AddComponent<Observer>();
        return true;
    };
    world.sceneManager().AddToBuildList("First", build);
    world.sceneManager().AddToBuildList("Second", build);
    ASSERT_TRUE(world.sceneManager().LoadNow("First"));
    Observer* first = Observer::Instance();
    ASSERT_NE(first, nullptr);
    const engine::Handle<Observer> firstHandle(first);
    world.sceneManager().LoadScene("Second");
    world.Step();
    // LoadNow had the first scene ready on return, but LoadScene is given a step to take effect,
    // so the handle is checked after it.
    EXPECT_FALSE(firstHandle);
    Observer* second = Observer::Instance();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->gameObject().scene()->name(), "Second");
    // The fixture's own hub would count as a duplicate if it were still found beside a scene's
    // hub.
    EXPECT_EQ(log.Count(kDuplicate), 0);
}

TEST_F(Singletons, DelayedCallWaitsGameTimeAndRealtimeCallDoesNot) {
    int game = 0, real = 0, nextFrame = 0;
    hub.PauseGame();
    usefulMethods.DelayedCall(1.0f, [&] { ++game; });
    usefulMethods.DelayedCallRealtime(1.0f, [&] { ++real; });
    usefulMethods.OneFrameDelay([&] { ++nextFrame; });
    EXPECT_EQ(nextFrame, 0);
    // One step is enough for the frame delay even though game time is paused.
    world.Step();
    EXPECT_EQ(nextFrame, 1);
    // Real time is now 0.9 s plus one frame, short of the 1 s delay; the next 0.2 s passes it.
    world.StepSeconds(0.9);
    EXPECT_EQ(real, 0);
    world.StepSeconds(0.2);
    EXPECT_EQ(real, 1);
    world.StepSeconds(3.0);
    EXPECT_EQ(game, 0);  // the paused game held it back
    hub.RelaunchGame();
    // No game time passed during the pause, so the full 1 s is still to run: 0.9 s falls short and
    // 1.1 s does not.
    world.StepSeconds(0.9);
    EXPECT_EQ(game, 0);
    world.StepSeconds(0.2);
    EXPECT_EQ(game, 1);
    EXPECT_EQ(nextFrame, 1);
}

TEST_F(Singletons, PendingCallsAreDroppedWithTheirScene) {
    int fired = 0;
    world.sceneManager().AddToBuildList("Level", [](engine::Scene& scene) {
        scene.CreateObject("Utilities").AddComponent<UsefulMethods>();
        return true;
    });
    world.sceneManager().AddToBuildList("Next", [](engine::Scene&) { return true; });
    ASSERT_TRUE(world.sceneManager().LoadNow("Level"));
    UsefulMethods::Instance()->DelayedCall(0.5f, [&] { ++fired; });
    UsefulMethods::Instance()->DelayedCallRealtime(0.5f, [&] { ++fired; });
    world.sceneManager().LoadScene("Next");
    // Twice the 0.5 s delay, so a call that survived the scene change would have fired on either
    // clock.
    world.StepSeconds(1.0);
    EXPECT_EQ(fired, 0);
}

TEST_F(Singletons, SunRisesEachFrameAndStopsOnceBright) {
    engine::Light& sun = world.CreateObject("Sun").AddComponent<engine::Light>();
    sun.intensity = 0.2f;
    usefulMethods.ResetSunIntensity(sun);
    float previous = sun.intensity;
    int frames = 0;
    // The frame limit ends the loop if the light stops rising early; the ASSERT below then fails
    // and the test does not hang.
    while (sun.intensity < 0.95f && frames < 600) {
        world.Step();
        EXPECT_GT(sun.intensity, previous) << "frame " << frames;
        previous = sun.intensity;
        ++frames;
    }
    ASSERT_GE(sun.intensity, 0.95f);
    world.StepFrames(30);
    EXPECT_EQ(sun.intensity, previous);  // the sequence ended at 0.95
}

TEST(Remap, IsLinearAndUnclamped) {
    struct Case {
        float value, expected;
    };
    // Five is halfway from 0 to 10, so it lands on 150. Inputs outside the range carry on along
    // the same line: 20 gives 300 and -10 gives 0.
    for (auto [value, expected] : {Case{5, 150}, {20, 300}, {0, 100}, {-10, 0}}) {
        EXPECT_FLOAT_EQ(UsefulMethods::Remap(value, 0, 10, 100, 200), expected) << "value " << value;
    }
    // The output range may run downwards: 10 + 0.25 * (-10 - 10) = 5.
    EXPECT_FLOAT_EQ(UsefulMethods::Remap(0.25f, 0, 1, 10, -10), 5);
}

TEST_F(Singletons, SimpleRotSwingsAboutWorldUpBySineOfGameTime) {
    engine::GameObject& object = world.CreateObject("Sign");
    object.AddComponent<SimpleRot>();
    for (int frame = 0; frame < 120; ++frame) {
        world.Step();
        // The angle swings between -25 and 25 degrees and depends on the current game time alone,
        // so no error builds up over the frames.
        const double degrees = std::sin(world.time().time()) * 25.0;
        const glm::quat expected = glm::angleAxis(glm::radians(float(degrees)), glm::vec3(0, 1, 0));
        EXPECT_NEAR(std::abs(glm::dot(object.transform().rotation(), expected)), 1.0f, 1e-5f) << frame;
    }
}

TEST_F(Singletons, TextControlShowsThePlayModeText) {
    engine::GameObject& editor = world.CreateObject("EditorText");
    engine::GameObject& play = world.CreateObject("PlayModeText");
    play.SetActive(false);
    TextControl& control = world.CreateObject("Texts").AddComponent<TextControl>();
    control.editorText = editor;
    control.playModeText = play;
    // The texts are swapped during this step, after both references have been assigned.
    world.Step();
    EXPECT_FALSE(editor.activeSelf());
    EXPECT_TRUE(play.activeSelf());
}

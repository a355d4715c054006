// The frame step runs its phases in one fixed order; components, routines and
// systems each take their turn.

#include <gtest/gtest.h>

#include "recorder.h"

using namespace engine;
using engine::testing::CallLog;
using engine::testing::Recorder;

namespace {

class PhaseRecorder : public WorldSystem {
public:
    explicit PhaseRecorder(CallLog& log) : log_(log) {}
    void FrameStart() override { log_.Add("system", "FrameStart"); }
    void PhysicsStep(float) override { log_.Add("system", "PhysicsStep"); }
    void AfterPhysicsStep() override { log_.Add("system", "Contacts"); }
    void AfterUpdate() override { log_.Add("system", "AfterUpdate"); }
    void Animate(float) override { log_.Add("system", "Animate"); }
    void AnimateIK() override { log_.Add("system", "IK"); }
    void LatePhase() override { log_.Add("system", "Tweens"); }
    void Render() override { log_.Add("system", "Render"); }
    void EndOfFrame() override { log_.Add("system", "EndOfFrame"); }

private:
    CallLog& log_;
};

class RoutineRecorder : public Component {
    ENGINE_COMPONENT(RoutineRecorder)
public:
    explicit RoutineRecorder(CallLog& log) : log_(&log) {}
    void Start() override {
        StartRoutine(EveryFrame());
        StartRoutine(EveryEndOfFrame());
        StartRoutine(EveryFixedStep());
    }

private:
    Routine EveryFrame() {
        for (;;) {
            co_await NextFrame();
            log_->Add("routine", "Frame");
        }
    }
    Routine EveryEndOfFrame() {
        for (;;) {
            co_await WaitEndOfFrame();
            log_->Add("routine", "EndOfFrame");
        }
    }
    Routine EveryFixedStep() {
        for (;;) {
            co_await WaitFixedStep();
            log_->Add("routine", "FixedStep");
        }
    }
    CallLog* log_;
};

}  // namespace

TEST(FrameOrder, TwoFramesWithAFixedStepBetween) {
    CallLog log;  // outlives the world, which reports OnDisable and OnDestroy as it closes
    World world;
    world.AddSystem<PhaseRecorder>(log);
    GameObject& object = world.CreateObject("A");
    object.AddComponent<Recorder>(log, "A");
    object.AddComponent<RoutineRecorder>(log);
    world.StepFrames(1);  // first frame: starts, no fixed step yet (1/60 s < 0.02 s)
    log.calls.clear();

    world.StepFrames(1);  // 2/60 s of game time: the accumulator now holds one fixed step
    const std::vector<std::string> secondFrame = {
        "system.FrameStart", "A.FixedUpdate",      "system.PhysicsStep", "system.Contacts",
        "routine.FixedStep", "A.Update",           "system.AfterUpdate", "routine.Frame",
        "system.Animate",    "system.IK",          "A.LateUpdate",       "system.Tweens",
        "system.Render",     "routine.EndOfFrame", "system.EndOfFrame"};
    EXPECT_EQ(log.calls, secondFrame);

    log.calls.clear();
    world.StepFrames(1);  // 3/60 s: 0.0500 − 0.02 = 0.0300 left over, one more step
    EXPECT_EQ(std::count(log.calls.begin(), log.calls.end(), "A.FixedUpdate"), 1);
}

TEST(FrameOrder, FirstFrameStartsBeforeUpdating) {
    CallLog log;  // outlives the world, which reports OnDisable and OnDestroy as it closes
    World world;
    GameObject& object = world.CreateObject("A");
    object.AddComponent<Recorder>(log, "A");
    EXPECT_EQ(log.calls, (std::vector<std::string>{"A.Awake", "A.OnEnable"}));
    world.StepFrames(1);
    EXPECT_EQ(log.calls,
              (std::vector<std::string>{"A.Awake", "A.OnEnable", "A.Start", "A.Update", "A.LateUpdate"}));
}

TEST(FrameOrder, TimeScaleZeroStopsFixedStepsAndGameTime) {
    CallLog log;  // outlives the world, which reports OnDisable and OnDestroy as it closes
    World world;
    world.CreateObject("A").AddComponent<Recorder>(log, "A");
    world.time().SetTimeScale(0);
    world.StepSeconds(1);
    EXPECT_EQ(std::count(log.calls.begin(), log.calls.end(), "A.FixedUpdate"), 0);
    EXPECT_EQ(world.time().time(), 0.0);
    EXPECT_NEAR(world.time().unscaledTime(), 1.0, 1e-9);
    world.time().SetTimeScale(1);
    world.StepSeconds(1);
    EXPECT_EQ(std::count(log.calls.begin(), log.calls.end(), "A.FixedUpdate"), 50);
}

// The animator's state machine runs on game time; IK goals set in the IK pass
// reach the pose after the animators advance.

#include <gtest/gtest.h>

#include "platform/animation/animation_system.h"
#include "platform/animation/animator.h"
#include "platform/log/log.h"
#include "platform/scene/world.h"

using namespace engine;

namespace {

// Drives an animator through a small enemy controller and checks what state it is in after a known
// number of frames. The helpers build the states and transitions, the fixture puts the controller
// on an object in a world, and the tests set parameters or call Play and CrossFade, step the world
// and read the state back. IKProbe sits beside the animator and records what the IK callback sees.
// Parameter changes take effect when the world steps, while Play and a zero-time CrossFade act at
// once.
AnimatorState State(const char* name, float length, bool loop) {
    AnimatorState state;
    state.name = name;
    state.length = length;
    state.loop = loop;
    return state;
}

// Fills in the destination and a single condition; the other fields keep their defaults, so a
// transition with an exit time is built by hand.
AnimatorTransition To(const char* destination, AnimatorCondition condition) {
    AnimatorTransition transition;
    transition.destination = destination;
    transition.conditions.push_back(std::move(condition));
    return transition;
}

// Idle loops (2 s); Run while "MotionValue" > 0.5; "Attack" from any state,
// back to Idle at the end of its 0.5 s clip.
std::shared_ptr<const AnimatorController> EnemyController() {
    auto controller = std::make_shared<AnimatorController>();
    controller->name = "Enemy";
    // The float starts at 0 and the trigger unset, so a fresh machine stays in Idle until a test
    // changes something.
    controller->parameters = {{"MotionValue", AnimatorParameterType::Float, 0, false},
                              {"Attack", AnimatorParameterType::Trigger, 0, false},
                              {"Armed", AnimatorParameterType::Bool, 0, false}};
    AnimatorLayer layer;
    AnimatorState idle = State("Idle", 2.0f, true);
    idle.transitions.push_back(To("Run", {"MotionValue", AnimatorCondition::Mode::Greater, 0.5f}));
    AnimatorState run = State("Run", 1.0f, true);
    run.transitions.push_back(To("Idle", {"MotionValue", AnimatorCondition::Mode::Less, 0.5f}));
    AnimatorState attack = State("Attack", 0.5f, false);
    // This transition has no condition and depends on time alone. Exit time is a fraction of the
    // clip, so 1 means the end of Attack, 0.5 s after it starts.
    AnimatorTransition back;
    back.destination = "Idle";
    back.hasExitTime = true;
    back.exitTime = 1;
    attack.transitions.push_back(back);
    // Idle comes first, and the tests expect the machine to start there.
    layer.states = {idle, run, attack};
    layer.anyStateTransitions.push_back(To("Attack", {"Attack", AnimatorCondition::Mode::If, 0}));
    controller->layers.push_back(layer);
    return controller;
}

// The world is declared before the animator because the animator's initialiser creates its object
// in it. The constructor body runs after both members are set, so the animation system is
// requested once the animator exists but before any frame. The animator is a reference to a
// component living in the world and must not be used after its object is destroyed.
struct AnimatorFixture : ::testing::Test {
    World world;
    AnimatorFixture() { AnimationSystem::Of(world); }
    Animator& animator = world.CreateObject("Enemy").AddComponent<Animator>(EnemyController());
    bool InState(const char* name) { return animator.GetCurrentAnimatorStateInfo(0).IsName(name); }
};

// Remembers what the animator looked like when the IK pass called it.
class IKProbe : public Component {
    ENGINE_COMPONENT(IKProbe)
public:
    int calls = 0;
    int layer = -1;
    float timeSeenInIK = -1;
    bool ikBeforeLateUpdate = false;
    // Records the state time first, then sets goals with distinct values, so the test can read
    // each one back from the animator and tell them apart.
    void OnAnimatorIK(int layerIndex) override {
        ++calls;
        layer = layerIndex;
        auto* animator = GetComponent<Animator>();
        timeSeenInIK = animator->GetCurrentAnimatorStateInfo(0).normalizedTime;
        animator->SetLookAtWeight(0.5f);
        animator->SetLookAtPosition({1, 2, 3});
        animator->SetIKPosition(AvatarIKGoal::RightHand, {4, 5, 6});
        animator->SetIKPositionWeight(AvatarIKGoal::RightHand, 2.0f);  // clamped to 1
    }
    void LateUpdate() override { ikBeforeLateUpdate = calls > 0; }
};

}  // namespace

TEST_F(AnimatorFixture, TriggerMovesTheMachineAndIsConsumed) {
    world.StepFrames(1);
    ASSERT_TRUE(InState("Idle"));
    animator.SetTrigger("Attack");
    EXPECT_TRUE(animator.GetBool(AnimatorHash("Attack"))) << "pending until a transition takes it";
    world.StepFrames(1);
    EXPECT_TRUE(InState("Attack"));
    EXPECT_FALSE(animator.GetBool(AnimatorHash("Attack"))) << "the transition consumed the trigger";

    // The clip ends after 0.5 s and the exit-time transition returns to Idle; the
    // consumed trigger does not send it back into Attack.
    world.StepSeconds(0.6);
    EXPECT_TRUE(InState("Idle"));
    // A trigger that was still pending would fire from any state, so a few more frames in Idle
    // show that it is really gone.
    world.StepFrames(5);
    EXPECT_TRUE(InState("Idle"));
}

TEST_F(AnimatorFixture, ParametersDriveConditionsBothWays) {
    // The values 1 and 0 lie well to either side of the shared 0.5 threshold, and one frame is
    // enough for each change of state.
    animator.SetFloat("MotionValue", 1.0f);
    world.StepFrames(1);
    EXPECT_TRUE(InState("Run"));
    animator.SetFloat("MotionValue", 0.0f);
    world.StepFrames(1);
    EXPECT_TRUE(InState("Idle"));
}

TEST_F(AnimatorFixture, CrossFadeWithZeroTimeSwitchesAtOnce) {
    animator.CrossFadeInFixedTime("Attack", 0, 0, 0);
    // No frame has been stepped since the call, so the switch happened inside it.
    EXPECT_TRUE(InState("Attack"));
    EXPECT_FALSE(animator.IsInTransition(0));

    // A timed blend keeps the source state current until it ends.
    animator.SetFloat("MotionValue", 1.0f);  // so Run stays once reached
    animator.CrossFadeInFixedTime("Run", 0.25f, 0, 0);
    // Three frames are 0.05 s of a 0.25 s blend, so Attack is still current and Run is reported as
    // next.
    world.StepFrames(3);
    EXPECT_TRUE(InState("Attack"));
    EXPECT_TRUE(animator.IsInTransition(0));
    EXPECT_TRUE(animator.GetNextAnimatorStateInfo(0).IsName("Run"));
    // This brings the total to about 0.3 s, past the end of the blend but short of Attack's 0.5 s
    // clip, so its own exit to Idle cannot interfere.
    world.StepSeconds(0.25);
    EXPECT_TRUE(InState("Run"));
    EXPECT_FALSE(animator.IsInTransition(0));

    animator.CrossFade("Base Layer.Idle", 0, 0, 0.25f);  // full path works as well as the short name
    EXPECT_TRUE(InState("Idle"));
    EXPECT_FLOAT_EQ(animator.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.25f);
}

TEST_F(AnimatorFixture, NormalisedTimeFollowsGameTimeAndHoldsAtScaleZeroOrWhenDisabled) {
    world.StepSeconds(1.0);  // Idle is 2 s long
    const AnimatorStateInfo info = animator.GetCurrentAnimatorStateInfo(0);
    EXPECT_NEAR(info.normalizedTime, 0.5f, 1e-3f);
    EXPECT_FLOAT_EQ(info.length, 2.0f);
    // A state has two hashes, one of its bare name and one of its path with the layer name in
    // front.
    EXPECT_EQ(info.shortNameHash, AnimatorHash("Idle"));
    EXPECT_EQ(info.fullPathHash, AnimatorHash("Base Layer.Idle"));

    // Frames still run at scale zero but game time stands still, so the state must stay at half of
    // its clip.
    world.time().SetTimeScale(0);
    world.StepSeconds(1.0);
    EXPECT_NEAR(animator.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f, 1e-3f);

    // Game time runs again before the animator is disabled, so the hold checked next comes from
    // the disabling alone.
    world.time().SetTimeScale(1);
    animator.SetEnabled(false);
    animator.SetTrigger("Attack");
    world.StepSeconds(1.0);
    EXPECT_NEAR(animator.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f, 1e-3f);
    EXPECT_TRUE(InState("Idle")) << "a disabled animator takes no transitions";

    animator.SetEnabled(true);
    world.StepFrames(1);
    EXPECT_TRUE(InState("Attack")) << "the trigger waited for the animator";
}

TEST_F(AnimatorFixture, PlayRestartsOrKeepsTheState) {
    world.StepSeconds(0.5);
    animator.Play("Idle");  // already playing, no time given: keeps its time
    // Half a second of the 2 s Idle clip is 0.25, and a Play without a time must not reset it.
    EXPECT_NEAR(animator.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.25f, 1e-3f);
    animator.Play("Idle", 0, 0);
    EXPECT_FLOAT_EQ(animator.GetCurrentAnimatorStateInfo(0).normalizedTime, 0);
    animator.Play("Run", -1, 0.75f);  // layer found by the animator
    EXPECT_TRUE(InState("Run"));
    EXPECT_FLOAT_EQ(animator.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.75f);
}

TEST_F(AnimatorFixture, UnknownNamesWarnOnceAndChangeNothing) {
    LogCapture log;
    Log::SetStderrEnabled(false);
    animator.SetFloat("Missing", 1);
    // Repeats the unknown name on purpose: two calls must leave a single warning in the log.
    animator.SetFloat("Missing", 2);
    animator.SetInteger("MotionValue", 3);  // wrong type
    animator.Play("Nowhere");
    Log::SetStderrEnabled(true);
    EXPECT_EQ(log.CountContaining("does not exist", LogType::Warning), 1);
    EXPECT_EQ(log.CountContaining("another type", LogType::Warning), 1);
    EXPECT_EQ(log.CountContaining("no state", LogType::Warning), 1);
    // The integer call was refused because the parameter is a float, so its starting value of 0
    // remains.
    EXPECT_FLOAT_EQ(animator.GetFloat(AnimatorHash("MotionValue")), 0);
    EXPECT_TRUE(InState("Idle"));
}

TEST_F(AnimatorFixture, IKGoalsReachTheCallbackAfterTheAnimatorStep) {
    // The probe must share the animator's object, since its callback finds the animator with
    // GetComponent.
    auto& probe = animator.gameObject().AddComponent<IKProbe>();
    world.StepSeconds(1.0);
    EXPECT_EQ(probe.calls, 60) << "once a frame";
    EXPECT_EQ(probe.layer, 0);
    EXPECT_TRUE(probe.ikBeforeLateUpdate);
    // A callback that ran before the advance would lag by one frame, 1/120 of the 2 s Idle clip,
    // and this comparison would fail.
    EXPECT_FLOAT_EQ(probe.timeSeenInIK, animator.GetCurrentAnimatorStateInfo(0).normalizedTime)
        << "the callback sees this frame's advance";
    EXPECT_FLOAT_EQ(animator.lookAtWeight(), 0.5f);
    EXPECT_EQ(animator.lookAtPosition(), glm::vec3(1, 2, 3));
    EXPECT_EQ(animator.GetIKPosition(AvatarIKGoal::RightHand), glm::vec3(4, 5, 6));
    // The probe asked for a weight of 2, and the animator stored the upper limit of 1.
    EXPECT_FLOAT_EQ(animator.GetIKPositionWeight(AvatarIKGoal::RightHand), 1.0f);

    animator.SetEnabled(false);
    world.StepFrames(5);
    EXPECT_EQ(probe.calls, 60) << "a disabled animator runs no IK pass";
}

TEST(AnimatorBones, BoneHandlesGoAbsentWithTheBoneAndFollowCopies) {
    World world;
    AnimationSystem::Of(world);
    GameObject& body = world.CreateObject("Body");
    GameObject& hips = world.CreateObject("Hips", &body.transform());
    auto& animator = body.AddComponent<Animator>(EnemyController());
    animator.SetBoneTransform(HumanBodyBones::Hips, &hips.transform());
    EXPECT_EQ(animator.GetBoneTransform(HumanBodyBones::Hips), &hips.transform());
    EXPECT_EQ(animator.GetBoneTransform(HumanBodyBones::Head), nullptr);

    // Copying the body copies its child too, and the copied animator must point to its own hips,
    // not to those of the original.
    GameObject& copy = world.Instantiate(body);
    Transform* copiedHips = copy.GetComponent<Animator>()->GetBoneTransform(HumanBodyBones::Hips);
    ASSERT_NE(copiedHips, nullptr);
    EXPECT_EQ(copiedHips, &copy.transform().GetChild(0));

    // Destruction takes effect at the end of a frame, so one is stepped before the bone is
    // expected to read as null.
    world.Destroy(hips);
    world.StepFrames(1);
    EXPECT_EQ(animator.GetBoneTransform(HumanBodyBones::Hips), nullptr);
    EXPECT_EQ(HumanBodyBoneFromName("LeftUpperLeg"), HumanBodyBones::LeftUpperLeg);
}

TEST(AnimatorHash, IsStableAcrossRuns) {
    // Cached identifiers end up in data: the function must never change.
    EXPECT_EQ(AnimatorHash(""), int(2166136261u));
    // Both constants are larger than the largest int, so the casts turn them into the matching
    // negative values.
    EXPECT_EQ(AnimatorHash("a"), int(0xe40c292cu));
    EXPECT_NE(AnimatorHash("Attack"), AnimatorHash("TapAttack"));
    // Checked by the compiler, so the hash must also stay usable in constant expressions.
    static_assert(Animator::StringToHash("SlicePose") == AnimatorHash("SlicePose"));
}

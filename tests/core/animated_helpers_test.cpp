// The helpers on animated characters and popups: cached identifiers, popup
// restart, look-at easing.

#include <gtest/gtest.h>

#include <memory>

#include "core/animator_hashes.h"
#include "core/look_at_target.h"
#include "core/popup_text.h"
#include "core_world.h"
#include "platform/animation/animation_system.h"
#include "platform/animation/animator_controller.h"

using namespace game;
using game::testing::CoreWorld;

namespace {

// Checks the animation helpers in a stepped world: cached animator identifiers, a popup that
// restarts its state, and a look-at weight that eases in. The fixture touches the world's
// animation system before a test body runs, then lends its tests an animator with two states.
// Those tests wire the component's references by hand, call it, step the world and read the
// animator back. The references have to be set before the first call or step that uses them.
struct Animated : CoreWorld {
    Animated() { engine::AnimationSystem::Of(world); }

    /// An animator with one layer of "Idle" then "Popup" (both 1 s).
    engine::Animator& MakeAnimator(engine::GameObject& object) {
        auto controller = std::make_shared<engine::AnimatorController>();
        engine::AnimatorLayer layer;
        engine::AnimatorState idle, popup;
        idle.name = "Idle";
        popup.name = "Popup";
        // The braces copy both states and push_back copies the layer, so the names must be filled
        // in first; a later change to idle or popup would not reach the controller.
        layer.states = {idle, popup};
        controller->layers.push_back(layer);
        engine::Animator& animator = object.AddComponent<engine::Animator>();
        animator.SetController(controller);
        return animator;
    }
};

}  // namespace

TEST(AnimatorHashes, AreZeroUntilCachedThenTheEnginesIdentifiers) {
    // These values are static and outlive a test, so the first and last ones compared are zeroed;
    // an earlier caching could otherwise make their checks pass.
    AnimatorHashes::MotionValue = AnimatorHashes::GeneralHandsPose = 0;
    AnimatorHashes::CacheHashes();
    EXPECT_EQ(AnimatorHashes::MotionValue, engine::Animator::StringToHash("MotionValue"));
    EXPECT_EQ(AnimatorHashes::Attack, engine::Animator::StringToHash("Attack"));
    EXPECT_EQ(AnimatorHashes::AttackValue, engine::Animator::StringToHash("AttackValue"));
    EXPECT_EQ(AnimatorHashes::WithoutLegs, engine::Animator::StringToHash("WithoutLegs"));
    EXPECT_EQ(AnimatorHashes::SlicePose, engine::Animator::StringToHash("SlicePose"));
    EXPECT_EQ(AnimatorHashes::TapAttack, engine::Animator::StringToHash("TapAttack"));
    EXPECT_EQ(AnimatorHashes::StandUpFromBack, engine::Animator::StringToHash("StandUpFromBack"));
    EXPECT_EQ(AnimatorHashes::StandUpFromFace, engine::Animator::StringToHash("StandUpFromFace"));
    EXPECT_EQ(AnimatorHashes::HitReaction, engine::Animator::StringToHash("HitReaction"));
    EXPECT_EQ(AnimatorHashes::GeneralHandsPose, engine::Animator::StringToHash("GeneralHandsPose"));
}

TEST_F(Animated, PopupSetsTextAndColourAndRestartsItsStateFromTheBeginning) {
    engine::GameObject& object = world.CreateObject("Praise");
    engine::Animator& animator = MakeAnimator(object);
    engine::Text& text = world.CreateObject("Label", &object.transform()).AddComponent<engine::Text>();
    PopupText& popup = object.AddComponent<PopupText>();
    popup.animator = animator;
    popup.popupText = text;

    const engine::Color gold{1, 0.8f, 0, 1};
    popup.SetPopup("Great!", gold);
    world.StepSeconds(0.5);
    EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("Popup"));
    // Half a second into a 1 s state is about 0.5, so the zero expected later proves a restart and
    // not a state that never moved.
    EXPECT_GT(animator.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.4f);
    popup.SetPopup("Awesome!", engine::colors::white);
    EXPECT_EQ(text.text, "Awesome!");
    EXPECT_EQ(text.color, engine::colors::white);
    EXPECT_FALSE(animator.IsInTransition(0));
    // Read without a step in between: the restart has to take effect inside SetPopup.
    EXPECT_NEAR(animator.GetCurrentAnimatorStateInfo(0).normalizedTime, 0, 1e-6f);
}

TEST_F(Animated, LookAtEasesInFromZeroAfterBeingSwitchedOff) {
    engine::GameObject& character = world.CreateObject("Enemy");
    engine::Animator& animator = MakeAnimator(character);
    engine::GameObject& target = world.CreateObject("Camera");
    target.transform().SetPosition(glm::vec3(0, 2, 5));
    LookAtTarget& look = character.AddComponent<LookAtTarget>();
    look.animator = animator;
    look.lookOffset = glm::vec3(0, 0.5f, 0);
    look.SetIKTarget(&target.transform());
    look.CanLookAt(true);

    world.Step();
    const float firstWeight = 2 * float(engine::World::kHeadlessDt);  // lerp(0, 1, 2 dt)
    EXPECT_NEAR(look.weight, firstWeight, 1e-5f);
    EXPECT_NEAR(animator.lookAtWeight(), firstWeight, 1e-5f);
    // The target at (0, 2, 5) plus the offset (0, 0.5, 0) gives (0, 2.5, 5).
    EXPECT_NEAR(glm::distance(animator.lookAtPosition(), glm::vec3(0, 2.5f, 5)), 0, 1e-5f);
    world.StepSeconds(2.0);
    // Each step closes 2 dt of the remaining gap, so after about 2 s the gap is near e^-4, or
    // 0.02.
    EXPECT_GT(look.weight, 0.95f);

    look.CanLookAt(false);
    world.Step();
    // Switching off drops the weight to exactly zero in one step, with no easing out.
    EXPECT_EQ(look.weight, 0.0f);
    look.CanLookAt(true);
    world.Step();
    EXPECT_NEAR(look.weight, firstWeight, 1e-5f);  // eases in again from nothing
}

// The ragdoll: switching on and off, which stand-up plays, the one-second
// blend from the fallen pose, and when the character counts as up again.

#include <gtest/gtest.h>

#include "core/animator_hashes.h"
#include "core/core_world.h"
#include "enemies/ragdoll.h"
#include "platform/animation/animation_system.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/physics_world.h"

using namespace game;
using engine::HumanBodyBones;
using game::testing::CoreWorld;

namespace {

/// A character of four bones (hips with head and both upper legs), each a
/// body with a capsule, standing up by animation states of 1.5 s that drive
/// the left leg back to its rest rotation.
struct RagdollRig : CoreWorld {
    // Members are built in order, so the physics system is in the world before the constructor
    // adds the first body.
    engine::PhysicsWorld& physics = world.AddSystem<engine::PhysicsWorld>(world);
    engine::GameObject& enemy = world.CreateObject("Enemy");
    engine::GameObject& character = world.CreateObject("Character", &enemy.transform());
    engine::Transform* hips = nullptr;
    engine::Transform* head = nullptr;
    engine::Transform* leftLeg = nullptr;
    engine::Transform* rightLeg = nullptr;
    Ragdoll* ragdoll = nullptr;
    engine::Animator* animator = nullptr;

    static std::shared_ptr<engine::AnimatorController> Controller() {
        auto controller = std::make_shared<engine::AnimatorController>();
        controller->layers.resize(1);
        auto& states = controller->layers[0].states;
        engine::AnimatorState idle;
        idle.name = "Idle";
        idle.loop = true;
        states.push_back(idle);
        for (const char* name : {"StandUpFromBack", "StandUpFromFace"}) {
            engine::AnimatorState standUp;
            standUp.name = name;
            standUp.length = 1.5f;
            engine::AnimatorTransition done;
            done.destination = "Idle";
            done.hasExitTime = true;
            // The exit comes at the end of the 1.5 s clip. Idle then becomes the current state,
            // and that change is what the ragdoll takes as being up again.
            done.exitTime = 1;
            standUp.transitions.push_back(done);
            engine::PoseChannel leg;
            leg.bone = HumanBodyBones::LeftUpperLeg;
            // Two equal keys hold the leg at its rest rotation for the whole clip, so any angle
            // seen during the blend comes from the fallen pose. No other bone has a channel.
            leg.keys = {{0, glm::quat(1, 0, 0, 0)}, {1, glm::quat(1, 0, 0, 0)}};
            standUp.pose.push_back(leg);
            states.push_back(standUp);
        }
        return controller;
    }

    // Adds the bone's body and collider to the ragdoll's lists at the same index, so a loop can
    // walk them as pairs, and maps the bone in the animator. Both `ragdoll` and `animator` must be
    // set before the first call. The hips are added first and so hold index 0.
    engine::Transform& Bone(const char* name, engine::Transform& parent, glm::vec3 local,
                            HumanBodyBones bone) {
        engine::GameObject& object = world.CreateObject(name, &parent);
        object.transform().SetLocalPosition(local);
        auto& body = object.AddComponent<engine::RigidBody>();
        body.isKinematic = true;
        auto& capsule = object.AddComponent<engine::CapsuleCollider>();
        capsule.radius = 0.1f;
        capsule.height = 0.4f;
        capsule.SetEnabled(false);
        ragdoll->ragdollBodies.emplace_back(body);
        ragdoll->ragdollColliders.emplace_back(capsule);
        animator->SetBoneTransform(bone, &object.transform());
        return object.transform();
    }

    RagdollRig() {
        // The tests use these hashes as the expected states, so they are cached before anything
        // else is built.
        AnimatorHashes::CacheHashes();
        engine::AnimationSystem::Of(world);
        enemy.SetActive(false);
        enemy.transform().SetPosition({0, 3, 0});  // no ground anywhere below
        animator = &character.AddComponent<engine::Animator>(Controller());
        ragdoll = &enemy.AddComponent<Ragdoll>();
        ragdoll->animator = *animator;
        hips = &Bone("Hips", character.transform(), {0, 1, 0}, HumanBodyBones::Hips);
        head = &Bone("Head", *hips, {0, 0.7f, 0}, HumanBodyBones::Head);
        leftLeg = &Bone("LeftUpperLeg", *hips, {0.15f, -0.1f, 0}, HumanBodyBones::LeftUpperLeg);
        rightLeg = &Bone("RightUpperLeg", *hips, {-0.15f, -0.1f, 0}, HumanBodyBones::RightUpperLeg);
        // The hips' body serves as the spine too, since this rig has no separate bone for it.
        ragdoll->spine = *hips->GetComponent<engine::RigidBody>();
        enemy.SetActive(true);
        world.StepFrames(1);
    }

    /// Lays the body flat with the legs' horizontal offsets from the hips as given.
    void Fall(glm::vec3 left, glm::vec3 right, float legTurnDegrees = 0) {
        // Switched on before the bones are placed, because this turns the animator off and leaves
        // the pose to the test.
        ragdoll->SetRagdollEnabled(true);
        world.StepFrames(1);
        // Parents are placed before children: moving the hips carries the head and legs along, so
        // the hips moved last would spoil the positions set for the others. The head ends up 0.7
        // from the hips along z, which puts the body's left and right along x.
        hips->SetPosition({2, 0.2f, 1});
        head->SetPosition({2, 0.2f, 1.7f});
        leftLeg->SetPosition(glm::vec3(2, 0.2f, 1) + left);
        rightLeg->SetPosition(glm::vec3(2, 0.2f, 1) + right);
        leftLeg->SetLocalRotation(glm::angleAxis(glm::radians(legTurnDegrees), glm::vec3(1, 0, 0)));
    }

    int CurrentState() const { return animator->GetCurrentAnimatorStateInfo(0).shortNameHash; }
    // The rest rotation is the identity, so this angle is the leg's distance from the animated
    // pose: 90 as fallen at 90 degrees, 0 once the animation has taken over.
    float LeftLegDegrees() const { return glm::degrees(glm::angle(leftLeg->localRotation())); }
};

}  // namespace

TEST_F(RagdollRig, SwitchingOnHandsTheBonesToPhysicsAndDetachesTheCharacter) {
    ragdoll->SetRagdollEnabled(true);
    EXPECT_TRUE(ragdoll->IsRagdollActive());
    EXPECT_FALSE(animator->enabled());
    EXPECT_EQ(character.transform().parent(), nullptr) << "the body stays if its enemy is destroyed";
    for (std::size_t i = 0; i < ragdoll->ragdollBodies.size(); ++i) {
        EXPECT_FALSE(ragdoll->ragdollBodies[i]->isKinematic);
        EXPECT_TRUE(ragdoll->ragdollColliders[i]->enabled());
    }
    EXPECT_TRUE(ragdoll->IsValid());
    // One lost body out of four is enough to make the whole ragdoll invalid.
    world.Destroy(head->gameObject());
    world.StepFrames(1);
    EXPECT_FALSE(ragdoll->IsValid()) << "a body lost to a cut";
}

TEST_F(RagdollRig, TheStandUpFollowsTheSideTheBodyLiesOnAndItsMirrorImagePicksTheOther) {
    struct Case {
        const char* what;
        glm::vec3 left, right;
        int state;
    };
    // The cases differ only in the sign of x. Flipping it swaps the left and right legs while the
    // head keeps its direction, which amounts to turning the body over.
    const Case cases[] = {
        {"on the back", {0.15f, 0, 0.05f}, {-0.05f, 0, -0.15f}, AnimatorHashes::StandUpFromBack},
        {"mirrored", {-0.15f, 0, 0.05f}, {0.05f, 0, -0.15f}, AnimatorHashes::StandUpFromFace},
    };
    for (const Case& c : cases) {
        Fall(c.left, c.right);
        // The character object moves down to floor height during the switch, so the hips' world
        // position is noted first to show that they do not move with it.
        const glm::vec3 fallenHips = hips->position();
        ragdoll->SetRagdollEnabled(false);
        // No step runs between the switch and these checks, so the choice of state and the move
        // must be finished inside the call.
        EXPECT_EQ(CurrentState(), c.state) << c.what;
        EXPECT_EQ(ragdoll->currentStandUpAnimationHash, c.state) << c.what;
        EXPECT_NEAR(glm::distance(hips->position(), fallenHips), 0.0f, 1e-4f)
            << c.what << ": the hips stay put";
        EXPECT_NEAR(character.transform().position().y, 0.0f, 1e-4f)
            << c.what << ": no floor counts as height 0";
        EXPECT_EQ(character.transform().parent(), nullptr)
            << c.what << ": without a parent it stays at the root";
        EXPECT_TRUE(ragdoll->ragdollBodies[0]->isKinematic);
        EXPECT_FALSE(ragdoll->ragdollColliders[0]->enabled());
        // Outlasts the 1.5 s stand-up, so the next case starts with the character up.
        world.StepSeconds(2.0);
    }
}

// The clock is read at three points after the switch. At 0.5 s half of the 90 degrees is left, at
// 1.05 s the blend is over but the 1.5 s clip still plays, and at 1.65 s Idle has taken over.
TEST_F(RagdollRig, BonesBlendFromTheFallenPoseOverOneSecondAndTheCharacterIsUpWhenTheStandUpEnds) {
    Fall({0.15f, 0, 0.05f}, {-0.05f, 0, -0.15f}, 90);
    const glm::quat headFallen = head->localRotation();
    ragdoll->SetRagdollEnabled(false);
    world.StepSeconds(0.5);
    EXPECT_NEAR(LeftLegDegrees(), 45.0f, 3.0f) << "halfway between the fallen pose and the animation";
    EXPECT_TRUE(ragdoll->IsRagdollActive());
    world.StepSeconds(0.55);
    EXPECT_NEAR(LeftLegDegrees(), 0.0f, 0.5f) << "all animation after one second";
    EXPECT_FALSE(ragdoll->isBlendingToAnimation);
    EXPECT_TRUE(ragdoll->IsRagdollActive()) << "the stand-up animation still plays";
    EXPECT_EQ(head->localRotation(), headFallen)
        << "a bone the animation does not drive keeps its fallen pose";
    world.StepSeconds(0.6);
    EXPECT_FALSE(ragdoll->IsRagdollActive()) << "another state is current";
}

TEST_F(RagdollRig, TheBlendFollowsScaledTime) {
    Fall({0.15f, 0, 0.05f}, {-0.05f, 0, -0.15f}, 90);
    // Set after the fall, so only the blend is slowed. One real second gives 0.5 s of scaled time
    // and leaves 45 degrees, while a blend on real time would already read 0.
    world.time().SetTimeScale(0.5f);
    ragdoll->SetRagdollEnabled(false);
    world.StepSeconds(1.0);
    EXPECT_NEAR(LeftLegDegrees(), 45.0f, 3.0f) << "one real second is half the blend in slow motion";
}

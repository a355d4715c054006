#pragma once
// Switches a humanoid enemy between its animated body and a physical ragdoll
// and back. Switching off puts the character's root under the fallen hips,
// plays the stand-up animation for lying on the back or the face, and blends
// each bone from the fallen pose into it over one second.

#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/animation/animator.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/component.h"

namespace game {

/// One ragdoll body's pose as the stand-up blend knows it (local space).
struct RagdollBoneTransform {
    glm::vec3 prevPosition{0};             ///< local position the blend wrote last
    glm::vec3 storedPosition{0};           ///< local position when the ragdoll was switched off
    glm::quat prevRotation{1, 0, 0, 0};    ///< local rotation the blend wrote last
    glm::quat storedRotation{1, 0, 0, 0};  ///< local rotation when the ragdoll was switched off
};

class Ragdoll : public engine::Component {
    ENGINE_COMPONENT(Ragdoll)
public:
    static constexpr float kFloorProbeLength = 2.0f;  ///< units the floor ray reaches below the hips + 1
    static constexpr float kPoseTolerance = 1e-5f;    ///< a bone counts as untouched within this

    engine::Handle<engine::Transform> animatorParent;         ///< carries the animated character; optional
    engine::Handle<engine::Collider> animatorParentCollider;  ///< its collider, found at creation
    engine::Handle<engine::Animator> animator;  ///< humanoid animator; its transform is the root
    engine::Handle<engine::RigidBody> spine;    ///< the spine body
    std::vector<engine::Handle<engine::RigidBody>> ragdollBodies;    ///< all bodies
    std::vector<engine::Handle<engine::Collider>> ragdollColliders;  ///< one per body, same order
    engine::Handle<engine::Transform> hips;                          ///< the hips bone, found at creation
    std::vector<RagdollBoneTransform> boneTransforms;                ///< one per body, made at creation
    int currentStandUpAnimationHash = 0;                             ///< stand-up state that was played
    bool isBlendingToAnimation = false;                              ///< the per-frame blend is running
    float blendTime = 1.0f;                                          ///< seconds of the blend
    float blendTimer = 0.0f;                                         ///< seconds since the blend started

    /// The spine body (enemies cast their ground ray from it).
    engine::RigidBody* Spine() const { return spine.Get(); }
    /// True from switching on until the stand-up animation has ended.
    bool IsRagdollActive() const { return isRagdollActive_; }
    void SetIsRagdollActive(bool value) { isRagdollActive_ = value; }

    /// Hips, bone records and the parent's collider.
    void Awake() override;
    /// True: a ragdoll (root detached to the scene root). False: stand up.
    void SetRagdollEnabled(bool value);
    /// False once any body or collider of the ragdoll is gone (a sliced body).
    bool IsValid() const;
    /// Every body's velocity, units per second.
    void SetVelocities(glm::vec3 velocity);
    /// Every body still.
    void ResetVelocities();
    /// Every body dynamic without gravity, every collider off.
    void FullDisableRagdoll();
    /// Clears `IsRagdollActive` once the stand-up animation has ended.
    void SetNotActiveWhenStandUp();
    /// The stand-up blend, after animation has been applied this frame.
    void LateUpdate() override;

    // The steps of standing up, in the order they run.
    void CorrectAnimatorPosition();
    /// Height of the floor under the hips above the root (the argument is unused).
    float GetDistanceToFloor(float currentY) const;
    /// Horizontal unit direction the character should face after standing up.
    glm::vec3 GetRagdollDirection() const;
    /// True when the fallen body lies on its back.
    bool CheckIfOnBack() const;
    void TryCorrectAnimatorParentPosition();
    void CachePose();
    void StartStandUp();

private:
    engine::Transform* Root() const;
    glm::vec3 BonePosition(engine::HumanBodyBones bone) const;
    engine::Routine WaitForStand();

    bool isRagdollActive_ = false;
};

}  // namespace game

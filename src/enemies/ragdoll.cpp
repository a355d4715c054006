/*
 * Hands a character's bones back and forth between its animator and physics. Switching on frees
 * the root from its parent and lets the bodies move. Switching off brings the root and the parent
 * to where the body fell, records each body's local pose, then starts a stand-up state. From there
 * LateUpdate fades the recorded pose out over the animated one, and a routine clears the active
 * flag once that state is over. Bodies, colliders and bone records are matched by index, so the
 * lists must keep the same order, and Awake must run first to find the hips and size the records.
 */
#include "enemies/ragdoll.h"

#include <limits>

#include "core/animator_hashes.h"
#include "platform/physics/physics.h"
#include "platform/scene/game_object.h"
#include "platform/scene/world.h"

namespace game {
namespace {

constexpr int kLayerGround = 8;

// Rotation turning direction `from` onto `to`; identity when either is degenerate.
glm::quat FromToRotation(glm::vec3 from, glm::vec3 to) {
    const float a = glm::length(from), b = glm::length(to);
    // The division below needs a real length, and glm's two-vector quaternion expects unit
    // vectors.
    if (a < 1e-6f || b < 1e-6f) return glm::quat(1, 0, 0, 0);
    return glm::quat(from / a, to / b);
}

// Spherical interpolation of vectors: direction by angle, length linearly.
glm::vec3 SlerpVector(glm::vec3 from, glm::vec3 to, float t) {
    // Turning the direction keeps the length on the way: halfway between two unit vectors at 90
    // degrees a straight mix has length 0.71, this one 1. From (2,0,0) to (0,0,4) at t = 0.5 it
    // gives length 3 at 45 degrees. A vector near zero has no direction to turn, so it falls back
    // to the straight mix.
    const float a = glm::length(from), b = glm::length(to);
    if (a < 1e-6f || b < 1e-6f) return glm::mix(from, to, t);
    const glm::quat turn = glm::slerp(glm::quat(1, 0, 0, 0), glm::quat(from / a, to / b), t);
    return turn * (from / a) * glm::mix(a, b, t);
}

// q and -q are the same rotation, hence the absolute value. A tolerance of 1e-5 lets through a
// turn of about half a degree.
bool Differs(glm::quat a, glm::quat b, float tolerance) {
    return 1.0f - std::abs(glm::dot(a, b)) > tolerance;
}

bool Differs(glm::vec3 a, glm::vec3 b, float tolerance) { return glm::length(a - b) > tolerance; }

}  // namespace

void Ragdoll::Awake() {
    hips = animator ? animator->GetBoneTransform(engine::HumanBodyBones::Hips) : nullptr;
    boneTransforms.assign(ragdollBodies.size(), RagdollBoneTransform{});
    if (animatorParent) animatorParentCollider = animatorParent->GetComponent<engine::Collider>();
}

engine::Transform* Ragdoll::Root() const { return animator ? &animator->transform() : nullptr; }

glm::vec3 Ragdoll::BonePosition(engine::HumanBodyBones bone) const {
    engine::Transform* found = animator ? animator->GetBoneTransform(bone) : nullptr;
    return found ? found->position() : glm::vec3(0);
}

void Ragdoll::SetRagdollEnabled(bool value) {
    if (animator) animator->SetEnabled(!value);
    if (animatorParent && animatorParentCollider) animatorParentCollider->SetEnabled(!value);
    if (value) {
        isRagdollActive_ = true;
        // At the scene root the fallen body stays when its enemy object is destroyed.
        if (engine::Transform* root = Root()) root->SetParent(nullptr, true);
    } else {
        // The order matters: the pose is cached in local space, so the root and hips must have
        // reached their final places first. The active flag stays set here; WaitForStand clears it
        // later.
        CorrectAnimatorPosition();
        TryCorrectAnimatorParentPosition();
        CachePose();
        StartStandUp();
    }
    for (std::size_t i = 0; i < ragdollBodies.size(); ++i) {
        if (engine::RigidBody* body = ragdollBodies[i].Get()) body->isKinematic = !value;
        if (i < ragdollColliders.size())
            if (engine::Collider* collider = ragdollColliders[i].Get()) collider->SetEnabled(value);
    }
}

// Empty lists count as valid; one lost handle in either list is enough to fail.
bool Ragdoll::IsValid() const {
    for (const auto& body : ragdollBodies)
        if (!body) return false;
    for (const auto& collider : ragdollColliders)
        if (!collider) return false;
    return true;
}

void Ragdoll::SetVelocities(glm::vec3 velocity) {
    for (const auto& body : ragdollBodies)
        if (body) body->SetVelocity(velocity);
}

void Ragdoll::ResetVelocities() {
    for (const auto& body : ragdollBodies)
        if (body) {
            body->SetVelocity(glm::vec3(0));
            body->SetAngularVelocity(glm::vec3(0));
        }
}

// Velocities are left as they are; ResetVelocities is the call that stops the bodies.
void Ragdoll::FullDisableRagdoll() {
    for (const auto& body : ragdollBodies)
        if (body) {
            body->isKinematic = false;
            body->useGravity = false;
        }
    for (const auto& collider : ragdollColliders)
        if (collider) collider->SetEnabled(false);
}

void Ragdoll::SetNotActiveWhenStandUp() { StartRoutine(WaitForStand()); }

float Ragdoll::GetDistanceToFloor(float /*currentY*/) const {
    engine::Transform* root = Root();
    if (!hips || !root) return 0;
    engine::RaycastHit hit;
    // Starting one unit above the hips still finds the ground when they have sunk a little into
    // it, and leaves one unit of reach below them.
    const glm::vec3 from = hips->position() + glm::vec3(0, 1, 0);
    // A miss counts as the floor at the world origin's height.
    float floorY = 0;
    if (engine::Physics::Raycast(from, glm::vec3(0, -1, 0), hit, kFloorProbeLength,
                                 engine::LayerMask::Of(kLayerGround), engine::QueryTriggers::Ignore))
        floorY = hit.point.y;
    // Signed: ground at 0.1 under a root at 1.0 gives -0.9, the move that puts the root on the
    // floor.
    return floorY - root->position().y;
}

bool Ragdoll::CheckIfOnBack() const {
    const glm::vec3 hipsPosition = hips ? hips->position() : glm::vec3(0);
    const glm::vec3 left = BonePosition(engine::HumanBodyBones::LeftUpperLeg) - hipsPosition;
    const glm::vec3 right = BonePosition(engine::HumanBodyBones::RightUpperLeg) - hipsPosition;
    // Seen from above, the left thigh's offset is turned onto +x and the side the right one lands
    // on decides. Offsets (0.1, -0.05) and (-0.1, -0.05) in x and z give r.z of about -0.09, so on
    // the back; with both z values at +0.05 it is +0.09, so on the face.
    const glm::quat toRight = FromToRotation(glm::vec3(left.x, 0, left.z), glm::vec3(1, 0, 0));
    const glm::vec3 r = toRight * glm::vec3(right.x, 0, right.z);
    return r.z < 0;
}

glm::vec3 Ragdoll::GetRagdollDirection() const {
    const glm::vec3 hipsPosition = hips ? hips->position() : glm::vec3(0);
    // Points from head to hips. A body on its back rises facing its feet, one on its face rises
    // facing the way its head points.
    glm::vec3 v = hipsPosition - BonePosition(engine::HumanBodyBones::Head);
    v.y = 0;
    const float length = glm::length(v);
    v = length > 1e-6f ? v / length : glm::vec3(0);
    return CheckIfOnBack() ? v : -v;
}

void Ragdoll::CorrectAnimatorPosition() {
    engine::Transform* root = Root();
    if (!root || !hips) return;
    const glm::vec3 offset = hips->position() - root->position();
    const float dy = GetDistanceToFloor(root->position().y);
    const glm::vec3 shift(offset.x, dy, offset.z);
    // The hips hang under the root, so they step back by the shift and the root's move carries
    // them forward again: the visible body stays put. With hips (3, 0.4, 5), root (0, 1, 0) and
    // floor 0, the shift is (3, -1, 5) and the root ends at (3, 0, 5).
    hips->SetPosition(hips->position() - shift);
    root->SetPosition(root->position() + shift);

    const glm::vec3 dir = GetRagdollDirection();
    const glm::vec3 fwd = root->forward();
    // Zero when the body lies exactly along the vertical: keep the facing then.
    if (glm::length(dir) < 1e-6f) return;
    root->SetRotation(FromToRotation(fwd, dir) * root->rotation());
    // The opposite turn cancels the one inherited from the root, so the body does not swing round.
    hips->SetRotation(FromToRotation(dir, fwd) * hips->rotation());
}

void Ragdoll::TryCorrectAnimatorParentPosition() {
    engine::Transform* root = Root();
    if (!animatorParent || !root) return;
    // The parent moves while the root is still detached; otherwise it would drag the root along.
    // Afterwards the root sits exactly on it.
    animatorParent->SetPosition(root->position());
    animatorParent->SetRotation(engine::LookRotation(root->forward()));
    root->SetParent(animatorParent.Get(), false);
    root->SetLocalPosition(glm::vec3(0));
    root->SetLocalRotation(glm::quat(1, 0, 0, 0));
}

void Ragdoll::CachePose() {
    for (std::size_t i = 0; i < ragdollBodies.size() && i < boneTransforms.size(); ++i) {
        engine::RigidBody* body = ragdollBodies[i].Get();
        if (!body) continue;
        RagdollBoneTransform& record = boneTransforms[i];
        // Starting both values equal makes the first blended frame compare the animated bone with
        // the fallen pose.
        record.prevPosition = record.storedPosition = body->transform().localPosition();
        record.prevRotation = record.storedRotation = body->transform().localRotation();
    }
}

void Ragdoll::StartStandUp() {
    isBlendingToAnimation = true;
    blendTimer = 0;
    currentStandUpAnimationHash =
        CheckIfOnBack() ? AnimatorHashes::StandUpFromBack : AnimatorHashes::StandUpFromFace;
    if (animator) animator->Play(currentStandUpAnimationHash, 0, 0.0f);
}

void Ragdoll::LateUpdate() {
    if (!isBlendingToAnimation) {
        blendTimer = 0;
        return;
    }
    blendTimer += world().time().deltaTime();
    // Share of the fallen pose: from 1 down to 0 over `blendTime`.
    const float w = blendTime > 0 ? 1.0f - glm::clamp(blendTimer / blendTime, 0.0f, 1.0f) : 0.0f;
    for (std::size_t i = 0; i < ragdollBodies.size() && i < boneTransforms.size(); ++i) {
        engine::RigidBody* body = ragdollBodies[i].Get();
        if (!body) continue;
        engine::Transform& bone = body->transform();
        RagdollBoneTransform& record = boneTransforms[i];
        // A bone the animation did not move this frame still holds what we wrote: leave it.
        if (Differs(record.prevRotation, bone.localRotation(), kPoseTolerance)) {
            record.prevRotation = glm::slerp(bone.localRotation(), record.storedRotation, w);
            bone.SetLocalRotation(record.prevRotation);
        }
        if (Differs(record.prevPosition, bone.localPosition(), kPoseTolerance)) {
            record.prevPosition = SlerpVector(bone.localPosition(), record.storedPosition, w);
            bone.SetLocalPosition(record.prevPosition);
        }
    }
    // The clamp brings the share to exactly 0, so the blend ends only after a frame that wrote the
    // pure animated pose. A blend time of 0 gets there on its first frame.
    if (std::abs(w) < std::numeric_limits<float>::min()) {
        isBlendingToAnimation = false;
        SetNotActiveWhenStandUp();
    }
}

engine::Routine Ragdoll::WaitForStand() {
    // Also ends at once if the animator is gone or has already moved on to another state.
    while (animator && animator->GetCurrentAnimatorStateInfo(0).shortNameHash == currentStandUpAnimationHash)
        co_await engine::NextFrame();
    isRagdollActive_ = false;
}

}  // namespace game

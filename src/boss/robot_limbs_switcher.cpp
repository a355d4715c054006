#include "boss/robot_limbs_switcher.h"

#include "platform/scene/game_object.h"

namespace game {

namespace {

engine::Transform* Bone(const RobotLimb& limb, std::size_t i) {
    // The content check asks for three bones a limb; a short list copies what it has.
    return i < limb.limbs.size() ? limb.limbs[i].Get() : nullptr;
}

}  // namespace

void RobotLimbsSwitcher::SwitchToPieces(RobotLimbs& origin, RobotLimbs& destination) {
    CopyPose(origin, destination);
    origin.gameObject().SetActive(false);
    destination.gameObject().SetActive(true);
}

void RobotLimbsSwitcher::CopyPose(const RobotLimbs& origin, const RobotLimbs& destination) {
    // Hips before head: in a copy whose bones hang from the hips, placing the
    // hips last would carry the head away from the pose it was just given.
    CopyTransform(origin.hips.Get(), destination.hips.Get());
    CopyTransform(origin.head.Get(), destination.head.Get());
    for (std::size_t i = 0; i < RobotLimb::kBones; ++i) {
        CopyTransform(Bone(origin.leftArm, i), Bone(destination.leftArm, i));
        CopyTransform(Bone(origin.rightArm, i), Bone(destination.rightArm, i));
        CopyTransform(Bone(origin.leftLeg, i), Bone(destination.leftLeg, i));
        CopyTransform(Bone(origin.rightLeg, i), Bone(destination.rightLeg, i));
    }
}

void RobotLimbsSwitcher::CopyTransform(const engine::Transform* origin, engine::Transform* destination) {
    if (!origin || !destination) return;
    destination->SetPositionAndRotation(origin->position(), origin->rotation());
}

}  // namespace game

#pragma once
// The bones of a humanoid skeleton, the one naming of them that animators,
// content, ragdolls and the mesh kit's procedural rig share; and the goals
// its IK solves for.

#include <cstdint>
#include <string_view>

namespace engine {

enum class HumanBodyBones : std::uint8_t {
    Hips,
    Spine,
    Chest,
    UpperChest,
    Neck,
    Head,
    LeftShoulder,
    LeftUpperArm,
    LeftLowerArm,
    LeftHand,
    RightShoulder,
    RightUpperArm,
    RightLowerArm,
    RightHand,
    LeftUpperLeg,
    LeftLowerLeg,
    LeftFoot,
    RightUpperLeg,
    RightLowerLeg,
    RightFoot,
    Count
};

/// The bone's name as content files write it ("LeftUpperLeg").
std::string_view HumanBodyBoneName(HumanBodyBones bone);
/// The bone named `name`, or Count when there is none.
HumanBodyBones HumanBodyBoneFromName(std::string_view name);

enum class AvatarIKGoal : std::uint8_t { LeftFoot, RightFoot, LeftHand, RightHand, Count };

}  // namespace engine

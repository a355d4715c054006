/*
 * Turns bone values into names and back through one table indexed by the enumerator's value.
 */
#include "platform/animation/humanoid_bones.h"

#include <array>

namespace engine {

namespace {
// The strings follow the order of the enumerators: LeftUpperLeg is 14, so its name is the
// fifteenth entry. Reordering either side alone would rename bones.
constexpr std::array<std::string_view, std::size_t(HumanBodyBones::Count)> kNames = {
    "Hips",          "Spine",         "Chest",         "UpperChest",    "Neck",
    "Head",          "LeftShoulder",  "LeftUpperArm",  "LeftLowerArm",  "LeftHand",
    "RightShoulder", "RightUpperArm", "RightLowerArm", "RightHand",     "LeftUpperLeg",
    "LeftLowerLeg",  "LeftFoot",      "RightUpperLeg", "RightLowerLeg", "RightFoot"};
}  // namespace

std::string_view HumanBodyBoneName(HumanBodyBones bone) {
    return bone < HumanBodyBones::Count ? kNames[std::size_t(bone)] : std::string_view("None");
}

HumanBodyBones HumanBodyBoneFromName(std::string_view name) {
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name) return HumanBodyBones(i);
    return HumanBodyBones::Count;
}

}  // namespace engine

#pragma once
// The bones of one arm or leg of a robot model, from the body outwards.

#include <vector>

#include "platform/scene/transform.h"

namespace game {

struct RobotLimb {
    static constexpr std::size_t kBones = 3;  ///< bones a pose copy takes of every limb

    std::vector<engine::Handle<engine::Transform>> limbs;  ///< upper, lower, end (set in the template)
};

}  // namespace game

#pragma once
// Swaps one robot model for another with the same bones: the destination
// takes the origin's pose bone by bone in world space, then the origin is
// hidden and the destination shown.

#include "boss/robot_limbs.h"

namespace game {

class RobotLimbsSwitcher {
public:
    /// `CopyPose`, then the origin's object hidden and the destination's shown.
    static void SwitchToPieces(RobotLimbs& origin, RobotLimbs& destination);
    /// Hips, head, then bone i of the left arm, right arm, left leg and right leg for i = 0, 1, 2.
    static void CopyPose(const RobotLimbs& origin, const RobotLimbs& destination);
    /// World position and rotation of `origin` onto `destination`; nothing when either is missing.
    static void CopyTransform(const engine::Transform* origin, engine::Transform* destination);
};

}  // namespace game

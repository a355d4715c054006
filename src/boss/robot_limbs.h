#pragma once
// The bones of one robot model: head, hips and four limbs. The intact robot
// and its breakable copy each carry one, with the same bones, so the pose of
// one can be laid onto the other.

#include "boss/robot_limb.h"
#include "platform/scene/component.h"

namespace game {

class RobotLimbs : public engine::Component {
    ENGINE_COMPONENT(RobotLimbs)
public:
    engine::Handle<engine::Transform> head;          ///< (set in the template)
    engine::Handle<engine::Transform> hips;          ///< (set in the template)
    RobotLimb rightArm, leftArm, rightLeg, leftLeg;  ///< three bones each (set in the template)
};

}  // namespace game

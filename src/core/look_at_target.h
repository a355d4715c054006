#pragma once
// Turns an animated character's head towards a target, easing the look in.

#include <glm/glm.hpp>

#include "platform/animation/animator.h"
#include "platform/scene/transform.h"

namespace game {

class LookAtTarget : public engine::Component {
    ENGINE_COMPONENT(LookAtTarget)
public:
    static constexpr float kEaseRate = 2.0f;  ///< share of the way to full weight per second (lerp factor)

    engine::Handle<engine::Animator> animator;       ///< the character's animator
    glm::vec3 lookOffset{0};                         ///< world units added to the target's position
    engine::Handle<engine::Transform> lookAtTarget;  ///< what to look at
    bool canLookAt = false;                          ///< look-at switched on
    float weight = 0;                                ///< current look-at weight, 0 to 1

    /// Sets the target transform.
    void SetIKTarget(engine::Transform* target) { lookAtTarget = target; }
    /// Switches the look-at on or off; switched off, the weight drops to 0 at the next pass.
    void CanLookAt(bool value) { canLookAt = value; }

    /// The animator's IK pass, once a frame: eases `weight` towards 1 and aims at target + offset.
    void OnAnimatorIK(int layer) override;
};

}  // namespace game

#pragma once
// Keeps both hands of a shooting enemy on its gun's grip, in the animator's
// inverse-kinematics pass. The hold fades in over about half a second when
// switched on and drops at once when switched off (a ragdoll, no player).

#include "platform/animation/animator.h"
#include "platform/scene/component.h"
#include "platform/scene/transform.h"

namespace game {

class GunHoldIK : public engine::Component {
    ENGINE_COMPONENT(GunHoldIK)
public:
    static constexpr float kBlendRate = 2.0f;  ///< share of the way to full weight per second

    engine::Handle<engine::Animator> animator;        ///< the body's animator (set in the template)
    engine::Handle<engine::Transform> handsIKTarget;  ///< where both hands grip the gun (set in the template)
    bool canHold = false;                             ///< the hands reach for the grip
    float weight = 0.0f;                              ///< 0..1: the goals' current weight

    /// Switches the hold on or off.
    void CanHold(bool value) { canHold = value; }
    /// Both hand goals on the grip, by the blended weight.
    void OnAnimatorIK(int layer) override;
};

}  // namespace game

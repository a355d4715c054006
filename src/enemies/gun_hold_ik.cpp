/*
 * Each pass moves the weight towards 1 and gives both hands the same grip; without an animator or
 * a hold the weight restarts from 0.
 */
#include "enemies/gun_hold_ik.h"

#include <glm/glm.hpp>

#include "platform/scene/world.h"

namespace game {

void GunHoldIK::OnAnimatorIK(int) {
    engine::Animator* body = animator.Get();
    if (!body || !canHold) {
        weight = 0;
        return;
    }
    const float t = kBlendRate * world().time().deltaTime();
    // At 0.02 s t is 0.04, so a weight of 0.5 becomes 0.52.
    weight = glm::mix(weight, 1.0f, glm::clamp(t, 0.0f, 1.0f));
    for (engine::AvatarIKGoal hand : {engine::AvatarIKGoal::RightHand, engine::AvatarIKGoal::LeftHand}) {
        body->SetIKPositionWeight(hand, weight);
        body->SetIKRotationWeight(hand, weight);
        if (const engine::Transform* grip = handsIKTarget.Get()) {
            body->SetIKPosition(hand, grip->position());
            body->SetIKRotation(hand, grip->rotation());
        }
    }
}

}  // namespace game

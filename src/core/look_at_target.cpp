#include "core/look_at_target.h"

#include "platform/scene/world.h"

namespace game {

void LookAtTarget::OnAnimatorIK(int /*layer*/) {
    if (!animator || !canLookAt) {
        weight = 0;
        return;
    }
    weight = glm::mix(weight, 1.0f, kEaseRate * world().time().deltaTime());
    animator->SetLookAtWeight(weight);
    // Without a target the character keeps its weight but has nowhere new to look.
    if (lookAtTarget) animator->SetLookAtPosition(lookAtTarget->position() + lookOffset);
}

}  // namespace game

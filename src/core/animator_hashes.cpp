/*
 * Turns animator names into integers held in static fields, so that animation code can pass
 * numbers instead of strings.
 */
#include "core/animator_hashes.h"

#include "platform/animation/animator_hash.h"

namespace game {

// Each string must match the animator's own name exactly, since the identifier is made from the
// text.
void AnimatorHashes::CacheHashes() {
    MotionValue = engine::AnimatorHash("MotionValue");
    Attack = engine::AnimatorHash("Attack");
    AttackValue = engine::AnimatorHash("AttackValue");
    WithoutLegs = engine::AnimatorHash("WithoutLegs");
    SlicePose = engine::AnimatorHash("SlicePose");
    TapAttack = engine::AnimatorHash("TapAttack");
    StandUpFromBack = engine::AnimatorHash("StandUpFromBack");
    StandUpFromFace = engine::AnimatorHash("StandUpFromFace");
    HitReaction = engine::AnimatorHash("HitReaction");
    GeneralHandsPose = engine::AnimatorHash("GeneralHandsPose");
}

}  // namespace game

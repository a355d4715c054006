#pragma once
// Identifiers of the animator parameter and state names the game uses, filled
// once by `CacheHashes` (before the first frame) and read by the animation code.

namespace game {

class AnimatorHashes {
public:
    static inline int MotionValue = 0;       ///< "MotionValue"
    static inline int Attack = 0;            ///< "Attack"
    static inline int AttackValue = 0;       ///< "AttackValue"
    static inline int WithoutLegs = 0;       ///< "WithoutLegs"
    static inline int SlicePose = 0;         ///< "SlicePose"
    static inline int TapAttack = 0;         ///< "TapAttack"
    static inline int StandUpFromBack = 0;   ///< "StandUpFromBack"
    static inline int StandUpFromFace = 0;   ///< "StandUpFromFace"
    static inline int HitReaction = 0;       ///< "HitReaction"
    static inline int GeneralHandsPose = 0;  ///< "GeneralHandsPose"

    /// Fills the ten identifiers from their names; until then they are 0.
    static void CacheHashes();
};

}  // namespace game

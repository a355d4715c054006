/*
 * Fills the table from praise word to animator state; the names are copied, so changing one later
 * needs another build.
 */
#include "player/stimul_animations.h"

namespace game {

void StimulAnimations::BuildStateDictionary() {
    stateDictionary = {{StimulType::Good, GoodAnimStateClip},
                       {StimulType::Perfect, PerfectAnimStateClip},
                       {StimulType::Insane, InsaneAnimStateClip}};
}

}  // namespace game

#pragma once
// The praise label's three animations (scene data): the names of the animator
// states that play them, and the table from praise word to state built from them.

#include <map>
#include <string>

#include "player/stimul_type.h"

namespace game {

struct StimulAnimations {
    std::string GoodAnimStateClip;                      ///< the clip, and state, of "Good"
    std::string PerfectAnimStateClip;                   ///< ... of "Perfect"
    std::string InsaneAnimStateClip;                    ///< ... of "Insane"
    std::map<StimulType, std::string> stateDictionary;  ///< built by `BuildStateDictionary`; `None` has none

    /// Good, Perfect and Insane to their clips' names.
    void BuildStateDictionary();
};

}  // namespace game

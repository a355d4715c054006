/*
 * Maps a praise word to its text; None and values outside the enumeration both end at the last
 * return.
 */
#include "player/stimul_type.h"

namespace game {

std::string_view StimulTypeName(StimulType type) {
    switch (type) {
        case StimulType::Good:
            return "Good";
        case StimulType::Perfect:
            return "Perfect";
        case StimulType::Insane:
            return "Insane";
        case StimulType::None:
            break;
    }
    return "None";
}

}  // namespace game

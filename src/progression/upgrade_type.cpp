/*
 * Names an upgrade for text output; the switch has no default, so a value such as 7 falls through
 * to "7".
 */
#include "progression/upgrade_type.h"

namespace game {

std::string ToString(UpgradeType type) {
    switch (type) {
        case UpgradeType::HealOnHit:
            return "HealOnHit";
        case UpgradeType::MoneyBonus:
            return "MoneyBonus";
        case UpgradeType::PlayerHealth:
            return "PlayerHealth";
    }
    return std::to_string(std::int32_t(type));
}

}  // namespace game

/*
 * Names a chest reward type; a value outside the members leaves the switch and reads as its
 * number.
 */
#include "progression/chest_reward_type.h"

namespace game {

std::string ToString(ChestRewardType type) {
    switch (type) {
        case ChestRewardType::Money:
            return "Money";
        case ChestRewardType::Skin:
            return "Skin";
    }
    return std::to_string(std::int32_t(type));
}

}  // namespace game

#pragma once
// What a rewarded chest holds; stored as a 32-bit integer.

#include <cstdint>
#include <string>

namespace game {

enum class ChestRewardType : std::int32_t {
    Money = 0,  ///< the row's coins
    Skin = 1,   ///< the next sword skin to unlock
};

/// The member's name ("Money"); a value outside the members reads as its number.
std::string ToString(ChestRewardType type);

}  // namespace game

#pragma once
// The mood icons shown over an enemy; stored as a 32-bit integer.

#include <cstdint>

namespace game {

enum class Emodji : std::int32_t {
    Angry = 0,
    Damaged = 1,
    Defeated = 2,
};

}  // namespace game

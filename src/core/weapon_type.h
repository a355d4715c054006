#pragma once
// The weapon in the player's hand; stored as a 32-bit integer.

#include <cstdint>
#include <string>

namespace game {

enum class WeaponType : std::int32_t {
    Katana = 0,
    Shuriken = 1,
};

/// The member's name ("Katana"); a value outside the members reads as its number.
std::string ToString(WeaponType type);

}  // namespace game

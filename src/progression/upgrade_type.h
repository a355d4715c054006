#pragma once
// The three upgrades the shop sells; stored as a 32-bit integer.

#include <cstdint>
#include <string>

namespace game {

enum class UpgradeType : std::int32_t {
    HealOnHit = 0,     ///< health restored by each sword hit
    MoneyBonus = 1,    ///< coins added per enemy to the level reward
    PlayerHealth = 2,  ///< the player's maximum health
};

/// The member's name ("MoneyBonus"); a value outside the members reads as its number.
std::string ToString(UpgradeType type);

}  // namespace game

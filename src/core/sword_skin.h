#pragma once
// The sword model shown in the player's hand; stored as a 32-bit integer
// (also under the preference key "LastSelectedSkin").

#include <cstdint>
#include <string>

namespace game {

enum class SwordSkin : std::int32_t {
    StandardKatana = 0,
    LightSaber = 1,
    CyberKatana = 2,
    PirateSword = 3,
    Sword = 4,
    Katana = 5,
    FantasyMoonSword = 6,
    SciFantasySword = 7,
    FantasySword = 8,
    CustomKatana = 9,  ///< the crafted sword
    None = 10,
};

/// The member's name ("LightSaber"); a value outside the members reads as its number.
std::string ToString(SwordSkin skin);

}  // namespace game

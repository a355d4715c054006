/*
 * Names a weapon type, falling back to digits for values outside the enum.
 */
#include "core/weapon_type.h"

namespace game {

std::string ToString(WeaponType type) {
    switch (type) {
        case WeaponType::Katana:
            return "Katana";
        case WeaponType::Shuriken:
            return "Shuriken";
    }
    return std::to_string(std::int32_t(type));
}

}  // namespace game

/*
 * Turns a sword skin into its name through a table indexed by the enum's value.
 */
#include "core/sword_skin.h"

#include <array>
#include <string_view>

namespace game {

std::string ToString(SwordSkin skin) {
    // Entries must stay in enum order: 9 gives "CustomKatana", while 11 comes back as "11".
    static constexpr std::array<std::string_view, 11> kNames = {
        "StandardKatana",   "LightSaber",      "CyberKatana",  "PirateSword",  "Sword", "Katana",
        "FantasyMoonSword", "SciFantasySword", "FantasySword", "CustomKatana", "None"};
    const auto index = std::int32_t(skin);
    if (index >= 0 && index < std::int32_t(kNames.size())) return std::string(kNames[std::size_t(index)]);
    return std::to_string(index);
}

}  // namespace game

#pragma once
// The praise words the praise label can play.

#include <cstdint>
#include <string_view>

namespace game {

enum class StimulType : std::int32_t { None = 0, Good = 1, Perfect = 2, Insane = 3 };

/// The member's own name: "None", "Good", "Perfect" or "Insane".
std::string_view StimulTypeName(StimulType type);

}  // namespace game

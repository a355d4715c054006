#pragma once
// How a progress bar shows its value: which end it fills from, whether the
// fill follows the value or its complement, and how an update is smoothed.

#include <cstdint>
#include <string_view>

namespace game {

/// Which end of the bar the fill starts from.
enum class FillDirection : std::int32_t { Original = 0, Reverted = 1 };
/// Whether the fill shows the progress or what is left of it.
enum class VisualBehaviour : std::int32_t { SameAsActual = 0, InvertedRelativeToActual = 1 };
/// What an update moves gradually: nothing, only the fill, or the value and the fill.
enum class SmoothType : std::int32_t { None = 0, VisuallyOnly = 1, ActuallyAndVisually = 2 };

/// The member names, as the bars' log lines print them.
std::string_view EnumName(FillDirection direction);
std::string_view EnumName(VisualBehaviour behaviour);
std::string_view EnumName(SmoothType type);

}  // namespace game

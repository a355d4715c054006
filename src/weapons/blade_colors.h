#pragma once
// The palette of blade colours crafting offers (a data asset), and the
// eight-digit RRGGBBAA text under which a chosen colour is saved.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/color.h"

namespace game {

class BladeColors {
public:
    std::vector<engine::Color> colors;  ///< palette in offer order, RGBA 0..1

    /// Index of the first colour whose RRGGBBAA text is `saved`, or none.
    std::optional<int> IndexOfSaved(std::string_view saved) const;
};

/// Eight upper-case hexadecimal digits RRGGBBAA, each channel 0..1 scaled to 0..255 and rounded.
std::string ToRRGGBBAA(engine::Color color);
/// The colour of an RRGGBBAA text (either case); none unless it is exactly eight hex digits.
std::optional<engine::Color> ParseRRGGBBAA(std::string_view text);

}  // namespace game

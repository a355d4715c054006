/*
 * Converts colours to and from hexadecimal text and looks up a saved colour by comparing texts, so
 * rounding to bytes cannot spoil a match between floats.
 */
#include "weapons/blade_colors.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace game {
namespace {

// Clamping keeps each channel within two digits; 0.5 becomes 127.5, rounds to 128 and prints as
// 80.
int ToByte(float channel) { return int(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f)); }

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

std::string ToRRGGBBAA(engine::Color color) {
    return fmt::format("{:02X}{:02X}{:02X}{:02X}", ToByte(color.x), ToByte(color.y), ToByte(color.z),
                       ToByte(color.w));
}

std::optional<engine::Color> ParseRRGGBBAA(std::string_view text) {
    if (text.size() != 8) return std::nullopt;
    engine::Color color;
    for (int channel = 0; channel < 4; ++channel) {
        const int high = HexDigit(text[std::size_t(2 * channel)]);
        const int low = HexDigit(text[std::size_t(2 * channel + 1)]);
        if (high < 0 || low < 0) return std::nullopt;
        // The digits 80 give 8 * 16 + 0 = 128, hence about 0.502.
        color[channel] = float(high * 16 + low) / 255.0f;
    }
    return color;
}

// The texts compared are upper case, so a lower-case saved text finds nothing.
std::optional<int> BladeColors::IndexOfSaved(std::string_view saved) const {
    for (std::size_t i = 0; i < colors.size(); ++i)
        if (ToRRGGBBAA(colors[i]) == saved) return int(i);
    return std::nullopt;
}

}  // namespace game

/*
 * Reads a label back as a number: the whole text must parse, so "12" gives 12 and "12a" gives 0.
 */
#include "ui/fixed_text.h"

#include <charconv>

namespace game {

int ShownInteger(const engine::Text& text) {
    int value = 0;
    const char* begin = text.text.data();
    const auto [end, error] = std::from_chars(begin, begin + text.text.size(), value);
    return error == std::errc() && end == begin + text.text.size() ? value : 0;
}

}  // namespace game

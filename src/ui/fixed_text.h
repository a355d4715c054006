#pragma once
// Texts that change while a level runs (counters, rolling numbers) are
// formatted into a buffer on the stack and copied into the label, whose
// string keeps its storage: a frame that rewrites a number touches no heap.

#include <fmt/format.h>

#include <algorithm>
#include <string_view>

#include "platform/ui/text.h"

namespace game {

/// Longest text a counter writes; longer output is cut.
inline constexpr std::size_t kFixedTextCapacity = 64;

/// Writes `format` with `args` into `text` without allocating.
template <class... Args>
void WriteFixedText(engine::Text& text, fmt::format_string<Args...> format, Args&&... args) {
    char buffer[kFixedTextCapacity];
    const auto written = fmt::format_to_n(buffer, sizeof buffer, format, std::forward<Args>(args)...);
    text.SetText(std::string_view(buffer, std::min(written.size, sizeof buffer)));
}

/// The integer a label shows, or 0 when it shows none.
int ShownInteger(const engine::Text& text);

}  // namespace game

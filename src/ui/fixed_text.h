#pragma once
// Texts that change while a level runs (counters, rolling numbers, the bars'
// log lines) are formatted into a buffer on the stack; a label's string keeps
// its storage, so a frame that rewrites a number touches no heap.

#include <fmt/format.h>

#include <algorithm>
#include <string_view>

#include "platform/ui/text.h"

namespace game {

/// A text formatted in place; longer output is cut at `Capacity` characters.
template <std::size_t Capacity>
class FixedText {
public:
    template <class... Args>
    explicit FixedText(fmt::format_string<Args...> format, Args&&... args) {
        const auto written = fmt::format_to_n(buffer_, Capacity, format, std::forward<Args>(args)...);
        size_ = std::min(written.size, Capacity);
    }
    std::string_view view() const { return {buffer_, size_}; }

private:
    char buffer_[Capacity];
    std::size_t size_ = 0;
};

/// Writes `format` with `args` into `text` without allocating.
template <class... Args>
void WriteFixedText(engine::Text& text, fmt::format_string<Args...> format, Args&&... args) {
    text.SetText(FixedText<64>(format, std::forward<Args>(args)...).view());
}

/// The integer a label shows, or 0 when it shows none.
int ShownInteger(const engine::Text& text);

}  // namespace game

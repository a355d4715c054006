#pragma once
// Texts made while a level runs (counters, rolling numbers, log lines) are
// formatted into a buffer on the stack, so a frame that writes one touches no heap.

#include <fmt/format.h>

#include <algorithm>
#include <string_view>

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

}  // namespace game

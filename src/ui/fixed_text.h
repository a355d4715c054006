#pragma once
// Labels that change while a level runs (counters, rolling numbers) are
// formatted on the stack (FixedText) and a label's string keeps its storage,
// so a frame that rewrites a number touches no heap.

#include "core/fixed_text.h"
#include "platform/ui/text.h"

namespace game {

/// Writes `format` with `args` into `text` without allocating.
template <class... Args>
void WriteFixedText(engine::Text& text, fmt::format_string<Args...> format, Args&&... args) {
    text.SetText(FixedText<64>(format, std::forward<Args>(args)...).view());
}

/// The integer a label shows, or 0 when it shows none.
int ShownInteger(const engine::Text& text);

}  // namespace game

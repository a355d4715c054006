#pragma once
// Numeric command-line options that take only what they can use: a finite
// number in the option's documented range, a whole one where a count is
// meant. Anything else stops the program with a short message naming the
// option ("--levels must be between 0 and 100000"), never echoing a long value.

#include <CLI/CLI.hpp>

#include <string>
#include <string_view>

namespace app {

/// The range of one numeric option.
struct NumberRange {
    double min;
    double max;
    bool whole;  ///< only whole numbers (counts, frames, seeds)
};

/// The number `text` spells for option `name`, within `range`; throws
/// CLI::ValidationError with the message for the user otherwise.
double ReadNumber(std::string_view name, std::string_view text, const NumberRange& range);

/// Adds option `name` to `command`, read into `target` through `ReadNumber`;
/// the range and the default (`target`'s value now) show in `--help`.
template <class T>
CLI::Option* AddNumberOption(CLI::App& command, const std::string& name, T& target, NumberRange range,
                             const std::string& description);

}  // namespace app

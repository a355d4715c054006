/*
 * Turns the text of a numeric option into a finite number in its range, or throws the message for
 * the user. AddNumberOption registers a text option whose callback sends the word through
 * ReadNumber; when that throws, the target keeps its old value. Spelling is tested first, then
 * finiteness, range and wholeness, so the message names the first rule broken.
 */
#include "app/number_option.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <system_error>

namespace app {
namespace {

// Enough of a bad value to recognise it, never a screenful.
std::string Excerpt(std::string_view text) {
    constexpr std::size_t kShown = 24;
    return text.size() <= kShown ? std::string(text) : fmt::format("{}...", text.substr(0, kShown));
}

// "100000", "0.1": integral bounds print without a fraction or an exponent.
std::string Bound(double value) {
    // Below 1e15 the cast fits a long long and loses nothing. Infinity equals its own truncation,
    // but the size test keeps it away from the cast.
    if (value == std::trunc(value) && std::fabs(value) < 1e15)
        return fmt::format("{}", static_cast<long long>(value));
    return fmt::format("{}", value);
}

[[noreturn]] void Reject(const std::string& message) { throw CLI::ValidationError(message); }

}  // namespace

double ReadNumber(std::string_view name, std::string_view text, const NumberRange& range) {
    std::string_view digits = text;
    // std::from_chars takes a leading minus but no plus, so "+5" is read as "5".
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The number must use up the whole text: "12abc" stops after two characters and is refused.
    // "1e999" is used up but overflows, so it goes on to the range message.
    const bool spelled = !digits.empty() && end == digits.data() + digits.size();
    if (!spelled || (error != std::errc() && error != std::errc::result_out_of_range))
        Reject(fmt::format("{}: '{}' is not a number", name, Excerpt(text)));
    // "nan" and "inf" are valid spellings for std::from_chars. NaN has to be caught here, since it
    // compares false with both bounds and would pass the range test.
    if (std::isnan(value) || (error == std::errc() && std::isinf(value)))
        Reject(fmt::format("{}: '{}' is not a finite number", name, Excerpt(text)));
    // Too large or too small for a double is outside every range we have.
    if (error == std::errc::result_out_of_range || value < range.min || value > range.max)
        Reject(fmt::format("{} must be between {} and {}", name, Bound(range.min), Bound(range.max)));
    if (range.whole && value != std::trunc(value)) Reject(fmt::format("{} must be a whole number", name));
    return value;
}

template <class T>
CLI::Option* AddNumberOption(CLI::App& command, const std::string& name, T& target, NumberRange range,
                             const std::string& description) {
    const std::string shownDefault = Bound(double(target));
    // The callback runs at parse time, after this function has returned: name and range are
    // copied, while target must still exist then. The cast to T checks nothing, so the range must
    // fit T and be whole for an integer type.
    CLI::Option* option = command.add_option_function<std::string>(
        name, [&target, name, range](const std::string& text) { target = T(ReadNumber(name, text, range)); },
        fmt::format("{} ({} to {})", description, Bound(range.min), Bound(range.max)));
    option->type_name(range.whole ? "INT" : "NUMBER");
    option->default_str(shownDefault);
    return option;
}

// The template's body is in this file alone, so an option of another type needs its own line here.
template CLI::Option* AddNumberOption<int>(CLI::App&, const std::string&, int&, NumberRange,
                                           const std::string&);
template CLI::Option* AddNumberOption<long>(CLI::App&, const std::string&, long&, NumberRange,
                                            const std::string&);
template CLI::Option* AddNumberOption<unsigned>(CLI::App&, const std::string&, unsigned&, NumberRange,
                                                const std::string&);
template CLI::Option* AddNumberOption<float>(CLI::App&, const std::string&, float&, NumberRange,
                                             const std::string&);
template CLI::Option* AddNumberOption<double>(CLI::App&, const std::string&, double&, NumberRange,
                                              const std::string&);

}  // namespace app

#include "app/clock_option.h"

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include <string>

#include "app/number_option.h"

namespace app {

namespace {

// A hundred years either way: far beyond any real use, and clear of the date range's ends.
constexpr NumberRange kDayOffset{-36500, 36500, true};
constexpr const char* kForms =
    "--clock: expected a date and time such as 2027-01-05T10:00, or days such as +1d";

}  // namespace

ClockChoice ReadClockOption(std::string_view text) {
    ClockChoice choice;
    if (!text.empty() && (text.front() == '+' || text.front() == '-') && text.back() == 'd') {
        const std::string_view number = text.substr(0, text.size() - 1);
        if (number.size() < 2 || number[1] < '0' || number[1] > '9') throw CLI::ValidationError(kForms);
        choice.dayOffset = int(ReadNumber("--clock", number, kDayOffset));
        return choice;
    }
    // Minutes without seconds are the usual way to write a time; both are taken.
    const std::string full = text.size() == 16 ? std::string(text) + ":00" : std::string(text);
    choice.at = engine::DateTime::TryParse(full);
    if (!choice.at) throw CLI::ValidationError(kForms);
    return choice;
}

engine::DateTime ClockStart(const ClockChoice& choice, engine::DateTime systemNow) {
    return choice.at ? *choice.at : systemNow.AddDays(choice.dayOffset);
}

}  // namespace app

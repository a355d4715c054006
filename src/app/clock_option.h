#pragma once
// `--clock`: the local date and time a run starts from, so the daily rules can
// be played on purpose. Either a date and time, "2027-01-05T10:00" (seconds
// optional), or a whole number of days from the system's date, "+1d" / "-2d".
// The clock then moves on with real time from there.

#include <optional>
#include <string_view>

#include "platform/services/date_time.h"

namespace app {

/// What `--clock` said: a fixed start, or days from now.
struct ClockChoice {
    std::optional<engine::DateTime> at;  ///< the start itself
    int dayOffset = 0;                   ///< without `at`: days from the system's local time
};

/// Reads `--clock`'s text strictly; throws CLI::ValidationError naming the
/// option and the accepted forms for anything else.
ClockChoice ReadClockOption(std::string_view text);

/// The start `choice` stands for when the system's local time is `systemNow`.
engine::DateTime ClockStart(const ClockChoice& choice, engine::DateTime systemNow);

}  // namespace app

// `--clock`: the forms it takes and what each stands for, and the forms it refuses.

#include <gtest/gtest.h>

#include <CLI/CLI.hpp>

#include "app/clock_option.h"

using app::ClockStart;
using app::ReadClockOption;
using engine::DateTime;

// Passes option texts through ReadClockOption and ClockStart and compares the resulting start
// times, using a fixed system time so that day offsets have known answers.
TEST(ClockOption, TakesADateAndTimeOrWholeDaysFromNow) {
    // Half an hour before the year ends: "+1d" has to carry into 2027 and still keep 23:30.
    const DateTime systemNow = DateTime::FromParts(2026, 12, 31, 23, 30, 0);
    struct Case {
        const char* text;
        DateTime start;
    };
    for (auto [text, start] :
         {Case{"2027-01-05T10:00", DateTime::FromParts(2027, 1, 5, 10, 0, 0)},
          Case{"2027-01-05T10:00:30", DateTime::FromParts(2027, 1, 5, 10, 0, 30)},
          Case{"+1d", DateTime::FromParts(2027, 1, 1, 23, 30, 0)},
          Case{"-2d", DateTime::FromParts(2026, 12, 29, 23, 30, 0)}, Case{"+0d", systemNow}})
        EXPECT_EQ(ClockStart(ReadClockOption(text), systemNow), start) << text;
}

TEST(ClockOption, RefusesEverythingElse) {
    // 30 February and hour 24 have the right form but no place in the calendar; most others break
    // the form itself.
    for (const char* text :
         {"", "2027-02-30T10:00", "2027-1-05T10:00", "2027-01-05 10:00", "2027-01-05", "2027-01-05T24:00",
          "+d", "1d", "+-1d", "+1.5d", "+1", "+99999d", "tomorrow", "2027-01-05T10:00Z"})
        EXPECT_THROW(ReadClockOption(text), CLI::ValidationError) << "'" << text << "'";
}

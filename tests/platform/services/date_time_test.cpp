// Local dates in their one text form: every date parses back; anything else
// reads as the minimum date.

#include <gtest/gtest.h>

#include "platform/log/log.h"
#include "platform/services/date_time.h"
#include "service_world.h"

using namespace engine;
using engine::test::ServiceWorld;

namespace {

// Covers the date value and the local clock built on it. Dates go to text and back, unreadable
// text falls back to the minimum date with a warning, and date arithmetic is checked at its
// limits. The clock tests then step a world and read the time as text, once from a start given in
// the settings and once from the system.
TEST(DateTime, RoundTripsThroughItsText) {
    // Takes both ends of the range, a leap day and a date before 1970. The 1969 date is 3599
    // seconds before the Unix epoch, so arithmetic that rounds toward zero would give a wrong day.
    for (const DateTime date :
         {DateTime::Min(), DateTime::Max(), DateTime::FromParts(2024, 2, 29, 23, 59, 59),
          DateTime::FromParts(1969, 12, 31, 23, 0, 1), DateTime::FromParts(2026, 12, 22, 21, 8, 55)}) {
        const std::string text = date.ToText();
        EXPECT_EQ(DateTime::TryParse(text), date) << text;
    }
    EXPECT_EQ(DateTime::Min().ToText(), "0001-01-01T00:00:00");
    EXPECT_EQ(DateTime::FromParts(2026, 3, 7, 8, 5, 9).ToText(), "2026-03-07T08:05:09");
}

TEST(DateTime, UnreadableTextReadsAsTheMinimumDate) {
    // Besides foreign formats there are near misses: 2026 has no 29 February, month 13, hour 24,
    // year 0, a trailing Z, and a sign that a lenient number parser would accept.
    for (const char* text :
         {"", "yesterday", "12/22/2026 9:08:55 PM", "22.12.2026 21:08:55", "2026-12-22 21:08:55",
          "2026-02-29T00:00:00", "2026-13-01T00:00:00", "2026-12-22T24:00:00", "0000-01-01T00:00:00",
          "2026-12-22T21:08:55Z", "+026-12-22T21:08:55"}) {
        LogCapture log;
        EXPECT_EQ(DateTime::ParseOrMin(text, "LastDailyRewardDate"), DateTime::Min()) << text;
        EXPECT_EQ(log.CountContaining("LastDailyRewardDate", LogType::Warning), 1) << text;
    }
}

TEST(DateTime, ADayLaterNeedsMoreThanTwentyFourHours) {
    // One day after the claim is 20:00 on the 23rd, so 19:59 is too early and 20:01 is late
    // enough. The comparison is strict, so exactly 24 hours would not do.
    const DateTime claimed = DateTime::FromParts(2026, 12, 22, 20, 0, 0);
    EXPECT_FALSE(claimed.AddDays(1) < DateTime::FromParts(2026, 12, 23, 19, 59, 0));
    EXPECT_TRUE(claimed.AddDays(1) < DateTime::FromParts(2026, 12, 23, 20, 1, 0));
    EXPECT_TRUE(DateTime::Min().AddDays(1) < claimed) << "no claim stored yet";
    // Adding past the last date stays at the maximum instead of overflowing.
    EXPECT_EQ(DateTime::Max().AddDays(1), DateTime::Max());
    // Counts calendar days: only four hours and one second have passed, but midnight lies between.
    EXPECT_EQ(DaysBetween(claimed, DateTime::FromParts(2026, 12, 23, 0, 0, 1)), 1);
    EXPECT_EQ(DateTime::FromParts(2024, 12, 31, 23, 59, 59).AddSeconds(1), DateTime::FromParts(2025, 1, 1));
}

TEST(LocalClock, ASettingsStartedClockMovesWithRealTime) {
    ServiceWorld world({"clock.start=2026-12-22T23:59:30"});
    // 45 seconds from 23:59:30 crosses midnight by 15 seconds, so the date has to change as well.
    world.world.StepSeconds(45);
    EXPECT_EQ(world.services->localClock().Now().ToText(), "2026-12-23T00:00:15");
    ASSERT_TRUE(world.services->SetLocalTime(DateTime::FromParts(2027, 1, 1)));
    world.world.StepSeconds(2);
    // The 45 seconds stepped earlier must not be added to the new start.
    EXPECT_EQ(world.services->localClock().Now().ToText(), "2027-01-01T00:00:02");
}

TEST(LocalClock, TheSystemClockIsTheDefault) {
    ServiceWorld world;
    const DateTime now = world.services->localClock().Now();
    EXPECT_GT(now, DateTime::FromParts(2020, 1, 1));
    // The text holds whole seconds, so this equality also requires Now to carry no fraction.
    EXPECT_EQ(DateTime::TryParse(now.ToText()), now);
    LogCapture log;
    EXPECT_FALSE(world.services->SetLocalTime(DateTime::Min()));
}

}  // namespace

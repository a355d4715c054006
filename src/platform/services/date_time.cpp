/*
 * Keeps a date as a count of seconds since 1970 and uses the chrono calendar types to convert
 * between that count and year, month and day. Parts and text both go through SecondsOf, which
 * rejects impossible dates, while the getters split the count into a day number and a second
 * within that day. Shifts in time are clamped to the years 1 to 9999, so the text form keeps its
 * four-digit year.
 */
#include "platform/services/date_time.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include "platform/scene/check.h"

#include "platform/log/log.h"

namespace engine {

namespace {

using namespace std::chrono;

constexpr std::int64_t kSecondsPerDay = 86400;

// For -1 this gives -((1 + 86399) / 86400) = -1, the day 1969-12-31, where plain division would
// give 0.
std::int64_t DaysOf(std::int64_t seconds) {
    // Floor division: times before 1970 belong to the day that started before them.
    return seconds >= 0 ? seconds / kSecondsPerDay : -((-seconds + kSecondsPerDay - 1) / kSecondsPerDay);
}

// Lies in 0 to 86399 before 1970 too: -1 gives -1 + 86400 = 86399, which is 23:59:59.
std::int64_t SecondOfDay(std::int64_t seconds) { return seconds - DaysOf(seconds) * kSecondsPerDay; }

year_month_day CalendarDate(std::int64_t seconds) { return year_month_day{sys_days{days{DaysOf(seconds)}}}; }

std::optional<std::int64_t> SecondsOf(int yearValue, int monthValue, int dayValue, int hour, int minute,
                                      int second) {
    const year_month_day date{year{yearValue}, month{static_cast<unsigned>(monthValue)},
                              day{static_cast<unsigned>(dayValue)}};
    // ok() turns down days the month lacks, such as 29 February 2023; the year has its own test
    // because chrono's range is wider.
    if (yearValue < 1 || yearValue > 9999 || !date.ok()) return std::nullopt;
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return std::nullopt;
    const std::int64_t dayCount = sys_days{date}.time_since_epoch().count();
    return dayCount * kSecondsPerDay + hour * 3600 + minute * 60 + second;
}

// Reads `count` decimal digits at `at`; nothing when any is not a digit.
std::optional<int> Digits(std::string_view text, std::size_t at, std::size_t count) {
    int value = 0;
    // No bounds check here: TryParse has fixed the length before it calls.
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

}  // namespace

DateTime DateTime::Min() { return DateTime(*SecondsOf(1, 1, 1, 0, 0, 0)); }
DateTime DateTime::Max() { return DateTime(*SecondsOf(9999, 12, 31, 23, 59, 59)); }

DateTime DateTime::FromParts(int year, int month, int day, int hour, int minute, int second) {
    const auto seconds = SecondsOf(year, month, day, hour, minute, second);
    BR_DEBUG_CHECK(seconds && "FromParts needs a real date");
    // A bad date that gets past the check becomes Min, so an empty optional is not read.
    return seconds ? DateTime(*seconds) : Min();
}

std::optional<DateTime> DateTime::TryParse(std::string_view text) {
    // 0123456789012345678
    // YYYY-MM-DDTHH:MM:SS
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
        text[16] != ':')
        return std::nullopt;
    const auto year = Digits(text, 0, 4), month = Digits(text, 5, 2), day = Digits(text, 8, 2);
    const auto hour = Digits(text, 11, 2), minute = Digits(text, 14, 2), second = Digits(text, 17, 2);
    if (!year || !month || !day || !hour || !minute || !second) return std::nullopt;
    // Text of the right shape can still name no real date: "2024-02-30T00:00:00" gets this far and
    // fails here.
    const auto seconds = SecondsOf(*year, *month, *day, *hour, *minute, *second);
    if (!seconds) return std::nullopt;
    return DateTime(*seconds);
}

DateTime DateTime::ParseOrMin(std::string_view text, std::string_view where) {
    if (auto parsed = TryParse(text)) return *parsed;
    Log::Warning(fmt::format("{}: unreadable date \"{}\", using the minimum date", where, text));
    return Min();
}

// Zero padding keeps the text at 19 characters, the layout TryParse accepts.
std::string DateTime::ToText() const {
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", Year(), Month(), Day(), Hour(), Minute(),
                       Second());
}

int DateTime::Year() const { return static_cast<int>(CalendarDate(seconds_).year()); }
int DateTime::Month() const {
    return static_cast<int>(static_cast<unsigned>(CalendarDate(seconds_).month()));
}
int DateTime::Day() const { return static_cast<int>(static_cast<unsigned>(CalendarDate(seconds_).day())); }
int DateTime::Hour() const { return static_cast<int>(SecondOfDay(seconds_) / 3600); }
int DateTime::Minute() const { return static_cast<int>(SecondOfDay(seconds_) / 60 % 60); }
int DateTime::Second() const { return static_cast<int>(SecondOfDay(seconds_) % 60); }

DateTime DateTime::DatePart() const { return DateTime(DaysOf(seconds_) * kSecondsPerDay); }
// Widened before multiplying, since the seconds in 24,856 days already overflow 32 bits.
DateTime DateTime::AddDays(int days) const { return AddSeconds(std::int64_t{days} * kSecondsPerDay); }
DateTime DateTime::AddSeconds(std::int64_t seconds) const { return Clamped(seconds_ + seconds); }

DateTime DateTime::Clamped(std::int64_t seconds) {
    // Past the end the time of day is lost as well: a day after 9999-12-31T12:00:00 is Max, at
    // 23:59:59.
    return DateTime(std::clamp(seconds, Min().seconds_, Max().seconds_));
}

int DaysBetween(DateTime from, DateTime to) {
    // Subtracts day numbers instead of dividing seconds, so 23:59:59 to 00:00:00 the next day
    // counts as 1.
    return static_cast<int>(DaysOf(to.seconds_) - DaysOf(from.seconds_));
}

}  // namespace engine

#pragma once
// A local date and time to the second, with one fixed text form.
//
// Saved dates use ISO 8601 local time ("2026-12-22T21:08:55") whatever the
// device language, so a date stored in one run always parses in the next.

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class DateTime {
public:
    /// 0001-01-01T00:00:00, also what unreadable text reads as.
    static DateTime Min();
    /// 9999-12-31T23:59:59.
    static DateTime Max();
    /// A date from its parts (month 1–12, day 1–31, hour 0–23); asserts they form a real date.
    static DateTime FromParts(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
    /// Parses exactly "YYYY-MM-DDTHH:MM:SS"; nothing for any other text.
    static std::optional<DateTime> TryParse(std::string_view text);
    /// Parses `text`; unreadable text logs a warning naming `where` and reads as `Min()`.
    static DateTime ParseOrMin(std::string_view text, std::string_view where);

    DateTime() : DateTime(Min()) {}

    /// The fixed text form, "YYYY-MM-DDTHH:MM:SS".
    std::string ToText() const;

    int Year() const;
    int Month() const;  ///< 1–12
    int Day() const;    ///< 1–31
    int Hour() const;
    int Minute() const;
    int Second() const;

    /// The same day at 00:00:00.
    DateTime DatePart() const;
    /// Whole days later (earlier when negative), kept within [Min, Max].
    DateTime AddDays(int days) const;
    /// Seconds later (earlier when negative), kept within [Min, Max].
    DateTime AddSeconds(std::int64_t seconds) const;

    /// Seconds from `from` to `to` (negative when `to` is earlier).
    friend std::int64_t SecondsBetween(DateTime from, DateTime to) { return to.seconds_ - from.seconds_; }
    /// Calendar days from the date of `from` to the date of `to` (times of day ignored).
    friend int DaysBetween(DateTime from, DateTime to);

    friend auto operator<=>(const DateTime&, const DateTime&) = default;

private:
    explicit DateTime(std::int64_t secondsSinceEpoch) : seconds_(secondsSinceEpoch) {}
    static DateTime Clamped(std::int64_t seconds);

    // Seconds since 1970-01-01T00:00:00 on the local wall clock (no zone).
    std::int64_t seconds_;
};

}  // namespace engine

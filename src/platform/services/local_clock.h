#pragma once
// The device's local wall clock (daily rewards, analytics stamps), and a
// settable one for tests and reproducible runs.

#include <cstdint>

#include "platform/services/date_time.h"

namespace engine {

class LocalClock {
public:
    virtual ~LocalClock() = default;
    /// The current local date and time, to the second.
    virtual DateTime Now() const = 0;
};

/// Reads the operating system's local time.
class SystemLocalClock final : public LocalClock {
public:
    DateTime Now() const override;
};

/// Stands still until told otherwise.
class ManualLocalClock final : public LocalClock {
public:
    explicit ManualLocalClock(DateTime start) : now_(start) {}
    DateTime Now() const override { return now_; }
    /// Jumps to `now` (earlier times are allowed: a player can change the device clock).
    void Set(DateTime now) { now_ = now; }
    /// Moves on by `seconds`.
    void Advance(std::int64_t seconds) { now_ = now_.AddSeconds(seconds); }

private:
    DateTime now_;
};

}  // namespace engine

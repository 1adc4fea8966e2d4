// Date: an absolute point in time, independent of calendars and time zones.
//
// Stored as seconds (a double) since the reference date 2001-01-01 00:00:00 UTC, which is also the
// default JSON form of a date. `TimeInterval` is a span in seconds. Values are plain, cheap to copy
// and thread-safe. Reading the current time goes through a `Clock` (Clock.h) so tests can fix it.
//
//   Date start = Date::withTimeIntervalSince1970(1'700'000'000);
//   Date later = start + 90.0;   // later - start == 90.0
#pragma once

#include <compare>

namespace Foundation {

// A number of seconds; negative spans point into the past.
using TimeInterval = double;

class Date {
public:
    // Seconds between 1970-01-01 00:00:00 UTC and the reference date 2001-01-01 00:00:00 UTC.
    static constexpr TimeInterval timeIntervalBetween1970AndReferenceDate = 978'307'200.0;

    // Makes the reference date itself (2001-01-01 00:00:00 UTC).
    constexpr Date() = default;

    // Returns the date `seconds` after the reference date.
    static constexpr Date withTimeIntervalSinceReferenceDate(TimeInterval seconds) { return Date(seconds); }
    // Returns the date `seconds` after 1970-01-01 00:00:00 UTC.
    static constexpr Date withTimeIntervalSince1970(TimeInterval seconds) {
        return Date(seconds - timeIntervalBetween1970AndReferenceDate);
    }
    // Returns the current wall-clock time of the system clock. Prefer an injected `Clock`.
    static Date now();
    // Returns a date far in the past / future (year 1 / year 4001), usable as "never".
    static constexpr Date distantPast() { return Date(-63'114'076'800.0); }
    static constexpr Date distantFuture() { return Date(63'113'904'000.0); }

    // Returns the seconds since the reference date.
    constexpr TimeInterval timeIntervalSinceReferenceDate() const { return seconds_; }
    // Returns the seconds since 1970-01-01 00:00:00 UTC.
    constexpr TimeInterval timeIntervalSince1970() const { return seconds_ + timeIntervalBetween1970AndReferenceDate; }
    // Returns `*this - other` in seconds.
    constexpr TimeInterval timeIntervalSince(Date other) const { return seconds_ - other.seconds_; }
    // Returns this date moved by `interval` seconds.
    constexpr Date addingTimeInterval(TimeInterval interval) const { return Date(seconds_ + interval); }

    constexpr Date& operator+=(TimeInterval interval) {
        seconds_ += interval;
        return *this;
    }
    constexpr Date& operator-=(TimeInterval interval) {
        seconds_ -= interval;
        return *this;
    }
    friend constexpr Date operator+(Date date, TimeInterval interval) { return date += interval; }
    friend constexpr Date operator-(Date date, TimeInterval interval) { return date -= interval; }
    friend constexpr TimeInterval operator-(Date lhs, Date rhs) { return lhs.timeIntervalSince(rhs); }

    friend constexpr bool operator==(Date, Date) = default;
    friend constexpr auto operator<=>(Date, Date) = default;

private:
    constexpr explicit Date(TimeInterval seconds) : seconds_(seconds) {}

    TimeInterval seconds_ = 0;
};

}  // namespace Foundation

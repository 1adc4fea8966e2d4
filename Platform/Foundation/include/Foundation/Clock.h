// Clock: where code reads "now", so that tests can fix and move time by hand.
//
// A clock answers two questions: the wall-clock date (may jump when the system time is set) and a
// monotonic continuous instant (never goes back, keeps counting while the machine sleeps), used to
// measure elapsed time. `Clock::system()` is the real clock; `ManualClock` moves only when told.
// Both are thread-safe. Inject a `Clock&` (or shared_ptr) instead of reading the system time.
//
//   ManualClock clock(Date::withTimeIntervalSince1970(0));
//   clock.advance(5.0);   // now() and continuousNow() both move 5 seconds
#pragma once

#include <chrono>
#include <compare>
#include <mutex>

#include "Foundation/Date.h"

namespace Foundation {

// A point on the monotonic continuous time line, measured from an arbitrary origin (system boot).
struct ContinuousInstant {
    std::chrono::nanoseconds sinceOrigin{0};

    // Returns the seconds from `earlier` to this instant.
    TimeInterval timeIntervalSince(ContinuousInstant earlier) const {
        return std::chrono::duration<double>(sinceOrigin - earlier.sinceOrigin).count();
    }
    friend ContinuousInstant operator+(ContinuousInstant instant, std::chrono::nanoseconds span) {
        return ContinuousInstant{instant.sinceOrigin + span};
    }
    friend std::chrono::nanoseconds operator-(ContinuousInstant lhs, ContinuousInstant rhs) {
        return lhs.sinceOrigin - rhs.sinceOrigin;
    }
    friend bool operator==(ContinuousInstant, ContinuousInstant) = default;
    friend auto operator<=>(ContinuousInstant, ContinuousInstant) = default;
};

class Clock {
public:
    virtual ~Clock() = default;

    // Returns the current wall-clock date.
    virtual Date now() const = 0;
    // Returns the current instant of the monotonic clock that keeps counting during sleep.
    virtual ContinuousInstant continuousNow() const = 0;

    // Returns the process-wide real clock (wall clock and CLOCK_BOOTTIME).
    static Clock& system();
};

// A clock for tests: time stands still until `advance` or `setNow` is called.
class ManualClock final : public Clock {
public:
    // Starts at `start` (the reference date by default), with the continuous clock at its origin.
    explicit ManualClock(Date start = Date());

    Date now() const override;
    ContinuousInstant continuousNow() const override;

    // Moves both clocks forward by `seconds` (negative values are ignored by the continuous clock).
    void advance(TimeInterval seconds);
    // Sets the wall clock to `date` without moving the continuous clock (a user changing the time).
    void setNow(Date date);

private:
    mutable std::mutex mutex_;
    Date wall_;
    ContinuousInstant continuous_;
};

}  // namespace Foundation

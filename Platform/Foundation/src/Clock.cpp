/*
 * Supplies wall time and a continuous instant, either from the machine or from a clock set by
 * hand. The system clock keeps no state, while ManualClock guards its two times with one mutex.
 */
#include "Foundation/Clock.h"

#include <time.h>

namespace Foundation {
namespace {

class SystemClock final : public Clock {
public:
    Date now() const override {
        const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
        return Date::withTimeIntervalSince1970(std::chrono::duration<double>(sinceEpoch).count());
    }

    ContinuousInstant continuousNow() const override {
        // CLOCK_BOOTTIME keeps counting while the machine is suspended, unlike steady_clock.
        timespec ts{};
        clock_gettime(CLOCK_BOOTTIME, &ts);
        return ContinuousInstant{std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec)};
    }
};

}  // namespace

Clock& Clock::system() {
    // Created on first use and shared by later callers.
    static SystemClock clock;
    return clock;
}

ManualClock::ManualClock(Date start) : wall_(start) {}

Date ManualClock::now() const {
    std::lock_guard lock(mutex_);
    return wall_;
}

ContinuousInstant ManualClock::continuousNow() const {
    std::lock_guard lock(mutex_);
    return continuous_;
}

void ManualClock::advance(TimeInterval seconds) {
    std::lock_guard lock(mutex_);
    wall_ += seconds;
    // Only the wall time can go back: advance(-5) lowers it by 5 seconds and leaves the continuous
    // instant alone, while advance(1.5) moves both forward.
    if (seconds > 0) {
        continuous_ =
            continuous_ + std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(seconds));
    }
}

// Sets the wall time only, so elapsed-time measurements do not jump.
void ManualClock::setNow(Date date) {
    std::lock_guard lock(mutex_);
    wall_ = date;
}

}  // namespace Foundation

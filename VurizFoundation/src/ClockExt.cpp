/*
 * Measures time elapsed since the stopwatch was made.
 */
#include "VurizFoundation/ClockExt.h"

namespace VurizFoundation::ClockExt {

std::function<std::chrono::nanoseconds()> stopwatch(const Foundation::Clock& clock) {
    const Foundation::ContinuousInstant start = clock.continuousNow();
    // Holds the clock by reference, so the clock must outlive the returned function.
    return [&clock, start] { return clock.continuousNow() - start; };
}

}  // namespace VurizFoundation::ClockExt

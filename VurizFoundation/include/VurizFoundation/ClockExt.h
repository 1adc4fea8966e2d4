// Stopwatches on any clock, and durations as seconds.
//
// `stopwatch` reads the clock once and returns a function that gives the time elapsed since then
// each time it is called. It works on the platform clock (its monotonic continuous time, so
// `ManualClock` drives it in tests) and on any std::chrono clock. The returned function holds a
// reference to a platform clock: keep the clock alive while using it.
//
//   auto elapsed = ClockExt::stopwatch(Foundation::Clock::system());
//   ...
//   double seconds = DurationExt::timeInterval(elapsed());
#pragma once

#include <chrono>
#include <functional>
#include <ratio>
#include <type_traits>

#include "Foundation/Clock.h"

namespace VurizFoundation {

namespace ClockExt {

// Returns a function giving the time elapsed on `clock`'s continuous time since this call.
std::function<std::chrono::nanoseconds()> stopwatch(const Foundation::Clock& clock);

// Returns a function giving the time elapsed on the std::chrono clock `C` since this call.
template <typename C>
std::function<typename C::duration()> stopwatch() {
    const typename C::time_point start = C::now();
    return [start] { return C::now() - start; };
}

}  // namespace ClockExt

namespace DurationExt {

// Returns `duration` as seconds: the whole seconds plus the fraction below them. Durations counted
// in seconds or coarser units, or in a floating-point count, convert directly: splitting them
// would multiply or cast the count into 64-bit seconds, which overflows for large counts.
template <typename Rep, typename Period>
double timeInterval(std::chrono::duration<Rep, Period> duration) {
    if constexpr (std::is_floating_point_v<Rep> || std::ratio_greater_equal_v<Period, std::ratio<1>>) {
        return std::chrono::duration<double>(duration).count();
    }
    const auto whole = std::chrono::duration_cast<std::chrono::seconds>(duration);
    const std::chrono::duration<double> fraction = duration - whole;
    return static_cast<double>(whole.count()) + fraction.count();
}

}  // namespace DurationExt

}  // namespace VurizFoundation

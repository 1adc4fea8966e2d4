/*
 * Formats the time between two dates as a clock string and wraps it in a view on a periodic
 * schedule of one second. The schedule starts at the lower bound, and the date of each update
 * reaches the formatter as now.
 */
#include "DeclarativeUI/TimerText.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "DeclarativeUI/Text.h"
#include "DeclarativeUI/TimelineView.h"

namespace DeclarativeUI {

std::string timerTextString(Foundation::Date lowerBound, Foundation::Date upperBound, Foundation::Date now,
                            const TimerTextOptions& options) {
    if (upperBound < lowerBound) std::swap(lowerBound, upperBound);
    // A pause time replaces now. The bounds must be in order by this point, because std::clamp is
    // undefined when its low bound is above its high one.
    const Foundation::Date at = std::clamp(options.pauseTime.value_or(now), lowerBound, upperBound);
    const double span = options.countsDown ? upperBound - at : at - lowerBound;
    // Whole seconds; a span beyond any clock face is held at a large but printable value.
    const double rounded = options.countsDown ? std::ceil(span - 1e-9) : std::floor(span + 1e-9);
    // Counting down rounds up and counting up rounds down: 59.2 seconds left shows 1:00, while
    // 59.2 seconds elapsed shows 0:59.
    const auto seconds = static_cast<std::int64_t>(std::clamp(rounded, 0.0, 9.0e15));
    char buffer[64];
    if (options.showsHours && seconds >= 3600) {
        std::snprintf(buffer, sizeof buffer, "%lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                      static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
    } else {
        // Without an hours field the minutes run past 59: 3700 seconds gives 61:40.
        std::snprintf(buffer, sizeof buffer, "%lld:%02lld", static_cast<long long>(seconds / 60),
                      static_cast<long long>(seconds % 60));
    }
    return buffer;
}

View TimerText(Foundation::Date lowerBound, Foundation::Date upperBound, TimerTextOptions options) {
    return TimelineView(TimelineSchedule::periodic(lowerBound, 1),
                        [lowerBound, upperBound, options](const TimelineContext& context) -> View {
                            return Text(timerTextString(lowerBound, upperBound, context.date, options));
                        });
}

}  // namespace DeclarativeUI

/*
 * Writes streak counts and durations as display text. Counts go through the number formatter and
 * follow the locale; durations use fixed patterns that do not.
 */
#include "StreakCountdownActivity/StreakCountdownFormatting.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Foundation/NumberFormatter.h"

namespace StreakCountdownActivity {

std::string streakCountText(std::int64_t count, const Foundation::Locale& locale) {
    Foundation::NumberFormatter formatter;
    formatter.setNumberStyle(Foundation::NumberFormatter::Style::decimal);
    formatter.setMaximumFractionDigits(0);
    formatter.setLocale(locale);
    // A count the formatter cannot write still shows, as plain digits.
    return formatter.string(static_cast<double>(count)).value_or(std::to_string(count));
}

std::string streakCountText(std::int64_t count) { return streakCountText(count, Foundation::Locale::current()); }

std::string durationTimeText(Foundation::TimeInterval seconds, DurationTimePattern pattern) {
    // Infinite, NaN and negative values become 0. The upper bound keeps the cast to an integer in
    // range and the text well inside the buffer.
    const double whole = std::isfinite(seconds) ? std::clamp(std::floor(seconds), 0.0, 9.0e15) : 0.0;
    const auto total = static_cast<long long>(whole);
    char buffer[64];
    if (pattern == DurationTimePattern::hourMinuteSecond) {
        // 3725 seconds gives "1:02:05"; hours are written even when 0.
        std::snprintf(buffer, sizeof buffer, "%lld:%02lld:%02lld", total / 3600, total / 60 % 60, total % 60);
    } else {
        // Minutes are not carried into hours: 3725 seconds gives "62:05".
        std::snprintf(buffer, sizeof buffer, "%lld:%02lld", total / 60, total % 60);
    }
    return buffer;
}

}  // namespace StreakCountdownActivity

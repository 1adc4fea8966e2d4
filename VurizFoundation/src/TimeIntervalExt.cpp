/*
 * Converts intervals in seconds to other units and to short localized text. Conversions to
 * integers go through one checked truncation that stops the program when the value does not fit,
 * while the floating-point ones are plain arithmetic. The localized text instead falls back to an
 * empty string.
 */
#include "VurizFoundation/TimeIntervalExt.h"

#include <cmath>
#include <string_view>

#include "Foundation/Calendar.h"
#include "Foundation/DateComponentsFormatter.h"
#include "Foundation/FatalError.h"
#include "VurizLocalization/VurizLocalizationKey.h"

namespace VurizFoundation::TimeIntervalExt {
namespace {

// 2^63: the first magnitude a signed 64-bit integer cannot hold.
constexpr double kInt64Bound = 9223372036854775808.0;

// The bounds differ on purpose: -2^63 fits a signed 64-bit integer and 2^63 does not. NaN and
// infinities fail the first test.
bool fitsInt64(double value) { return std::isfinite(value) && value < kInt64Bound && value >= -kInt64Bound; }

std::int64_t truncated(double value, std::string_view operation) {
    const double whole = std::trunc(value);
    // Must come before the cast, because casting an out-of-range double to an integer is
    // undefined. Truncation goes toward zero, so -1.9 becomes -1.
    if (!fitsInt64(whole))
        Foundation::fatalError(std::string(operation) + ": the interval does not fit a 64-bit integer");
    return static_cast<std::int64_t>(whole);
}

}  // namespace

std::string localizedDuration(TimeInterval interval, const Foundation::Locale& locale) {
    Foundation::Calendar calendar = Foundation::Calendar::current();
    calendar.setLocale(locale);
    Foundation::DateComponentsFormatter formatter;
    formatter.setMaximumUnitCount(1);
    formatter.setUnitsStyle(Foundation::DateComponentsFormatter::UnitsStyle::shortStyle);
    formatter.setCalendar(calendar);
    formatter.setAllowedUnits({Foundation::Calendar::Component::minute, Foundation::Calendar::Component::second});
    if (auto text = formatter.string(interval)) return *text;
    // Used when the formatter yields no text: 150 seconds count as 2 minutes, and a value such as
    // infinity gives an empty string.
    const double wholeMinutes = std::trunc(interval / 60);
    if (!fitsInt64(wholeMinutes)) return {};
    return VurizLocalization::VurizLocalizationKey::durationMinutes(static_cast<std::int64_t>(wholeMinutes))
        .localized();
}

// Multiplying before truncating keeps the fraction: 1.5 seconds give 1500, not 1000.
std::int64_t milliseconds(TimeInterval interval) { return truncated(interval * 1000, "milliseconds"); }

std::int64_t wholeSeconds(TimeInterval interval) { return truncated(interval, "wholeSeconds"); }

double minutes(TimeInterval interval) { return interval / 60; }

// Negative intervals also count as under one minute; NaN does not.
bool isUnderOneMinute(TimeInterval interval) { return interval < 60; }

TimeInterval fromMinutes(double minutes) { return minutes * 60; }

TimeInterval fromHours(std::int64_t hours) { return static_cast<TimeInterval>(hours) * 3600; }

}  // namespace VurizFoundation::TimeIntervalExt

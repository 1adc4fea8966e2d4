// StreakCountdownWindow: the timing of the streak countdown: it runs for the last four hours of the
// user's calendar day.
//
// The deadline is the start of the next calendar day in the calendar's zone (23 or 25 hours after
// the day's start on clock-change days); the window starts exactly `duration` seconds before it.
// The civil day is the Gregorian date in the calendar's zone, "YYYY-MM-DD".
//
//   auto deadline = StreakCountdownWindow::deadline(now, calendar);   // next midnight
//   StreakCountdownWindow::windowStart(*deadline) == *deadline - 14400
#pragma once

#include <optional>
#include <string>

#include "Foundation/Calendar.h"
#include "Foundation/Date.h"

namespace SharedModels::StreakCountdownWindow {

// Length of the countdown window: four hours.
inline constexpr Foundation::TimeInterval duration = 14400;

// Returns the end of the calendar day that holds `date`; none when the calendar cannot answer.
std::optional<Foundation::Date> deadline(Foundation::Date date, const Foundation::Calendar& calendar);
// Returns the Gregorian date of `date` in the calendar's zone as "YYYY-MM-DD"; "" when the date
// lies beyond the calendar's range.
std::string civilDay(Foundation::Date date, const Foundation::Calendar& calendar);
// Returns `deadline` minus `duration`.
constexpr Foundation::Date windowStart(Foundation::Date deadline) { return deadline - duration; }
// Returns `flag` when present; otherwise whether `date` is later than `other` (equal: false).
constexpr bool resolvedFlag(std::optional<bool> flag, Foundation::Date date, Foundation::Date other) {
    return flag ? *flag : date > other;
}

}  // namespace SharedModels::StreakCountdownWindow

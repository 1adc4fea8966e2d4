// Process-wide formatters and calendar symbols that do not depend on the product language.
//
// Each shared formatter is built once, at its first use (thread-safe), with the device's locale,
// calendar and zone of that moment, and never changed afterwards: it may be used from any thread.
//
//   DateFormatterExt::hourMinute().string(date);          // "9:05"
//   NumberFormatterExt::percentRoundedDown().string(0.999);  // "99%", never "100%"
#pragma once

#include <string>
#include <vector>

#include "Foundation/Calendar.h"
#include "Foundation/DateComponentsFormatter.h"
#include "Foundation/DateFormatter.h"
#include "Foundation/NumberFormatter.h"

namespace VurizFoundation {

namespace DateFormatterExt {
// Returns the formatter of pattern "EEEEE": the narrow weekday, one letter in most languages.
const Foundation::DateFormatter& weekdayNarrow();
// Returns the formatter of pattern "H:mm": 24-hour clock, hour without a leading zero.
const Foundation::DateFormatter& hourMinute();
// Returns the formatter of pattern "d": the day of the month.
const Foundation::DateFormatter& dayNumber();
// Returns the formatter of pattern "yyyy": the year.
const Foundation::DateFormatter& yearNumber();
// Returns the formatter of the short date and short time styles.
const Foundation::DateFormatter& shortDateTime();
}  // namespace DateFormatterExt

namespace NumberFormatterExt {
// Returns the percent formatter that rounds toward zero (0.999 is 99 percent).
const Foundation::NumberFormatter& percentRoundedDown();
}  // namespace NumberFormatterExt

namespace DateComponentsFormatterExt {
// Returns the date-components formatter of the short units style, otherwise defaults.
const Foundation::DateComponentsFormatter& shortUnitsStyle();
}  // namespace DateComponentsFormatterExt

namespace CalendarExt {
// Returns the calendar's seven weekday symbols from Monday to Sunday: the very short ones for
// Thai, Vietnamese and Polish, the short ones for any other language or when the calendar has no
// locale.
std::vector<std::string> mondayFirstWeekdaySymbols(const Foundation::Calendar& calendar);
}  // namespace CalendarExt

}  // namespace VurizFoundation

// Calendar operations on dates: start and end of day, week and month, same-day tests, day
// arithmetic and day counts, the compact day stamp and a one-unit duration text.
//
// Every operation takes the calendar to use, so the zone, the first weekday and the week rules are
// the caller's. Adding never wraps (31 January + 1 month = the last day of February, time of day
// kept). A start of day is the calendar's: the first instant of the day, 01:00 where a clock change
// skips midnight. Operations that build a new date stop the process (a broken caller contract)
// when the date lies outside the calendar's range, about 10,000 years from 2001; the others answer
// with the date itself, false or none. Thread-safe.
//
//   auto monday = DateExt::startOfWeek(now, calendar);
//   DateExt::days(lastVisit, now, calendar);   // 1 from 23:59 to 00:01 the next day
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Foundation/Calendar.h"
#include "Foundation/ComparisonResult.h"
#include "Foundation/Date.h"
#include "Foundation/DateComponentsFormatter.h"
#include "Foundation/Locale.h"

namespace VurizFoundation::DateExt {

using Foundation::Calendar;
using Foundation::Date;

// Returns the start of `date`'s day (the date itself when the calendar cannot answer).
Date startOfDay(Date date, const Calendar& in);
// Returns the start of the day after `date`'s day (one day added, then its start).
Date startOfNextDay(Date date, const Calendar& in);
// Returns the start of the day `byAddingDays` days (may be negative) after `date`'s day.
Date startOfDay(Date date, std::int64_t byAddingDays, const Calendar& in);
// Returns the start of the first day of `date`'s week, by the calendar's first weekday.
Date startOfWeek(Date date, const Calendar& in);
// Returns the start of the seventh day of `date`'s week (not the week's last instant).
Date endOfWeek(Date date, const Calendar& in);
// Returns the first day of `date`'s month at the start of the day.
Date startOfMonth(Date date, const Calendar& in);
// Returns the last day of `date`'s month at the start of the day.
Date endOfMonth(Date date, const Calendar& in);
// Returns `date` moved by `months` months, time of day kept.
Date addingMonths(Date date, int months, const Calendar& in);
// Returns `date` moved by `years` years, time of day kept.
Date addingYears(Date date, int years, const Calendar& in);

// Returns whether both dates fall on the same day.
bool isSameDay(Date date, Date as, const Calendar& in);
// Returns whether both dates fall in the same month of the same year.
bool isSameMonth(Date date, Date as, const Calendar& in);
// Returns whether both dates fall in the same year.
bool isSameYear(Date date, Date as, const Calendar& in);
// Returns the order of `date`'s day against `with`'s day.
Foundation::ComparisonResult compareDay(Date date, Date with, const Calendar& in);
// Returns the calendar days from `date`'s day to `until`'s day (negative when `until` is earlier);
// none when the calendar cannot count them.
std::optional<std::int64_t> days(Date date, Date until, const Calendar& in);

// Returns whether `date` is strictly earlier than `other`.
bool isBefore(Date date, Date other);
// Returns whether `date` is strictly later than `other`.
bool isAfter(Date date, Date other);
// Returns (`date` - `since`) in milliseconds, truncated toward zero. Stops the process when the
// result is not finite or does not fit 64 bits.
std::int64_t milliseconds(Date date, Date since);

// Returns `date` as "yyMMdd" in the device's current zone, with Gregorian years and ASCII digits
// whatever the device's locale (the stamp is read by machines and sorted as text).
std::string compactDayString(Date date);

// Returns the span from `date` to `to` in its one largest unit (years, weeks, days, hours, minutes
// or seconds, "3 days") in `locale`'s words, counted by the device's calendar; a span of zero is
// "0 sec". When `to` lies before `date`, returns `date` as a relative date in `locale`, medium
// style ("Today", "Mar 5, 2024"). None when the calendar cannot count the span.
std::optional<std::string> durationText(Date date, Date to, Foundation::DateComponentsFormatter::UnitsStyle unitsStyle,
                                        const Foundation::Locale& locale);

}  // namespace VurizFoundation::DateExt

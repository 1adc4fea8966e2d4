/*
 * Moves a saved streak snapshot on to the current day and works out when it should next be
 * refreshed. The day on which the snapshot was made is compared with today, both as starts of day
 * in the reader's calendar, and the difference in days slides the row of day states. "Now" is
 * corrected by clockOffset first, where there is one. If a date cannot be worked out, the snapshot
 * comes back unchanged.
 */
#include "SharedModels/StreakWidgetViewModel.hpp"

namespace SharedModels {

using Foundation::Calendar;
using Foundation::Date;

// Takes the calendar day as the writer saw it and rebuilds that day in the reader's calendar.
// Written at 01:00 on 5 May in Tokyo, the instant is still 4 May in Berlin, but the result is 5
// May there.
std::optional<Date> StreakWidgetViewModel::generatedDay(const Calendar& calendar) const {
    if (!generatedAt) return std::nullopt;
    if (!generatedTimeZone) return generatedAt;
    Calendar writers = calendar;
    writers.setTimeZone(*generatedTimeZone);
    const auto components = writers.dateComponents(*generatedAt);
    if (!components) return std::nullopt;
    return calendar.date(Foundation::DateComponents{.era = components->era,
                                                    .year = components->year,
                                                    .month = components->month,
                                                    .isLeapMonth = components->isLeapMonth,
                                                    .day = components->day});
}

// The day's end is found on the corrected clock, then shifted back to the device clock. With an
// offset of 600 seconds and now at 23:45, the corrected day ends at 23:50 device time, which beats
// the one-hour limit of 00:45.
Date StreakWidgetViewModel::nextRefreshDate(Date now, const Calendar& calendar) const {
    const double offset = clockOffset.value_or(0);
    const Date oneHourLater = now + 3600.0;
    Date candidate = oneHourLater;
    if (const auto day = calendar.dateIntervalOfDay(now + offset)) candidate = day->end() - offset;
    return candidate < oneHourLater ? candidate : oneHourLater;
}

StreakWidgetViewModel StreakWidgetViewModel::rolledForward(Date now, const Calendar& calendar) const {
    const Date adjustedNow = now + clockOffset.value_or(0);
    const auto generated = generatedDay(calendar);
    if (!generated) return *this;
    const auto generatedStart = calendar.startOfDay(*generated);
    const auto todayStart = calendar.startOfDay(adjustedNow);
    if (!generatedStart || !todayStart) return *this;
    const auto shift = calendar.numberOfDays(*generatedStart, *todayStart);
    if (!shift || *shift == 0) return *this;

    StreakWidgetViewModel rolled = *this;
    const auto count = static_cast<std::int64_t>(calendarDays.size());
    // Slot i takes the state from i + shift: with days A, B, C a shift of 1 gives B, C,
    // incomplete, and a shift of -1 gives incomplete, A, B. Reading from the member and writing to
    // the copy keeps the source slots intact.
    for (std::int64_t i = 0; i < count; ++i) {
        const std::int64_t j = i + *shift;  // |shift| is bounded by the calendar's range
        rolled.calendarDays[static_cast<std::size_t>(i)] =
            (j >= 0 && j < count) ? calendarDays[static_cast<std::size_t>(j)] : StreakWidgetDayState::incomplete;
    }
    // Other states pass through untouched. A forward shift leaves the last slot incomplete, so the
    // state becomes pending; a backward shift can bring a completed day there.
    if (state == StreakWidgetState::normal || state == StreakWidgetState::atRisk ||
        state == StreakWidgetState::pending) {
        const bool lastCompleted =
            !rolled.calendarDays.empty() && rolled.calendarDays.back() == StreakWidgetDayState::completed;
        rolled.state = lastCompleted ? StreakWidgetState::normal : StreakWidgetState::pending;
    }
    // The corrected time is stored because generatedDay adds no offset. A second call on the same
    // day then finds a shift of 0 and changes nothing.
    rolled.generatedAt = adjustedNow;
    rolled.generatedTimeZone = calendar.timeZone();
    return rolled;
}

}  // namespace SharedModels

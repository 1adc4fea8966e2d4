// StreakWidgetViewModel: the streak as the main app hands it to the streak widget, and the rules
// by which the widget moves it on to the current day without the main app.
//
// The main app stores the model as JSON (UTF-8 bytes) under kStreakWidgetDefaultsKey in the app
// group's defaults suite. JSON keys equal the field names; "generatedAt" is a number of seconds
// since 2001-01-01 00:00:00 UTC and "generatedTimeZone" an object {"identifier": IANA name}, the
// default coding of dates and zones, so read it with a default Foundation::JSONDecoder. A missing
// required key, a wrong type, an unknown state and a zone the database does not know all fail the
// decoding (the widget then has no model). The three operations are pure and never fail: when the
// calendar cannot answer (dates or offsets beyond its range included) they fall back to the
// model unchanged or to one hour later. Not comparable.
//
//   auto model = JSONDecoder().decode<StreakWidgetViewModel>(bytes);
//   auto today = model.rolledForward(clock.now(), Calendar::current());
//   Date next = today.nextRefreshDate(clock.now(), Calendar::current());
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <tuple>
#include <vector>

#include "Foundation/Calendar.h"
#include "Foundation/Coding.h"
#include "Foundation/Date.h"
#include "Foundation/TimeZone.h"

namespace SharedModels {

// The app-group defaults key under which the main app stores the model's JSON.
inline constexpr std::string_view kStreakWidgetDefaultsKey = "widget-streak-data";

// The streak's state; raw value = case name.
enum class StreakWidgetState {
    noStreak,    // no streak running (kept by the roll-forward)
    normal,      // today's lesson is done
    saveStreak,  // the streak can be saved (kept by the roll-forward)
    atRisk,      // today's lesson is not done yet and time runs short
    pending,     // today's lesson is not done yet
};

// What happened on one calendar day; raw value = case name.
enum class StreakWidgetDayState {
    completed,   // a lesson was done
    incomplete,  // no lesson was done (also the filler for days the model does not know)
    frozen,      // the streak was frozen
};

struct StreakWidgetViewModel {
    std::int64_t streakCount = 0;
    StreakWidgetState state = StreakWidgetState::noStreak;
    // Consecutive days, oldest first; the last is the day of `generatedAt`.
    std::vector<StreakWidgetDayState> calendarDays;
    // The instant the model describes, already corrected by `clockOffset`.
    std::optional<Foundation::Date> generatedAt;
    // The writer's zone.
    std::optional<Foundation::TimeZone> generatedTimeZone;
    // Seconds added to the device clock to get the model's time base; absent counts as 0.
    std::optional<double> clockOffset;

    // Returns the writer's calendar day placed in `calendar`: the start of that day in the
    // calendar's zone; `generatedAt` itself when the model has no zone; none without `generatedAt`
    // or when the calendar cannot answer.
    std::optional<Foundation::Date> generatedDay(const Foundation::Calendar& calendar) const;

    // Returns when the widget should next rebuild its timeline after `now`: the earlier of the end
    // of the model's current day (moved back onto the device clock) and one hour after `now`.
    Foundation::Date nextRefreshDate(Foundation::Date now, const Foundation::Calendar& calendar) const;

    // Returns the model moved on to the day of `now` (+ clock offset): days shifted by the number
    // of days passed (filled with `incomplete`), the state recomputed from the last day (normal /
    // pending; noStreak and saveStreak kept), and stamped with the adjusted now and the
    // calendar's zone. Returns the model unchanged when no day has passed or the calendar cannot
    // answer.
    StreakWidgetViewModel rolledForward(Foundation::Date now, const Foundation::Calendar& calendar) const;

    static constexpr auto codingFields() {
        using M = StreakWidgetViewModel;
        using Foundation::field;
        return std::tuple{field("streakCount", &M::streakCount),
                          field("state", &M::state),
                          field("calendarDays", &M::calendarDays),
                          field("generatedAt", &M::generatedAt),
                          field("generatedTimeZone", &M::generatedTimeZone),
                          field("clockOffset", &M::clockOffset)};
    }
};

inline constexpr Foundation::RawValueEntry<StreakWidgetState> kStreakWidgetStateRawValues[] = {
    {StreakWidgetState::noStreak, "noStreak"},     {StreakWidgetState::normal, "normal"},
    {StreakWidgetState::saveStreak, "saveStreak"}, {StreakWidgetState::atRisk, "atRisk"},
    {StreakWidgetState::pending, "pending"},
};
constexpr std::span<const Foundation::RawValueEntry<StreakWidgetState>> rawValueTable(StreakWidgetState) {
    return kStreakWidgetStateRawValues;
}

inline constexpr Foundation::RawValueEntry<StreakWidgetDayState> kStreakWidgetDayStateRawValues[] = {
    {StreakWidgetDayState::completed, "completed"},
    {StreakWidgetDayState::incomplete, "incomplete"},
    {StreakWidgetDayState::frozen, "frozen"},
};
constexpr std::span<const Foundation::RawValueEntry<StreakWidgetDayState>> rawValueTable(StreakWidgetDayState) {
    return kStreakWidgetDayStateRawValues;
}

}  // namespace SharedModels

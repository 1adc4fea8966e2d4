// TimerText: a text that counts the time over a date interval by itself ("1:05:09", "4:59").
//
// On a device the text ticks on its own between updates; here it is a timeline view evaluated for
// the host's date (`ViewHost::Options::date`, else now), so a picture shows the value at that
// date. Counting down shows the time left until the upper bound (whole seconds rounded up, so the
// last second shows 0:01 and the end 0:00); counting up shows the time since the lower bound
// (rounded down). Dates outside the interval are held at its bounds. With a pause time the timer
// stands still at that date. With hours, the text is H:MM:SS from one hour on and M:SS below it;
// without, minutes keep counting past 59 (M:SS). Digits are ASCII.
//   TimerText(now, deadline)                         // a countdown with hours
//   timerTextString(start, end, start + 5, {})        // "0:00" .. counting down: "M:SS" left
#pragma once

#include <optional>
#include <string>

#include "DeclarativeUI/View.h"
#include "Foundation/Date.h"

namespace DeclarativeUI {

struct TimerTextOptions {
    // The date the timer stands still at; none: it runs.
    std::optional<Foundation::Date> pauseTime;
    // Whether it shows the time left (true) or the time gone by (false).
    bool countsDown = true;
    // Whether an hours field is shown from one hour on.
    bool showsHours = true;
};

// Returns the timer's text at `now` for the interval from `lowerBound` to `upperBound` (bounds in
// the wrong order are swapped).
std::string timerTextString(Foundation::Date lowerBound, Foundation::Date upperBound, Foundation::Date now,
                            const TimerTextOptions& options = {});

// Returns the timer text view (a "TimelineView" ticking every second, holding a "Text").
View TimerText(Foundation::Date lowerBound, Foundation::Date upperBound, TimerTextOptions options = {});

}  // namespace DeclarativeUI

// The numbers and durations the streak-countdown presentations write on the device.
//
// The streak count is an integer in the user's current locale, grouped as that locale groups
// ("1,234" in American English, "1.234" in German), read afresh on every call so a change of the
// device's locale shows at the next render. (The home-screen streak widget writes its count as a
// plain decimal instead.) Durations use the clock-like time formats: hour-minute-second "0:00:00"
// and minute-second "0:00", with ASCII digits. Thread-safe.
//   streakCountText(1234, Foundation::Locale("en_US")) == "1,234"
#pragma once

#include <cstdint>
#include <string>

#include "Foundation/Date.h"
#include "Foundation/Locale.h"

namespace StreakCountdownActivity {

// Returns `count` as an integer in `locale` (digits and grouping of the locale, no fraction).
std::string streakCountText(std::int64_t count, const Foundation::Locale& locale);
// As above, in the device's current locale.
std::string streakCountText(std::int64_t count);

// The clock-like duration patterns.
enum class DurationTimePattern {
    hourMinuteSecond,  // "1:05:09"; the hours are not limited to 23
    minuteSecond,      // "65:09"; the minutes are not limited to 59
};

// Returns `seconds` (rounded down to whole seconds, negative counted as 0) in `pattern`.
std::string durationTimeText(Foundation::TimeInterval seconds, DurationTimePattern pattern);

}  // namespace StreakCountdownActivity

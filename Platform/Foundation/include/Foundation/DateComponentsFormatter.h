// DateComponentsFormatter: writes a span of time in calendar units ("1 hr, 5 min", "01:05").
//
// The span is split into the allowed units, largest first; the text starts at the first unit that
// is not zero and shows at most `maximumUnitCount` consecutive allowed units (0: no limit). What
// is left below the last unit shown rounds it to the nearest whole, halves up, carrying into
// larger units (3599 s with hours and minutes, one unit: "1 hr"). Zero units are dropped; a span
// of zero shows the smallest allowed unit ("0 sec"). The positional style writes the locale's
// clock-like form ("1:05:03"), from the second-smallest allowed unit at least ("0:05"); with the
// pad behaviour it shows every allowed unit and two digits in the first ("00:05"). A span before
// its start is written with a minus sign on the first number. Intervals are counted from
// 2001-01-01 00:00 GMT (days of 24 hours); date pairs are counted by the calendar in its zone.
// Wording and digits are ICU's for the calendar's locale (the device's when the calendar has
// none). Formatting from several threads at once is safe; change settings only while no other
// thread uses the formatter.
//
//   Foundation::DateComponentsFormatter formatter;
//   formatter.setAllowedUnits({Calendar::Component::hour, Calendar::Component::minute});
//   formatter.string(3900);   // "1 hr, 5 min" (short style, English)
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Foundation/Calendar.h"
#include "Foundation/Date.h"

namespace Foundation {

class DateComponentsFormatter {
public:
    // How the units are written.
    enum class UnitsStyle {
        positional,   // "1:05:03"
        abbreviated,  // "1h 5m"
        shortStyle,   // "1 hr, 5 min"
        full,         // "1 hour, 5 minutes"
        spellOut,     // written as full (numbers stay digits)
        brief,        // written as short
    };
    // What happens to units whose value is zero.
    enum class ZeroFormattingBehavior {
        defaultBehavior,  // drop them (positional: drop leading zero units only)
        dropLeading,      // drop zero units before the first non-zero one
        dropAll,          // drop every zero unit
        pad,              // keep every allowed unit; positional pads the first to two digits
    };

    // Makes a formatter: short style, every unit allowed (year, month, week, day, hour, minute,
    // second), no unit limit, default zero behaviour, the device's calendar.
    DateComponentsFormatter();
    DateComponentsFormatter(const DateComponentsFormatter& other);
    DateComponentsFormatter& operator=(const DateComponentsFormatter& other);
    DateComponentsFormatter(DateComponentsFormatter&& other) noexcept;
    DateComponentsFormatter& operator=(DateComponentsFormatter&& other) noexcept;
    ~DateComponentsFormatter();

    UnitsStyle unitsStyle() const;
    void setUnitsStyle(UnitsStyle style);
    // Returns / sets the units that may appear: year, month, weekOfMonth (weeks), day, hour,
    // minute, second; other components are ignored. An empty set allows them all.
    Calendar::ComponentSet allowedUnits() const;
    void setAllowedUnits(Calendar::ComponentSet units);
    int maximumUnitCount() const;
    void setMaximumUnitCount(int count);
    ZeroFormattingBehavior zeroFormattingBehavior() const;
    void setZeroFormattingBehavior(ZeroFormattingBehavior behavior);
    // Returns / sets the calendar that counts units and whose locale words the text.
    const Calendar& calendar() const;
    void setCalendar(Calendar calendar);

    // Returns the text of a span of `interval` seconds; none when it is not finite or too large
    // for the calendar (about 10,000 years) or for the units (2^31 of the smallest unit).
    std::optional<std::string> string(TimeInterval interval) const;
    // Returns the text of the span from `start` to `end`; none as above.
    std::optional<std::string> string(Date start, Date end) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace Foundation

// Calendar: a calendar system (Gregorian, Buddhist, Japanese…) bound to a time zone, for civil-time
// questions about absolute dates: the components of a date, the start and the interval of its
// day, whole days between two dates, days added to a date.
//
// `Calendar::current()` is the device's calendar: the system of the current locale (ICU's default
// locale, so "th_TH" gives the Buddhist calendar) in the current zone. Every question has an
// optional answer: none when the calendar cannot answer, which is the case for dates that are not
// finite or lie more than about 10,000 years from 2001, and for components out of range.
// On days whose midnight is skipped by a clock change the day starts at the first existing
// instant; a repeated midnight starts the day at its first occurrence. A Calendar is a value
// (copies are independent); const functions may be called from several threads at once.
//
//   Calendar calendar(Calendar::Identifier::gregorian, *TimeZone::withIdentifier("Europe/Paris"));
//   auto day = calendar.dateIntervalOfDay(now);   // [midnight, next midnight) in Paris
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "Foundation/Date.h"
#include "Foundation/TimeZone.h"

namespace Foundation {

// Civil-time fields of a date in some calendar. Unset fields are none.
struct DateComponents {
    std::optional<int> era;
    std::optional<int> year;     // year within the era
    std::optional<int> month;    // 1-based, as the calendar numbers its months
    std::optional<bool> isLeapMonth;  // the month is a leap month (Chinese calendar); unset = no
    std::optional<int> day;      // day of the month, 1-based
    std::optional<int> hour;     // 0-23
    std::optional<int> minute;
    std::optional<int> second;
    std::optional<int> weekday;  // 1 = Sunday … 7 = Saturday (read only; ignored when building a date)

    friend bool operator==(const DateComponents&, const DateComponents&) = default;
};

// A span of time from `start`, `duration` seconds long.
struct DateInterval {
    Date start;
    TimeInterval duration = 0;

    // Returns start + duration.
    Date end() const { return start + duration; }
    friend bool operator==(const DateInterval&, const DateInterval&) = default;
};

class Calendar {
public:
    // Calendar systems that can be asked for by name.
    enum class Identifier {
        gregorian,  // the civil calendar of most of the world
        buddhist,   // Thai solar calendar: Gregorian months, years counted from 543 BCE
        japanese,   // Gregorian months, years counted by imperial eras
        hebrew,     // lunisolar, with a leap month
        islamicUmmAlQura,  // lunar, months from the Umm al-Qura tables
        persian,    // solar hijri
    };

    // Makes a calendar of system `identifier` in zone `timeZone`.
    explicit Calendar(Identifier identifier, TimeZone timeZone = TimeZone::current());
    // Returns the device's current calendar: the current locale's system, in the current zone.
    static Calendar current();
    // Returns the calendar that locale `localeIdentifier` uses ("th_TH", "ja_JP@calendar=japanese"),
    // in zone `timeZone`. An unknown locale gives the Gregorian calendar.
    static Calendar forLocale(std::string_view localeIdentifier, TimeZone timeZone);

    Calendar(const Calendar& other);
    Calendar& operator=(const Calendar& other);
    Calendar(Calendar&& other) noexcept;
    Calendar& operator=(Calendar&& other) noexcept;
    ~Calendar();

    // Returns the calendar's zone.
    const TimeZone& timeZone() const;
    // Moves the calendar to zone `timeZone` (the system stays).
    void setTimeZone(TimeZone timeZone);

    // Returns era, year, month, day, hour, minute, second and weekday of `date` in this calendar and
    // zone; none when the calendar cannot answer.
    [[nodiscard]] std::optional<DateComponents> dateComponents(Date date) const;
    // Returns the first instant whose components are `components` (weekday ignored; unset era,
    // year, month and day take the calendar's first values, unset time fields 0); none when a
    // component lies far out of range or the calendar cannot answer.
    [[nodiscard]] std::optional<Date> date(const DateComponents& components) const;
    // Returns the first instant of the day that holds `date`.
    [[nodiscard]] std::optional<Date> startOfDay(Date date) const;
    // Returns the day that holds `date`: from its start to the start of the next day (23 or 25
    // hours long on days with a clock change).
    [[nodiscard]] std::optional<DateInterval> dateIntervalOfDay(Date date) const;
    // Returns the number of whole days from `start` to `end` (negative when `end` is earlier).
    [[nodiscard]] std::optional<std::int64_t> numberOfDays(Date start, Date end) const;
    // Returns `date` moved by `days` calendar days, keeping its wall-clock time where it exists.
    [[nodiscard]] std::optional<Date> dateByAddingDays(std::int64_t days, Date date) const;

private:
    struct Impl;
    explicit Calendar(std::unique_ptr<Impl> impl);

    std::unique_ptr<Impl> impl_;
};

}  // namespace Foundation

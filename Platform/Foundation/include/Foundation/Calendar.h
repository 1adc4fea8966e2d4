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
// Adding components never wraps: a carry goes into the larger fields, and a day that does not exist
// in the target month becomes that month's last day (31 January + 1 month = end of February).
// A calendar may carry a locale, which only decides the wording of its symbols (weekday names);
// week rules (first weekday, minimum days in the first week) are the system's or set explicitly.
//
//   Calendar calendar(Calendar::Identifier::gregorian, *TimeZone::withIdentifier("Europe/Paris"));
//   auto day = calendar.dateIntervalOfDay(now);   // [midnight, next midnight) in Paris
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include <initializer_list>
#include <string>
#include <vector>

#include "Foundation/Date.h"
#include "Foundation/Locale.h"
#include "Foundation/TimeZone.h"

namespace Foundation {

namespace detail {
struct CalendarAccess;
}

// Civil-time fields of a date in some calendar. Unset fields are none.
struct DateComponents {
    std::optional<int> era;
    std::optional<int> year;          // year within the era
    std::optional<int> month;         // 1-based, as the calendar numbers its months
    std::optional<bool> isLeapMonth;  // the month is a leap month (Chinese calendar); unset = no
    std::optional<int> day;           // day of the month, 1-based
    std::optional<int> hour;          // 0-23
    std::optional<int> minute;
    std::optional<int> second;
    std::optional<int> weekday;            // 1 = Sunday … 7 = Saturday (used when building only with week fields)
    std::optional<int> weekOfMonth;        // week within the month, by the calendar's week rules
    std::optional<int> weekOfYear;         // week within the week-based year
    std::optional<int> yearForWeekOfYear;  // the week-based year that holds `weekOfYear`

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
        gregorian,         // the civil calendar of most of the world
        iso8601,           // Gregorian with ISO 8601 weeks: Monday first, the first week holds 4 days
        buddhist,          // Thai solar calendar: Gregorian months, years counted from 543 BCE
        japanese,          // Gregorian months, years counted by imperial eras
        hebrew,            // lunisolar, with a leap month
        islamicUmmAlQura,  // lunar, months from the Umm al-Qura tables
        persian,           // solar hijri
    };

    // The fields a question can be restricted to, that can be added or counted between dates.
    enum class Component : std::uint8_t {
        era,                // the era
        year,               // year within the era
        yearForWeekOfYear,  // the week-based year
        month,              // month of the year
        weekOfYear,         // week of the week-based year; as a count, whole weeks
        weekOfMonth,        // week of the month; as a count, whole weeks
        weekday,            // 1 = Sunday … 7 = Saturday
        day,                // day of the month; as a count, whole days
        hour,               // hour of the day, 0-23
        minute,             // minute of the hour
        second,             // second of the minute
    };

    // A set of components, e.g. {Component::year, Component::month}.
    class ComponentSet {
    public:
        constexpr ComponentSet() = default;
        constexpr ComponentSet(std::initializer_list<Component> components) {
            for (Component component : components) insert(component);
        }
        // Returns whether `component` is in the set.
        constexpr bool contains(Component component) const { return (bits_ & bit(component)) != 0; }
        // Adds `component`.
        constexpr void insert(Component component) { bits_ |= bit(component); }
        // Returns whether the set is empty.
        constexpr bool empty() const { return bits_ == 0; }
        friend constexpr bool operator==(ComponentSet, ComponentSet) = default;

    private:
        static constexpr std::uint32_t bit(Component component) { return 1u << static_cast<unsigned>(component); }
        std::uint32_t bits_ = 0;
    };

    // Makes a calendar of system `identifier` in zone `timeZone`, without a locale.
    explicit Calendar(Identifier identifier, TimeZone timeZone = TimeZone::current());
    // Returns the device's current calendar: the current locale's system and week rules, in the
    // current zone, with the current locale.
    static Calendar current();
    // Returns the calendar that locale `localeIdentifier` uses ("th_TH", "ja_JP@calendar=japanese"),
    // with its week rules and that locale, in zone `timeZone`. An unknown locale gives the
    // Gregorian calendar.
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

    // Returns the calendar's locale (none for a calendar made from an identifier).
    const std::optional<Locale>& locale() const;
    // Sets the locale that words the calendar's symbols; the week rules stay.
    void setLocale(std::optional<Locale> locale);
    // Returns the first day of the week, 1 = Sunday … 7 = Saturday.
    int firstWeekday() const;
    // Sets the first day of the week; values outside 1…7 are ignored.
    void setFirstWeekday(int weekday);
    // Returns how many days of the new year the first week of the year must hold (1…7).
    int minimumDaysInFirstWeek() const;
    // Sets the minimum days of the first week; values outside 1…7 are ignored.
    void setMinimumDaysInFirstWeek(int days);

    // Returns era, year, month, day, hour, minute, second and weekday of `date` in this calendar and
    // zone; none when the calendar cannot answer.
    [[nodiscard]] std::optional<DateComponents> dateComponents(Date date) const;
    // Returns the fields of `date` named in `components` (the others stay unset); none when the
    // calendar cannot answer.
    [[nodiscard]] std::optional<DateComponents> dateComponents(ComponentSet components, Date date) const;
    // Returns the difference from `start` to `end` in the units named in `components` (year, month,
    // weekOfYear or weekOfMonth as whole weeks, day, hour, minute, second; others are ignored),
    // larger units first and each the whole count that fits, negative when `end` is earlier. None
    // when a date is out of range or a count does not fit 32 bits.
    [[nodiscard]] std::optional<DateComponents> dateComponents(ComponentSet components, Date start, Date end) const;
    // Returns the first instant whose components are `components`. Year, month and day win over
    // week fields; when no day is given, yearForWeekOfYear / weekOfYear (or weekOfMonth) with an
    // optional weekday pick a day, the week's first day by default. Unset era, year, month and day
    // take the calendar's first values, unset time fields 0. None when a component lies far out of
    // range or the calendar cannot answer.
    [[nodiscard]] std::optional<Date> date(const DateComponents& components) const;
    // Returns `date` moved by every set field of `components` (year, month, weekOfYear, weekOfMonth,
    // day, hour, minute, second; larger first), without wrapping; none out of range.
    [[nodiscard]] std::optional<Date> dateByAdding(const DateComponents& components, Date date) const;
    // Returns whether `date` and `other` fall on the same day.
    [[nodiscard]] bool isDate(Date date, Date inSameDayAs) const;

    // Returns the abbreviated weekday names, Sunday first, in the calendar's locale (the current
    // locale when it has none): "Sun" … "Sat".
    std::vector<std::string> shortWeekdaySymbols() const;
    // Returns the narrow weekday names, Sunday first ("S", "M", …).
    std::vector<std::string> veryShortWeekdaySymbols() const;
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
    friend struct detail::CalendarAccess;
    struct Impl;
    explicit Calendar(std::unique_ptr<Impl> impl);

    std::unique_ptr<Impl> impl_;
};

}  // namespace Foundation

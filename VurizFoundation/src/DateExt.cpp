#include "VurizFoundation/DateExt.h"

#include <cmath>
#include <mutex>
#include <string_view>

#include "Foundation/DateFormatter.h"
#include "Foundation/FatalError.h"
#include "Foundation/TimeZone.h"

namespace VurizFoundation::DateExt {
namespace {

using Foundation::DateComponents;
using Component = Foundation::Calendar::Component;

// Stops the process: the caller handed a date the calendar cannot build or move.
template <typename T>
T require(std::optional<T> value, std::string_view operation) {
    if (!value) Foundation::fatalError(std::string(operation) + ": the date lies outside the calendar's range");
    return *value;
}

// Returns the components of `date` that `fields` names; stops the process out of range.
DateComponents componentsOf(Date date, Calendar::ComponentSet fields, const Calendar& calendar,
                            std::string_view operation) {
    return require(calendar.dateComponents(fields, date), operation);
}

}  // namespace

Date startOfDay(Date date, const Calendar& in) { return in.startOfDay(date).value_or(date); }

Date startOfNextDay(Date date, const Calendar& in) { return startOfDay(date, 1, in); }

Date startOfDay(Date date, std::int64_t byAddingDays, const Calendar& in) {
    const Date moved = require(in.dateByAddingDays(byAddingDays, date), "startOfDay(byAddingDays:in:)");
    return require(in.startOfDay(moved), "startOfDay(byAddingDays:in:)");
}

Date startOfWeek(Date date, const Calendar& in) {
    const DateComponents week =
        componentsOf(date, {Component::yearForWeekOfYear, Component::weekOfYear}, in, "startOfWeek(in:)");
    const Date first = require(in.date(week), "startOfWeek(in:)");
    return require(in.startOfDay(first), "startOfWeek(in:)");
}

Date endOfWeek(Date date, const Calendar& in) {
    const Date first = startOfWeek(date, in);
    const Date seventh = require(in.dateByAdding({.day = 6}, first), "endOfWeek(in:)");
    return require(in.startOfDay(seventh), "endOfWeek(in:)");
}

namespace {

// The fields the month operations read from the date; the calendar honours year, month and day
// over the week fields, so the result is a whole day of the month at its start.
const Calendar::ComponentSet kMonthFields{Component::era,        Component::year,        Component::month,
                                          Component::weekOfYear, Component::weekOfMonth, Component::weekday,
                                          Component::day};

}  // namespace

Date startOfMonth(Date date, const Calendar& in) {
    DateComponents components = componentsOf(date, kMonthFields, in, "startOfMonth(in:)");
    components.day = 1;
    return require(in.date(components), "startOfMonth(in:)");
}

Date endOfMonth(Date date, const Calendar& in) {
    DateComponents components = componentsOf(date, kMonthFields, in, "endOfMonth(in:)");
    components.month = components.month ? *components.month + 1 : 1;
    components.day = 0;  // day 0 of the next month is the last day of this one
    return require(in.date(components), "endOfMonth(in:)");
}

Date addingMonths(Date date, int months, const Calendar& in) {
    return require(in.dateByAdding({.month = months}, date), "adding(months:in:)");
}

Date addingYears(Date date, int years, const Calendar& in) {
    return require(in.dateByAdding({.year = years}, date), "adding(years:in:)");
}

bool isSameDay(Date date, Date as, const Calendar& in) { return startOfDay(date, in) == startOfDay(as, in); }

namespace {

// Returns the first instant of the period that `fields` (era and year, or era, year and month) of
// `date` name.
Date periodStart(Date date, Calendar::ComponentSet fields, const Calendar& calendar, std::string_view operation) {
    return require(calendar.date(componentsOf(date, fields, calendar, operation)), operation);
}

}  // namespace

bool isSameMonth(Date date, Date as, const Calendar& in) {
    const Calendar::ComponentSet fields{Component::era, Component::year, Component::month};
    return periodStart(date, fields, in, "isSameMonth(as:in:)") == periodStart(as, fields, in, "isSameMonth(as:in:)");
}

bool isSameYear(Date date, Date as, const Calendar& in) {
    const Calendar::ComponentSet fields{Component::era, Component::year};
    return periodStart(date, fields, in, "isSameYear(as:in:)") == periodStart(as, fields, in, "isSameYear(as:in:)");
}

Foundation::ComparisonResult compareDay(Date date, Date with, const Calendar& in) {
    const Date first = startOfDay(date, in);
    const Date second = startOfDay(with, in);
    if (first < second) return Foundation::ComparisonResult::orderedAscending;
    if (second < first) return Foundation::ComparisonResult::orderedDescending;
    return Foundation::ComparisonResult::orderedSame;
}

std::optional<std::int64_t> days(Date date, Date until, const Calendar& in) {
    const auto from = in.startOfDay(date);
    const auto to = in.startOfDay(until);
    if (!from || !to) return std::nullopt;
    const auto counted = in.dateComponents({Component::day}, *from, *to);
    if (!counted || !counted->day) return std::nullopt;
    return *counted->day;
}

bool isBefore(Date date, Date other) { return date < other; }

bool isAfter(Date date, Date other) { return date > other; }

std::int64_t milliseconds(Date date, Date since) {
    const double product = std::trunc((date - since) * 1000.0);
    // 2^63 is exactly representable; anything at or beyond it does not fit.
    if (!std::isfinite(product) || product >= 9223372036854775808.0 || product < -9223372036854775808.0) {
        Foundation::fatalError("milliseconds(since:): the interval does not fit a 64-bit integer");
    }
    return static_cast<std::int64_t>(product);
}

std::string compactDayString(Date date) {
    // One prototype, built once; each call writes with a copy set to the zone of the moment, so the
    // shared formatter is never changed while other threads use it.
    static const Foundation::DateFormatter* const prototype = [] {
        auto* formatter = new Foundation::DateFormatter();
        formatter->setLocale(Foundation::Locale::posix());
        formatter->setCalendar(Calendar(Calendar::Identifier::gregorian));
        formatter->setDateFormat("yyMMdd");
        return formatter;
    }();
    Foundation::DateFormatter formatter = *prototype;
    formatter.setTimeZone(Foundation::TimeZone::current());
    return formatter.string(date);
}

std::optional<std::string> durationText(Date date, Date to, Foundation::DateComponentsFormatter::UnitsStyle unitsStyle,
                                        const Foundation::Locale& locale) {
    Calendar calendar = Calendar::current();
    calendar.setLocale(locale);
    if (to < date) {
        Foundation::DateFormatter relative;
        relative.setLocale(locale);
        relative.setDateStyle(Foundation::DateFormatter::Style::mediumStyle);
        relative.setTimeStyle(Foundation::DateFormatter::Style::noStyle);
        relative.setDoesRelativeDateFormatting(true);
        return relative.string(date);
    }
    const auto counts = calendar.dateComponents(
        {Component::year, Component::weekOfYear, Component::day, Component::hour, Component::minute, Component::second},
        date, to);
    if (!counts) return std::nullopt;
    Component unit = Component::second;
    if (counts->year.value_or(0) >= 1) {
        unit = Component::year;
    } else if (counts->weekOfYear.value_or(0) >= 1) {
        unit = Component::weekOfMonth;  // the formatter's week unit
    } else if (counts->day.value_or(0) >= 1) {
        unit = Component::day;
    } else if (counts->hour.value_or(0) >= 1) {
        unit = Component::hour;
    } else if (counts->minute.value_or(0) >= 1) {
        unit = Component::minute;
    }
    Foundation::DateComponentsFormatter formatter;
    formatter.setUnitsStyle(unitsStyle);
    formatter.setMaximumUnitCount(1);
    formatter.setCalendar(calendar);
    formatter.setAllowedUnits({unit});
    return formatter.string(date, to);
}

}  // namespace VurizFoundation::DateExt

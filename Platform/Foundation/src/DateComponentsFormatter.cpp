/*
 * Turns a length of time into text such as "1 hr, 30 min" or "1:30:00". Both string() overloads
 * end in Impl::format, which orders the allowed units, has the calendar count them, chooses the
 * range to show, rounds the last shown unit and passes the values to ICU or to the colon form. The
 * unit and count vectors run in parallel, so an index means the same unit in both. Failures
 * reported by the calendar or by ICU measure formatting are passed on as an empty optional or lead
 * to a simpler form.
 */
#include "Foundation/DateComponentsFormatter.h"

#include <unicode/dcfmtsym.h>
#include <unicode/measfmt.h>
#include <unicode/measunit.h>
#include <unicode/measure.h>
#include <unicode/numberformatter.h>

#include <array>
#include <cmath>
#include <utility>
#include <vector>

namespace Foundation {
namespace {

using Component = Calendar::Component;

// The units a span can be split into, largest first. Weeks are counted as weekOfMonth.
constexpr std::array kUnitOrder = {Component::year, Component::month,  Component::weekOfMonth, Component::day,
                                   Component::hour, Component::minute, Component::second};

struct UnitValue {
    Component unit;
    int value;
};

// Reduces the allowed set to the units of kUnitOrder, in that order. weekOfYear is taken as
// weekOfMonth, the one week unit counted here. The result is never empty: a set with no usable
// unit means all seven, and shownRange relies on that when it computes size - 1.
std::vector<Component> orderedUnits(Calendar::ComponentSet allowed) {
    if (allowed.contains(Component::weekOfYear)) allowed.insert(Component::weekOfMonth);
    std::vector<Component> units;
    for (Component unit : kUnitOrder) {
        if (allowed.contains(unit)) units.push_back(unit);
    }
    if (units.empty()) units.assign(kUnitOrder.begin(), kUnitOrder.end());
    return units;
}

// Maps a unit to its slot for reading and writing. Whatever is not listed lands on seconds, so a
// unit added to kUnitOrder needs its own case here and in makeUnit.
std::optional<int>& field(DateComponents& components, Component unit) {
    switch (unit) {
        case Component::year:
            return components.year;
        case Component::month:
            return components.month;
        case Component::weekOfMonth:
            return components.weekOfMonth;
        case Component::day:
            return components.day;
        case Component::hour:
            return components.hour;
        case Component::minute:
            return components.minute;
        default:
            return components.second;
    }
}

// Counts `units` from `start` to `end` (not earlier than `start`), largest first.
std::optional<std::vector<int>> count(const Calendar& calendar, const std::vector<Component>& units, Date start,
                                      Date end) {
    Calendar::ComponentSet set;
    for (Component unit : units) set.insert(unit);
    auto components = calendar.dateComponents(set, start, end);
    if (!components) return std::nullopt;
    std::vector<int> values;
    // The values follow the order of `units`; a field the calendar left unset counts as 0.
    for (Component unit : units) values.push_back(field(*components, unit).value_or(0));
    return values;
}

// Returns `start` moved by the first `through + 1` counts.
std::optional<Date> advance(const Calendar& calendar, const std::vector<Component>& units,
                            const std::vector<int>& values, std::size_t through, Date start) {
    // Units after `through` stay unset, so the result is the start of the part that the shown
    // units do not cover. With 1 h 59 min 40 s and `through` at minutes, it is `start` plus 1 h 59
    // min.
    DateComponents step;
    for (std::size_t index = 0; index <= through; ++index) field(step, units[index]) = values[index];
    return calendar.dateByAdding(step, start);
}

// The caller receives ownership of the new unit; formatMeasures hands it straight to icu::Measure,
// which adopts it.
icu::MeasureUnit* makeUnit(Component unit, UErrorCode& status) {
    switch (unit) {
        case Component::year:
            return icu::MeasureUnit::createYear(status);
        case Component::month:
            return icu::MeasureUnit::createMonth(status);
        case Component::weekOfMonth:
            return icu::MeasureUnit::createWeek(status);
        case Component::day:
            return icu::MeasureUnit::createDay(status);
        case Component::hour:
            return icu::MeasureUnit::createHour(status);
        case Component::minute:
            return icu::MeasureUnit::createMinute(status);
        default:
            return icu::MeasureUnit::createSecond(status);
    }
}

// Used for the worded styles; positionalText names the numeric width itself.
UMeasureFormatWidth icuWidth(DateComponentsFormatter::UnitsStyle style) {
    switch (style) {
        case DateComponentsFormatter::UnitsStyle::positional:
            return UMEASFMT_WIDTH_NUMERIC;
        case DateComponentsFormatter::UnitsStyle::abbreviated:
            return UMEASFMT_WIDTH_NARROW;
        case DateComponentsFormatter::UnitsStyle::shortStyle:
            return UMEASFMT_WIDTH_SHORT;
        case DateComponentsFormatter::UnitsStyle::full:
            return UMEASFMT_WIDTH_WIDE;
        case DateComponentsFormatter::UnitsStyle::spellOut:
            return UMEASFMT_WIDTH_WIDE;
        case DateComponentsFormatter::UnitsStyle::brief:
            return UMEASFMT_WIDTH_SHORT;
    }
    return UMEASFMT_WIDTH_SHORT;
}

std::optional<icu::UnicodeString> formatMeasures(const std::vector<UnitValue>& shown, const icu::Locale& locale,
                                                 UMeasureFormatWidth width) {
    UErrorCode status = U_ZERO_ERROR;
    std::vector<icu::Measure> measures;
    measures.reserve(shown.size());
    for (const UnitValue& part : shown) {
        measures.emplace_back(icu::Formattable(part.value), makeUnit(part.unit, status), status);
        if (U_FAILURE(status)) return std::nullopt;
    }
    const icu::MeasureFormat format(locale, width, status);
    icu::UnicodeString text;
    icu::FieldPosition position(icu::FieldPosition::DONT_CARE);
    format.formatMeasures(measures.data(), static_cast<int32_t>(measures.size()), text, position, status);
    if (U_FAILURE(status)) return std::nullopt;
    return text;
}

// Pads with the locale's zero up to `minimumDigits` and does not cut longer numbers: with 2, 5
// becomes "05" and 123 stays "123". Grouping is off, so 1234 hours get no separator.
icu::UnicodeString formatInteger(int value, const icu::Locale& locale, int minimumDigits) {
    UErrorCode status = U_ZERO_ERROR;
    const auto formatter = icu::number::NumberFormatter::withLocale(locale)
                               .grouping(UNUM_GROUPING_OFF)
                               .integerWidth(icu::number::IntegerWidth::zeroFillTo(minimumDigits));
    return formatter.formatInt(value, status).toString(status);
}

// True for an unbroken run of at least two of hour, minute and second, which ICU's numeric width
// can write as a clock time. Hour with second fails, since the minute is missing. The test for
// neighbours relies on these three having consecutive enumerator values.
bool isClockUnits(const std::vector<UnitValue>& shown) {
    if (shown.size() < 2) return false;
    for (std::size_t index = 0; index < shown.size(); ++index) {
        const Component unit = shown[index].unit;
        if (unit != Component::hour && unit != Component::minute && unit != Component::second) return false;
        if (index > 0 && static_cast<int>(unit) != static_cast<int>(shown[index - 1].unit) + 1) return false;
    }
    return true;
}

// The clock-like form: ICU's pattern for hours, minutes and seconds; other units are joined by
// colons with two digits after the first.
icu::UnicodeString positionalText(const std::vector<UnitValue>& shown, const icu::Locale& locale, bool padFirst,
                                  bool negative) {
    icu::UnicodeString sign;
    if (negative) {
        UErrorCode status = U_ZERO_ERROR;
        sign = icu::DecimalFormatSymbols(locale, status).getSymbol(icu::DecimalFormatSymbols::kMinusSignSymbol);
    }
    const int first = shown.front().value;
    if (isClockUnits(shown)) {
        if (auto text = formatMeasures(shown, locale, UMEASFMT_WIDTH_NUMERIC)) {
            // Only a one-digit first number needs the extra zero: "1:05:00" becomes "01:05:00".
            // The digit is searched for in the locale's own numerals, and the zero is written in
            // them too.
            if (padFirst && first >= 0 && first < 10) {
                const icu::UnicodeString leading = formatInteger(first, locale, 1);
                const int32_t at = text->indexOf(leading);
                if (at >= 0) text->insert(at, formatInteger(0, locale, 1));
            }
            return sign + *text;
        }
    }
    // Reached for other units and when ICU could not format the clock form. One day, 2 hours and 3
    // minutes give "1:02:03".
    icu::UnicodeString text = sign + formatInteger(first, locale, padFirst ? 2 : 1);
    for (std::size_t index = 1; index < shown.size(); ++index) {
        text.append(u':');
        text.append(formatInteger(shown[index].value, locale, 2));
    }
    return text;
}

}  // namespace

// Holds the settings and does the formatting. The calendar used for counting is a parameter,
// because string(interval) counts with an altered copy.
struct DateComponentsFormatter::Impl {
    UnitsStyle style = UnitsStyle::shortStyle;
    Calendar::ComponentSet allowed{Component::year, Component::month,  Component::weekOfMonth, Component::day,
                                   Component::hour, Component::minute, Component::second};
    // 0 means no limit.
    int maximumUnitCount = 0;
    ZeroFormattingBehavior zeroBehavior = ZeroFormattingBehavior::defaultBehavior;
    // Also decides the language of the text, through its locale.
    Calendar calendar = Calendar::current();

    // Picks the first and the last unit shown for `values`.
    std::pair<std::size_t, std::size_t> shownRange(const std::vector<int>& values) const {
        // Returns inclusive indices. Leading zeros are skipped except in a padded positional form;
        // when all values are zero, the last unit remains so that there is something to show.
        const std::size_t size = values.size();
        std::size_t first = 0;
        if (!(style == UnitsStyle::positional && zeroBehavior == ZeroFormattingBehavior::pad)) {
            while (first < size && values[first] == 0) ++first;
            if (first == size) first = size - 1;
            // A positional form keeps at least two units where it has them: 5 seconds counted as
            // hours, minutes and seconds start at the minute and give "0:05", not "5".
            if (style == UnitsStyle::positional && size >= 2 && first > size - 2) first = size - 2;
        }
        std::size_t last = size - 1;
        // The limit counts places from the first shown unit, including zeros: {0, 2, 0, 30} with a
        // limit of 2 shows indices 1 to 2, and the 30 goes into the rounding.
        if (maximumUnitCount > 0) last = std::min(last, first + static_cast<std::size_t>(maximumUnitCount) - 1);
        return {first, last};
    }

    // Counts forward from the earlier date, rounds, then builds the text. Dates that are not
    // finite are refused first, as no calendar count exists for them.
    std::optional<std::string> format(const Calendar& counting, Date start, Date end) const {
        if (!std::isfinite(start.timeIntervalSinceReferenceDate()) ||
            !std::isfinite(end.timeIntervalSinceReferenceDate())) {
            return std::nullopt;
        }
        // count() needs its dates in order, so the direction is kept here and put back as a sign
        // at the end.
        const bool negative = end < start;
        if (negative) std::swap(start, end);
        const std::vector<Component> units = orderedUnits(allowed);
        auto values = count(counting, units, start, end);
        if (!values) return std::nullopt;
        auto [first, last] = shownRange(*values);
        // Round the last unit shown by what is left below it; a carry may change the first unit.
        const auto shownEnd = advance(counting, units, *values, last, start);
        if (!shownEnd) return std::nullopt;
        // The length of one more unit is measured on the calendar, since months and days vary.
        // After February 1 of a common year a month is 28 days, so 14 days left over are exactly
        // half.
        DateComponents oneUnit;
        field(oneUnit, units[last]) = 1;
        const auto nextEnd = counting.dateByAdding(oneUnit, *shownEnd);
        if (!nextEnd) return std::nullopt;
        // Half or more rounds up. For 1 h 59 min 40 s limited to two units, 40 s are left of a 60
        // s minute; 80 >= 60, so the end moves to 2 h. Fractions of a second round the same way
        // when seconds are the last unit.
        if ((end - *shownEnd) * 2 >= (*nextEnd - *shownEnd)) {
            // A full recount lets the carry reach larger units: {1, 59, 40} becomes {2, 0, 0}. The
            // shown range is picked again because 59 min 40 s, limited to one unit, now starts at
            // the hour.
            values = count(counting, units, start, *nextEnd);
            if (!values) return std::nullopt;
            std::tie(first, last) = shownRange(*values);
        }

        std::vector<UnitValue> shown;
        for (std::size_t index = first; index <= last; ++index) {
            const int value = (*values)[index];
            // Worded styles drop zeros between units, so 1 h 0 min 5 s reads as hour and second.
            // Positional forms must keep them, or the remaining numbers would shift to the wrong
            // place.
            const bool keepZero = style == UnitsStyle::positional || zeroBehavior == ZeroFormattingBehavior::pad;
            if (value != 0 || keepZero) shown.push_back({units[index], value});
        }
        // A span that rounds to zero still yields text, and the code below needs a first element.
        if (shown.empty()) shown.push_back({units[last], 0});
        const icu::Locale locale(counting.locale().value_or(Locale::current()).identifier().c_str());
        std::optional<icu::UnicodeString> text;
        if (style == UnitsStyle::positional) {
            // The sign goes before the whole form, also when its first unit is zero ("-00:05").
            text = positionalText(shown, locale, zeroBehavior == ZeroFormattingBehavior::pad, negative);
        } else {
            // Only the first number carries the sign: minus 90 minutes is written as -1 hour, 30
            // minutes. It is not zero here unless the whole span is, because shownRange skipped
            // the leading zeros.
            if (negative) shown.front().value = -shown.front().value;
            text = formatMeasures(shown, locale, icuWidth(style));
        }
        if (!text || text->isBogus()) return std::nullopt;
        std::string result;
        text->toUTF8String(result);
        return result;
    }
};

DateComponentsFormatter::DateComponentsFormatter() : impl_(std::make_unique<Impl>()) {}
// Copies own a separate Impl, so changing one formatter leaves the other as it was.
DateComponentsFormatter::DateComponentsFormatter(const DateComponentsFormatter& other)
    : impl_(std::make_unique<Impl>(*other.impl_)) {}
DateComponentsFormatter& DateComponentsFormatter::operator=(const DateComponentsFormatter& other) {
    if (this != &other) impl_ = std::make_unique<Impl>(*other.impl_);
    return *this;
}
// Moving leaves the source without an Impl; it may then only be destroyed or assigned to.
DateComponentsFormatter::DateComponentsFormatter(DateComponentsFormatter&& other) noexcept = default;
DateComponentsFormatter& DateComponentsFormatter::operator=(DateComponentsFormatter&& other) noexcept = default;
DateComponentsFormatter::~DateComponentsFormatter() = default;

DateComponentsFormatter::UnitsStyle DateComponentsFormatter::unitsStyle() const { return impl_->style; }
void DateComponentsFormatter::setUnitsStyle(UnitsStyle style) { impl_->style = style; }
Calendar::ComponentSet DateComponentsFormatter::allowedUnits() const { return impl_->allowed; }
void DateComponentsFormatter::setAllowedUnits(Calendar::ComponentSet units) { impl_->allowed = units; }
int DateComponentsFormatter::maximumUnitCount() const { return impl_->maximumUnitCount; }
// Negative limits are stored as 0, meaning no limit. shownRange depends on this before converting
// to an unsigned size.
void DateComponentsFormatter::setMaximumUnitCount(int count) { impl_->maximumUnitCount = std::max(count, 0); }
DateComponentsFormatter::ZeroFormattingBehavior DateComponentsFormatter::zeroFormattingBehavior() const {
    return impl_->zeroBehavior;
}
void DateComponentsFormatter::setZeroFormattingBehavior(ZeroFormattingBehavior behavior) {
    impl_->zeroBehavior = behavior;
}
const Calendar& DateComponentsFormatter::calendar() const { return impl_->calendar; }
void DateComponentsFormatter::setCalendar(Calendar calendar) { impl_->calendar = std::move(calendar); }

// Counts from a default-constructed Date, whose place in the calendar decides how long the months
// and years are. A negative interval ends before it and takes the negative path in format().
std::optional<std::string> DateComponentsFormatter::string(TimeInterval interval) const {
    if (!std::isfinite(interval)) return std::nullopt;
    Calendar counting = impl_->calendar;
    // In GMT no clock change can shorten or lengthen a day, so 86400 seconds count as one day. The
    // zone is set on a copy; the stored calendar keeps its own.
    counting.setTimeZone(TimeZone::gmt());
    const Date start;
    return impl_->format(counting, start, start + interval);
}

// Counts in the calendar's own zone, so a day with a clock change is still one day even if it
// lasts 23 or 25 hours.
std::optional<std::string> DateComponentsFormatter::string(Date start, Date end) const {
    return impl_->format(impl_->calendar, start, end);
}

}  // namespace Foundation

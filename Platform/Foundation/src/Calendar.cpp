/*
 * Does date arithmetic on top of an ICU calendar held in Impl together with its time zone and
 * optional locale. Queries work on a clone: Impl::at checks the range and sets the date, the
 * method reads or changes fields, and timeOf turns the result back into a Date. The setters change
 * the held calendar itself, and later clones inherit its zone and week rules. Dates out of range
 * and ICU errors come back as an empty optional rather than an exception.
 */
#include "Foundation/Calendar.h"

#include <unicode/calendar.h>
#include <unicode/dtfmtsym.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "CalendarSupport.h"
#include "TimeZoneSupport.h"

namespace Foundation {
namespace {

// The calendar answers for dates up to this many seconds from 2001 in either direction (about
// 10,000 years); beyond that ICU's field arithmetic is no longer exact or safe.
constexpr TimeInterval kMaximumSecondsFromReferenceDate = 3.2e11;
// Largest magnitude accepted for a single component when building a date.
constexpr int kMaximumComponentMagnitude = 100'000;
// Largest number of days that may be added in one step (beyond it the result leaves the range).
constexpr std::int64_t kMaximumDayStep = 4'000'000;

// The finiteness test comes first so that NaN and infinities never reach ICU.
bool isInRange(Date date) {
    const TimeInterval seconds = date.timeIntervalSinceReferenceDate();
    return std::isfinite(seconds) && std::fabs(seconds) <= kMaximumSecondsFromReferenceDate;
}

Date dateFromICUMillis(UDate millis) { return Date::withTimeIntervalSince1970(millis / 1000.0); }

// "und" names no language or region, so the keyword alone selects the calendar system and no
// user's regional week rules slip in.
const char* localeKeyword(Calendar::Identifier identifier) {
    switch (identifier) {
        case Calendar::Identifier::gregorian:
            return "und@calendar=gregorian";
        case Calendar::Identifier::iso8601:
            return "und@calendar=iso8601";
        case Calendar::Identifier::buddhist:
            return "und@calendar=buddhist";
        case Calendar::Identifier::japanese:
            return "und@calendar=japanese";
        case Calendar::Identifier::hebrew:
            return "und@calendar=hebrew";
        case Calendar::Identifier::islamicUmmAlQura:
            return "und@calendar=islamic-umalqura";
        case Calendar::Identifier::persian:
            return "und@calendar=persian";
    }
    // Reached only for a value outside the enumerators, for example one made by a cast.
    return "und@calendar=gregorian";
}

}  // namespace

// The zone is kept next to the ICU calendar, which has its own copy of it; setTimeZone must change
// both. Copying clones the ICU calendar, so changes to one Calendar do not reach another.
struct Calendar::Impl {
    std::unique_ptr<icu::Calendar> calendar;
    TimeZone zone;
    std::optional<Locale> locale;

    // `systemLocale` picks the calendar system and week rules; `locale` words the symbols.
    Impl(const icu::Locale& systemLocale, TimeZone timeZone, std::optional<Locale> locale = std::nullopt)
        : zone(std::move(timeZone)), locale(std::move(locale)) {
        UErrorCode status = U_ZERO_ERROR;
        // ICU takes ownership of the zone, hence release(), and deletes it even when creation
        // fails. The fallback below therefore has to build a new one.
        calendar.reset(icu::Calendar::createInstance(detail::makeICUTimeZone(zone).release(), systemLocale, status));
        if (U_FAILURE(status) || !calendar) {
            status = U_ZERO_ERROR;
            calendar.reset(icu::Calendar::createInstance(detail::makeICUTimeZone(zone).release(),
                                                         icu::Locale("und@calendar=gregorian"), status));
        }
        // Days start at the first instant that exists, and at the first of two repeated midnights.
        calendar->setSkippedWallTimeOption(UCAL_WALLTIME_NEXT_VALID);
        calendar->setRepeatedWallTimeOption(UCAL_WALLTIME_FIRST);
    }
    Impl(const Impl& other) : calendar(other.calendar->clone()), zone(other.zone), locale(other.locale) {}

    // Returns a private copy of the ICU calendar set to `date`, or none when the date is out of range.
    std::unique_ptr<icu::Calendar> at(Date date) const {
        // Methods with a second date must check that one themselves, as this covers only the date
        // being set.
        if (!isInRange(date)) return nullptr;
        std::unique_ptr<icu::Calendar> copy(calendar->clone());
        UErrorCode status = U_ZERO_ERROR;
        copy->setTime(detail::icuMillis(date), status);
        if (U_FAILURE(status)) return nullptr;
        return copy;
    }
};

namespace {

// Returns the calendar's current time as a Date, or none on failure or out of range.
std::optional<Date> timeOf(icu::Calendar& calendar) {
    // ICU resolves fields lazily: set() only records values, and getTime computes the instant.
    // Errors from earlier set() calls therefore surface here, and the result is checked against
    // the range again because arithmetic may have left it.
    UErrorCode status = U_ZERO_ERROR;
    const UDate millis = calendar.getTime(status);
    if (U_FAILURE(status)) return std::nullopt;
    const Date date = dateFromICUMillis(millis);
    if (!isInRange(date)) return std::nullopt;
    return date;
}

// Sets wall-clock fields rather than subtracting seconds, so the wall-time options chosen in Impl
// decide what happens when midnight is skipped or repeated.
void clearTimeOfDay(icu::Calendar& calendar) {
    calendar.set(UCAL_HOUR_OF_DAY, 0);
    calendar.set(UCAL_MINUTE, 0);
    calendar.set(UCAL_SECOND, 0);
    calendar.set(UCAL_MILLISECOND, 0);
}

}  // namespace

Calendar::Calendar(Identifier identifier, TimeZone timeZone)
    : impl_(std::make_unique<Impl>(icu::Locale(localeKeyword(identifier)), std::move(timeZone))) {}

Calendar::Calendar(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

Calendar Calendar::current() {
    return Calendar(std::make_unique<Impl>(icu::Locale::getDefault(), TimeZone::current(), Locale::current()));
}

Calendar Calendar::forLocale(std::string_view localeIdentifier, TimeZone timeZone) {
    // Cut at an embedded NUL, where c_str() would end anyway, so that ICU and the stored Locale
    // see the same identifier.
    const std::string name(localeIdentifier.substr(0, localeIdentifier.find('\0')));
    return Calendar(
        std::make_unique<Impl>(icu::Locale::createFromName(name.c_str()), std::move(timeZone), Locale(name)));
}

Calendar::Calendar(const Calendar& other) : impl_(std::make_unique<Impl>(*other.impl_)) {}
Calendar& Calendar::operator=(const Calendar& other) {
    // Builds the copy before replacing the old state, so an exception during copying leaves this
    // calendar unchanged.
    if (this != &other) impl_ = std::make_unique<Impl>(*other.impl_);
    return *this;
}
Calendar::Calendar(Calendar&& other) noexcept = default;
Calendar& Calendar::operator=(Calendar&& other) noexcept = default;
Calendar::~Calendar() = default;

const TimeZone& Calendar::timeZone() const { return impl_->zone; }

void Calendar::setTimeZone(TimeZone timeZone) {
    // Runs before the move on the next line, which empties the parameter. The calendar adopts the
    // released zone.
    impl_->calendar->adoptTimeZone(detail::makeICUTimeZone(timeZone).release());
    impl_->zone = std::move(timeZone);
}

std::optional<DateComponents> Calendar::dateComponents(Date date) const {
    const auto calendar = impl_->at(date);
    if (!calendar) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    DateComponents components;
    components.era = calendar->get(UCAL_ERA, status);
    components.year = calendar->get(UCAL_YEAR, status);
    // ICU counts months from 0, while DateComponents counts from 1: ICU's 2 is returned as 3 for
    // March in the Gregorian calendar.
    components.month = calendar->get(UCAL_MONTH, status) + 1;
    components.isLeapMonth = calendar->get(UCAL_IS_LEAP_MONTH, status) != 0;
    components.day = calendar->get(UCAL_DATE, status);
    components.hour = calendar->get(UCAL_HOUR_OF_DAY, status);
    components.minute = calendar->get(UCAL_MINUTE, status);
    components.second = calendar->get(UCAL_SECOND, status);
    components.weekday = calendar->get(UCAL_DAY_OF_WEEK, status);
    // One check is enough: an ICU call given a failed status does nothing, so the first error
    // lasts to this point.
    if (U_FAILURE(status)) return std::nullopt;
    return components;
}

// Builds an instant from whatever fields are present; the rest keep ICU's defaults after clear(),
// and missing time fields become 0. ICU calendars are lenient by default, so Gregorian month 14 of
// 2023 means February 2024 instead of failing.
std::optional<Date> Calendar::date(const DateComponents& components) const {
    const std::optional<int> fields[] = {components.era,        components.year,
                                         components.month,      components.day,
                                         components.hour,       components.minute,
                                         components.second,     components.weekOfMonth,
                                         components.weekOfYear, components.yearForWeekOfYear};
    for (const auto& field : fields) {
        // Bounding the values first also keeps the month subtraction below from overflowing.
        if (field && (*field > kMaximumComponentMagnitude || *field < -kMaximumComponentMagnitude)) return std::nullopt;
    }
    std::unique_ptr<icu::Calendar> calendar(impl_->calendar->clone());
    calendar->clear();
    if (components.era) calendar->set(UCAL_ERA, *components.era);
    // A day wins over week fields. Without a day, weekOfYear wins over weekOfMonth. The weekday is
    // used only in this week branch and is ignored otherwise.
    const bool byWeek = !components.day && (components.weekOfYear || components.weekOfMonth);
    if (byWeek) {
        // A day picked by its week: ICU resolves the fields set last, so the week fields go last.
        if (components.year) calendar->set(UCAL_YEAR, *components.year);
        if (components.month) calendar->set(UCAL_MONTH, *components.month - 1);
        if (components.yearForWeekOfYear) calendar->set(UCAL_YEAR_WOY, *components.yearForWeekOfYear);
        if (components.weekOfYear) {
            calendar->set(UCAL_WEEK_OF_YEAR, *components.weekOfYear);
        } else {
            calendar->set(UCAL_WEEK_OF_MONTH, *components.weekOfMonth);
        }
        // Without a weekday the first day of the week is meant. In the ISO 8601 calendar, week 1
        // of week-year 2024 gives Monday, 1 January 2024.
        const int weekday = components.weekday.value_or(calendar->getFirstDayOfWeek());
        if (weekday < 1 || weekday > 7) return std::nullopt;
        calendar->set(UCAL_DAY_OF_WEEK, weekday);
    } else {
        if (components.year) calendar->set(UCAL_YEAR, *components.year);
        if (components.month) calendar->set(UCAL_MONTH, *components.month - 1);
        if (components.isLeapMonth) calendar->set(UCAL_IS_LEAP_MONTH, *components.isLeapMonth ? 1 : 0);
        if (components.day) calendar->set(UCAL_DATE, *components.day);
    }
    calendar->set(UCAL_HOUR_OF_DAY, components.hour.value_or(0));
    calendar->set(UCAL_MINUTE, components.minute.value_or(0));
    calendar->set(UCAL_SECOND, components.second.value_or(0));
    calendar->set(UCAL_MILLISECOND, 0);
    return timeOf(*calendar);
}

std::optional<Date> Calendar::startOfDay(Date date) const {
    const auto calendar = impl_->at(date);
    if (!calendar) return std::nullopt;
    clearTimeOfDay(*calendar);
    return timeOf(*calendar);
}

// Measures the real length of the day, which need not be 24 hours: a day that loses an hour to a
// clock change lasts 82,800 seconds.
std::optional<DateInterval> Calendar::dateIntervalOfDay(Date date) const {
    const auto calendar = impl_->at(date);
    if (!calendar) return std::nullopt;
    clearTimeOfDay(*calendar);
    const auto start = timeOf(*calendar);
    if (!start) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    calendar->add(UCAL_DATE, 1, status);
    if (U_FAILURE(status)) return std::nullopt;
    // Needed because the day may have started late. If midnight was skipped and the day began at
    // 01:00, adding a day gives 01:00, and clearing again moves the end back to 00:00.
    clearTimeOfDay(*calendar);
    const auto end = timeOf(*calendar);
    if (!end || *end <= *start) return std::nullopt;
    return DateInterval{.start = *start, .duration = *end - *start};
}

// Counts whole days passed, not midnights crossed: from 10:00 to 09:00 the next day is 0. The
// result is negative when end lies far enough before start.
std::optional<std::int64_t> Calendar::numberOfDays(Date start, Date end) const {
    if (!isInRange(end)) return std::nullopt;
    const auto calendar = impl_->at(start);
    if (!calendar) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    const int32_t days = calendar->fieldDifference(detail::icuMillis(end), UCAL_DATE, status);
    if (U_FAILURE(status)) return std::nullopt;
    return days;
}

std::optional<Date> Calendar::dateByAddingDays(std::int64_t days, Date date) const {
    // Also makes the narrowing to int32_t below lossless.
    if (days > kMaximumDayStep || days < -kMaximumDayStep) return std::nullopt;
    const auto calendar = impl_->at(date);
    if (!calendar) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    calendar->add(UCAL_DATE, static_cast<int32_t>(days), status);
    if (U_FAILURE(status)) return std::nullopt;
    return timeOf(*calendar);
}

const std::optional<Locale>& Calendar::locale() const { return impl_->locale; }

// Affects only the wording of symbols; week rules and the calendar system stay as they were.
void Calendar::setLocale(std::optional<Locale> locale) { impl_->locale = std::move(locale); }

int Calendar::firstWeekday() const { return impl_->calendar->getFirstDayOfWeek(); }

// Days run from 1 for Sunday to 7 for Saturday. Other values are ignored and the current setting
// stays.
void Calendar::setFirstWeekday(int weekday) {
    if (weekday >= 1 && weekday <= 7) impl_->calendar->setFirstDayOfWeek(static_cast<UCalendarDaysOfWeek>(weekday));
}

int Calendar::minimumDaysInFirstWeek() const { return impl_->calendar->getMinimalDaysInFirstWeek(); }

void Calendar::setMinimumDaysInFirstWeek(int days) {
    if (days >= 1 && days <= 7) impl_->calendar->setMinimalDaysInFirstWeek(static_cast<uint8_t>(days));
}

// Fills only the requested components, so an empty field in the result means it was not asked for.
std::optional<DateComponents> Calendar::dateComponents(ComponentSet components, Date date) const {
    const auto calendar = impl_->at(date);
    if (!calendar) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    DateComponents result;
    // The offset turns ICU's zero-based month into a one-based one.
    const auto read = [&](Component component, UCalendarDateFields field, std::optional<int>& out, int offset = 0) {
        if (components.contains(component)) out = calendar->get(field, status) + offset;
    };
    read(Component::era, UCAL_ERA, result.era);
    read(Component::year, UCAL_YEAR, result.year);
    read(Component::yearForWeekOfYear, UCAL_YEAR_WOY, result.yearForWeekOfYear);
    read(Component::month, UCAL_MONTH, result.month, 1);
    read(Component::weekOfYear, UCAL_WEEK_OF_YEAR, result.weekOfYear);
    read(Component::weekOfMonth, UCAL_WEEK_OF_MONTH, result.weekOfMonth);
    read(Component::weekday, UCAL_DAY_OF_WEEK, result.weekday);
    read(Component::day, UCAL_DATE, result.day);
    read(Component::hour, UCAL_HOUR_OF_DAY, result.hour);
    read(Component::minute, UCAL_MINUTE, result.minute);
    read(Component::second, UCAL_SECOND, result.second);
    if (U_FAILURE(status)) return std::nullopt;
    return result;
}

// Splits the span into the requested units, each counting what the larger ones left. In the
// Gregorian calendar, 1 January 2023 to 15 March 2024 gives 1 year, 2 months and 14 days; asking
// for days alone gives 439.
std::optional<DateComponents> Calendar::dateComponents(ComponentSet components, Date start, Date end) const {
    if (!isInRange(end)) return std::nullopt;
    const auto calendar = impl_->at(start);
    if (!calendar) return std::nullopt;
    const UDate target = detail::icuMillis(end);
    UErrorCode status = U_ZERO_ERROR;
    DateComponents result;
    // Each count is taken in turn, larger units first; ICU moves the calendar on by what it counted.
    const auto count = [&](Component component, UCalendarDateFields field, std::optional<int>& out) {
        if (components.contains(component) && U_SUCCESS(status)) out = calendar->fieldDifference(target, field, status);
    };
    count(Component::year, UCAL_YEAR, result.year);
    count(Component::month, UCAL_MONTH, result.month);
    count(Component::weekOfYear, UCAL_WEEK_OF_YEAR, result.weekOfYear);
    // When weekOfYear was requested too, it has already taken the whole weeks and this count is 0.
    count(Component::weekOfMonth, UCAL_WEEK_OF_MONTH, result.weekOfMonth);
    count(Component::day, UCAL_DATE, result.day);
    count(Component::hour, UCAL_HOUR_OF_DAY, result.hour);
    count(Component::minute, UCAL_MINUTE, result.minute);
    count(Component::second, UCAL_SECOND, result.second);
    if (U_FAILURE(status)) return std::nullopt;
    return result;
}

// Applies larger units first, and the order matters because ICU pins the day to the month's
// length. 30 January 2023 plus one month and one day goes to 28 February and then 1 March; adding
// the day first would end on 28 February.
std::optional<Date> Calendar::dateByAdding(const DateComponents& components, Date date) const {
    const auto calendar = impl_->at(date);
    if (!calendar) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    const auto add = [&](const std::optional<int>& amount, UCalendarDateFields field, std::int64_t limit) {
        if (!amount || U_FAILURE(status)) return;
        // An excessive amount is recorded as an ICU error, which turns the remaining additions
        // into no-ops and makes the method return none.
        if (*amount > limit || *amount < -limit) {
            status = U_ILLEGAL_ARGUMENT_ERROR;
            return;
        }
        calendar->add(field, *amount, status);
    };
    // Limits keep each step inside the calendar's range; larger steps leave it anyway.
    add(components.year, UCAL_YEAR, kMaximumComponentMagnitude);
    add(components.month, UCAL_MONTH, 12 * kMaximumComponentMagnitude);
    add(components.weekOfYear, UCAL_WEEK_OF_YEAR, kMaximumDayStep / 7);
    add(components.weekOfMonth, UCAL_WEEK_OF_MONTH, kMaximumDayStep / 7);
    add(components.day, UCAL_DATE, kMaximumDayStep);
    add(components.hour, UCAL_HOUR_OF_DAY, 24 * kMaximumDayStep);
    // With this limit only the lowest int is refused, as its magnitude exceeds the highest int.
    add(components.minute, UCAL_MINUTE, std::numeric_limits<int>::max());
    add(components.second, UCAL_SECOND, std::numeric_limits<int>::max());
    if (U_FAILURE(status)) return std::nullopt;
    return timeOf(*calendar);
}

bool Calendar::isDate(Date date, Date inSameDayAs) const {
    const auto first = startOfDay(date);
    // Testing first matters: two dates out of range both give an empty optional, and those would
    // compare equal.
    return first && first == startOfDay(inSameDayAs);
}

namespace {

// Names are worded in the given locale, or ICU's default one, for the calendar's own system. They
// run from Sunday whatever firstWeekday says, so callers must rotate them for display. A failure
// gives an empty vector.
std::vector<std::string> weekdaySymbols(const icu::Calendar& calendar, const std::optional<Locale>& locale,
                                        icu::DateFormatSymbols::DtWidthType width) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale icuLocale(locale ? locale->identifier().c_str() : icu::Locale::getDefault().getName());
    const icu::DateFormatSymbols symbols(icuLocale, calendar.getType(), status);
    std::vector<std::string> result;
    if (U_FAILURE(status)) return result;
    int32_t count = 0;
    // The array belongs to symbols, so the names are copied out as UTF-8 before it goes away.
    const icu::UnicodeString* names = symbols.getWeekdays(count, icu::DateFormatSymbols::FORMAT, width);
    // ICU numbers weekdays from 1 (Sunday); entry 0 is unused.
    for (int32_t index = UCAL_SUNDAY; index < count && index <= UCAL_SATURDAY; ++index) {
        std::string name;
        names[index].toUTF8String(name);
        result.push_back(std::move(name));
    }
    return result;
}

}  // namespace

std::vector<std::string> Calendar::shortWeekdaySymbols() const {
    return weekdaySymbols(*impl_->calendar, impl_->locale, icu::DateFormatSymbols::ABBREVIATED);
}

std::vector<std::string> Calendar::veryShortWeekdaySymbols() const {
    return weekdaySymbols(*impl_->calendar, impl_->locale, icu::DateFormatSymbols::NARROW);
}

namespace detail {

// Gives library code a clone that it owns. Changing it does not affect the Calendar, and later
// setter calls on the Calendar do not reach the clone.
std::unique_ptr<icu::Calendar> CalendarAccess::icuCalendar(const Calendar& calendar) {
    return std::unique_ptr<icu::Calendar>(calendar.impl_->calendar->clone());
}

}  // namespace detail
}  // namespace Foundation

#include "Foundation/Calendar.h"

#include <unicode/calendar.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>

#include <cmath>
#include <string>
#include <utility>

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

bool isInRange(Date date) {
    const TimeInterval seconds = date.timeIntervalSinceReferenceDate();
    return std::isfinite(seconds) && std::fabs(seconds) <= kMaximumSecondsFromReferenceDate;
}

Date dateFromICUMillis(UDate millis) {
    return Date::withTimeIntervalSince1970(millis / 1000.0);
}

const char* localeKeyword(Calendar::Identifier identifier) {
    switch (identifier) {
        case Calendar::Identifier::gregorian: return "und@calendar=gregorian";
        case Calendar::Identifier::buddhist: return "und@calendar=buddhist";
        case Calendar::Identifier::japanese: return "und@calendar=japanese";
        case Calendar::Identifier::hebrew: return "und@calendar=hebrew";
        case Calendar::Identifier::islamicUmmAlQura: return "und@calendar=islamic-umalqura";
        case Calendar::Identifier::persian: return "und@calendar=persian";
    }
    return "und@calendar=gregorian";
}

}  // namespace

struct Calendar::Impl {
    std::unique_ptr<icu::Calendar> calendar;
    TimeZone zone;

    Impl(const icu::Locale& locale, TimeZone timeZone) : zone(std::move(timeZone)) {
        UErrorCode status = U_ZERO_ERROR;
        calendar.reset(icu::Calendar::createInstance(detail::makeICUTimeZone(zone).release(), locale, status));
        if (U_FAILURE(status) || !calendar) {
            status = U_ZERO_ERROR;
            calendar.reset(icu::Calendar::createInstance(detail::makeICUTimeZone(zone).release(),
                                                         icu::Locale("und@calendar=gregorian"), status));
        }
        // Days start at the first instant that exists, and at the first of two repeated midnights.
        calendar->setSkippedWallTimeOption(UCAL_WALLTIME_NEXT_VALID);
        calendar->setRepeatedWallTimeOption(UCAL_WALLTIME_FIRST);
    }
    Impl(const Impl& other) : calendar(other.calendar->clone()), zone(other.zone) {}

    // Returns a private copy of the ICU calendar set to `date`, or none when the date is out of range.
    std::unique_ptr<icu::Calendar> at(Date date) const {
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
    UErrorCode status = U_ZERO_ERROR;
    const UDate millis = calendar.getTime(status);
    if (U_FAILURE(status)) return std::nullopt;
    const Date date = dateFromICUMillis(millis);
    if (!isInRange(date)) return std::nullopt;
    return date;
}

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
    return Calendar(std::make_unique<Impl>(icu::Locale::getDefault(), TimeZone::current()));
}

Calendar Calendar::forLocale(std::string_view localeIdentifier, TimeZone timeZone) {
    const std::string name(localeIdentifier.substr(0, localeIdentifier.find('\0')));
    return Calendar(std::make_unique<Impl>(icu::Locale::createFromName(name.c_str()), std::move(timeZone)));
}

Calendar::Calendar(const Calendar& other) : impl_(std::make_unique<Impl>(*other.impl_)) {}
Calendar& Calendar::operator=(const Calendar& other) {
    if (this != &other) impl_ = std::make_unique<Impl>(*other.impl_);
    return *this;
}
Calendar::Calendar(Calendar&& other) noexcept = default;
Calendar& Calendar::operator=(Calendar&& other) noexcept = default;
Calendar::~Calendar() = default;

const TimeZone& Calendar::timeZone() const { return impl_->zone; }

void Calendar::setTimeZone(TimeZone timeZone) {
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
    components.month = calendar->get(UCAL_MONTH, status) + 1;
    components.isLeapMonth = calendar->get(UCAL_IS_LEAP_MONTH, status) != 0;
    components.day = calendar->get(UCAL_DATE, status);
    components.hour = calendar->get(UCAL_HOUR_OF_DAY, status);
    components.minute = calendar->get(UCAL_MINUTE, status);
    components.second = calendar->get(UCAL_SECOND, status);
    components.weekday = calendar->get(UCAL_DAY_OF_WEEK, status);
    if (U_FAILURE(status)) return std::nullopt;
    return components;
}

std::optional<Date> Calendar::date(const DateComponents& components) const {
    const std::optional<int> fields[] = {components.era,  components.year,   components.month, components.day,
                                         components.hour, components.minute, components.second};
    for (const auto& field : fields) {
        if (field && (*field > kMaximumComponentMagnitude || *field < -kMaximumComponentMagnitude)) return std::nullopt;
    }
    std::unique_ptr<icu::Calendar> calendar(impl_->calendar->clone());
    calendar->clear();
    if (components.era) calendar->set(UCAL_ERA, *components.era);
    if (components.year) calendar->set(UCAL_YEAR, *components.year);
    if (components.month) calendar->set(UCAL_MONTH, *components.month - 1);
    if (components.isLeapMonth) calendar->set(UCAL_IS_LEAP_MONTH, *components.isLeapMonth ? 1 : 0);
    if (components.day) calendar->set(UCAL_DATE, *components.day);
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

std::optional<DateInterval> Calendar::dateIntervalOfDay(Date date) const {
    const auto calendar = impl_->at(date);
    if (!calendar) return std::nullopt;
    clearTimeOfDay(*calendar);
    const auto start = timeOf(*calendar);
    if (!start) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    calendar->add(UCAL_DATE, 1, status);
    if (U_FAILURE(status)) return std::nullopt;
    clearTimeOfDay(*calendar);
    const auto end = timeOf(*calendar);
    if (!end || *end <= *start) return std::nullopt;
    return DateInterval{.start = *start, .duration = *end - *start};
}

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
    if (days > kMaximumDayStep || days < -kMaximumDayStep) return std::nullopt;
    const auto calendar = impl_->at(date);
    if (!calendar) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    calendar->add(UCAL_DATE, static_cast<int32_t>(days), status);
    if (U_FAILURE(status)) return std::nullopt;
    return timeOf(*calendar);
}

}  // namespace Foundation

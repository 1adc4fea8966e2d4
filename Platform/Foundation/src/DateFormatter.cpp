/*
 * Writes dates as text with an ICU formatter built from the locale, zone, calendar and either a
 * pattern or a pair of styles. Setters store their value and discard the built formatter, except
 * for the zone, which is changed in place; string() builds it again when needed. A pattern takes
 * precedence over styles, and setting a style clears the pattern, so of the two the later call
 * decides. The mutex covers formatting and copying but not the setters, which therefore need
 * exclusive access to the object.
 */
#include "Foundation/DateFormatter.h"

#include <unicode/datefmt.h>
#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/udisplaycontext.h>

#include <cmath>
#include <mutex>
#include <utility>

#include "CalendarSupport.h"
#include "TimeZoneSupport.h"

namespace Foundation {
namespace {

icu::DateFormat::EStyle icuStyle(DateFormatter::Style style) {
    switch (style) {
        case DateFormatter::Style::noStyle:
            return icu::DateFormat::kNone;
        case DateFormatter::Style::shortStyle:
            return icu::DateFormat::kShort;
        case DateFormatter::Style::mediumStyle:
            return icu::DateFormat::kMedium;
        case DateFormatter::Style::longStyle:
            return icu::DateFormat::kLong;
        case DateFormatter::Style::fullStyle:
            return icu::DateFormat::kFull;
    }
    return icu::DateFormat::kNone;
}

}  // namespace

struct DateFormatter::Impl {
    Locale locale = Locale::current();
    TimeZone zone = TimeZone::current();
    // Empty until setCalendar is called; until then the calendar follows the locale.
    std::optional<Calendar> calendar;
    // Empty means that the styles decide.
    std::string pattern;
    Style dateStyle = Style::noStyle;
    Style timeStyle = Style::noStyle;
    bool relative = false;

    // The ICU formatter for the settings above, built at the first use after a change. ICU date
    // formats move their calendar while formatting, so every use holds the lock.
    mutable std::mutex mutex;
    mutable std::unique_ptr<icu::DateFormat> format;

    Impl() = default;
    // The built formatter is cloned, so the copy need not build it again and can change zone on
    // its own. The lock is needed because string() may be using the other's formatter at the same
    // time. The mutex itself is not copied.
    Impl(const Impl& other)
        : locale(other.locale),
          zone(other.zone),
          calendar(other.calendar),
          pattern(other.pattern),
          dateStyle(other.dateStyle),
          timeStyle(other.timeStyle),
          relative(other.relative) {
        std::lock_guard lock(other.mutex);
        if (other.format) format.reset(other.format->clone());
    }

    // An explicit calendar already has the formatter's zone, because setCalendar and setTimeZone
    // both write it there.
    Calendar effectiveCalendar() const {
        if (calendar) return *calendar;
        return Calendar::forLocale(locale.identifier(), zone);
    }

    // The formatting locale carries the calendar's system, so month names match the calendar.
    icu::Locale formattingLocale(const icu::Calendar& icuCalendar) const {
        icu::Locale result(locale.identifier().c_str());
        UErrorCode status = U_ZERO_ERROR;
        result.setKeywordValue("calendar", icuCalendar.getType(), status);
        return result;
    }

    // Must follow each change that build() would see, or string() goes on using the old settings.
    void invalidate() { format.reset(); }

    // Builds the ICU formatter; null when neither a pattern nor a style asks for any text.
    std::unique_ptr<icu::DateFormat> build() const {
        std::unique_ptr<icu::Calendar> icuCalendar = detail::CalendarAccess::icuCalendar(effectiveCalendar());
        const icu::Locale icuLocale = formattingLocale(*icuCalendar);
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::DateFormat> result;
        if (!pattern.empty()) {
            result = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString::fromUTF8(pattern), icuLocale, status);
        } else if (dateStyle != Style::noStyle || timeStyle != Style::noStyle) {
            auto style = icuStyle(dateStyle);
            // The relative flag is combined with a real date style only; the time style is passed
            // on without it.
            if (relative && dateStyle != Style::noStyle)
                style = static_cast<icu::DateFormat::EStyle>(style | icu::DateFormat::kRelative);
            result.reset(icu::DateFormat::createDateTimeInstance(style, icuStyle(timeStyle), icuLocale));
            // Makes relative words start with a capital where the locale has one, as in "Today"
            // instead of "today".
            if (result && relative) { result->setContext(UDISPCTX_CAPITALIZATION_FOR_BEGINNING_OF_SENTENCE, status); }
        }
        if (!result || U_FAILURE(status)) return nullptr;
        // Replaces the calendar ICU chose by itself, bringing in the right zone and week rules.
        // The formatter takes ownership, so release() comes after the last early return, up to
        // which the unique_ptr frees it.
        result->adoptCalendar(icuCalendar.release());
        return result;
    }
};

DateFormatter::DateFormatter() : impl_(std::make_unique<Impl>()) {}
DateFormatter::DateFormatter(const DateFormatter& other) : impl_(std::make_unique<Impl>(*other.impl_)) {}
DateFormatter& DateFormatter::operator=(const DateFormatter& other) {
    if (this != &other) impl_ = std::make_unique<Impl>(*other.impl_);
    return *this;
}
// A moved-from formatter has no Impl and may only be destroyed or assigned to.
DateFormatter::DateFormatter(DateFormatter&& other) noexcept = default;
DateFormatter& DateFormatter::operator=(DateFormatter&& other) noexcept = default;
DateFormatter::~DateFormatter() = default;

const Locale& DateFormatter::locale() const { return impl_->locale; }
void DateFormatter::setLocale(Locale locale) {
    impl_->locale = std::move(locale);
    impl_->invalidate();
}

const TimeZone& DateFormatter::timeZone() const { return impl_->zone; }
void DateFormatter::setTimeZone(TimeZone timeZone) {
    // The stored calendar must move too, or the next build would return to the old zone.
    // `timeZone` is moved from last because both earlier steps read it.
    if (impl_->calendar) impl_->calendar->setTimeZone(timeZone);
    // A built formatter only moves to the new zone: copies made to write in another zone stay cheap.
    if (impl_->format) impl_->format->adoptTimeZone(detail::makeICUTimeZone(timeZone).release());
    impl_->zone = std::move(timeZone);
}

Calendar DateFormatter::calendar() const { return impl_->effectiveCalendar(); }
void DateFormatter::setCalendar(Calendar calendar) {
    // The formatter's zone wins over the one the given calendar came with.
    calendar.setTimeZone(impl_->zone);
    impl_->calendar = std::move(calendar);
    impl_->invalidate();
}

const std::string& DateFormatter::dateFormat() const { return impl_->pattern; }
// An empty pattern puts the styles back in force.
void DateFormatter::setDateFormat(std::string pattern) {
    impl_->pattern = std::move(pattern);
    impl_->invalidate();
}

// Lets ICU order and punctuate the template's fields for the locale: "yMMMd" gives "MMM d, y" in
// US English. The result is stored as a plain pattern, so a later setLocale does not adapt it; set
// the locale first. On failure the format stays unchanged.
void DateFormatter::setLocalizedDateFormatFromTemplate(std::string_view dateTemplate) {
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(icu::Locale(impl_->locale.identifier().c_str()), status));
    if (U_FAILURE(status) || !generator) return;
    const icu::UnicodeString best = generator->getBestPattern(
        icu::UnicodeString::fromUTF8(icu::StringPiece(dateTemplate.data(), static_cast<int32_t>(dateTemplate.size()))),
        status);
    if (U_FAILURE(status)) return;
    std::string pattern;
    best.toUTF8String(pattern);
    setDateFormat(std::move(pattern));
}

DateFormatter::Style DateFormatter::dateStyle() const { return impl_->dateStyle; }
void DateFormatter::setDateStyle(Style style) {
    impl_->dateStyle = style;
    // build() prefers a pattern, so one left here would hide the new style.
    impl_->pattern.clear();
    impl_->invalidate();
}

DateFormatter::Style DateFormatter::timeStyle() const { return impl_->timeStyle; }
void DateFormatter::setTimeStyle(Style style) {
    impl_->timeStyle = style;
    impl_->pattern.clear();
    impl_->invalidate();
}

bool DateFormatter::doesRelativeDateFormatting() const { return impl_->relative; }
// Takes effect with styles only; a pattern is formatted without it.
void DateFormatter::setDoesRelativeDateFormatting(bool relative) {
    impl_->relative = relative;
    impl_->invalidate();
}

// Returns an empty string for a date that is not finite, and when no formatter can be built, as
// with no pattern and no style.
std::string DateFormatter::string(Date date) const {
    const double millis = detail::icuMillis(date);
    if (!std::isfinite(millis)) return {};
    icu::UnicodeString text;
    {
        std::lock_guard lock(impl_->mutex);
        // Building under the same lock keeps two first calls from both storing a formatter.
        if (!impl_->format) impl_->format = impl_->build();
        if (!impl_->format) return {};
        impl_->format->format(millis, text);
    }
    std::string result;
    text.toUTF8String(result);
    return result;
}

}  // namespace Foundation

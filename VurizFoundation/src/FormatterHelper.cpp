/*
 * Caches formatters that speak the product language while keeping the device's calendar. A getter
 * reads its slot through a property constant, which pairs the slot with the function that builds
 * it, and builds the formatter on first use; a setter replaces the slot. When the language
 * changes, a full set is built and swapped in, discarding earlier formatters, including assigned
 * ones. mutex_ guards the slots, while returned shared pointers keep a formatter alive after its
 * slot is replaced. The duration factories build a new formatter for each call and use no slot.
 */
#include "VurizFoundation/FormatterHelper.h"

#include <utility>

#include "VurizLocalization/Localizer.h"
#include "VurizLocalization/NotificationNameExt.h"

namespace VurizFoundation {

using Foundation::Calendar;
using Foundation::DateComponentsFormatter;
using Foundation::DateFormatter;
using Foundation::Locale;
using Foundation::MeasurementFormatter;
using Foundation::NumberFormatter;
using Component = Calendar::Component;
using UnitsStyle = DateComponentsFormatter::UnitsStyle;
using Zero = DateComponentsFormatter::ZeroFormattingBehavior;

// A null pointer means not built yet. Grouping the slots in one struct lets a language change
// replace them with a single pointer move. A new formatter needs a slot here, a property constant,
// a line in languageDidChangeNotification and its accessors.
struct FormatterHelper::Slots {
    std::shared_ptr<const MeasurementFormatter> measurementFormatter;
    DurationFormatterPtr timeIntervalDurationFormatterFull;
    DurationFormatterPtr timeIntervalDurationFormatterShort;
    DurationFormatterPtr timeIntervalDurationConceptsDue;
    DurationFormatterPtr timeIntervalDurationPositional;
    DateFormatterPtr monthNameDateFormatter;
    DateFormatterPtr fullMonthAndYearDateFormatter;
    DateFormatterPtr monthAndYearDateFormatter;
    DateFormatterPtr dayOfMonthDateFormatter;
    DateFormatterPtr shortMediumStyleDateFormatter;
    DateFormatterPtr singleDigitDayShortMonthStyleDateFormatter;
    DateFormatterPtr mediumStyleDateFormatter;
    DateFormatterPtr longStyleDateFormatter;
    DateFormatterPtr relativeDateTimeFormatter;
    std::shared_ptr<const NumberFormatter> numberFormatter;
    DateFormatterPtr shortDateFormatter;
};

template <typename T>
struct FormatterHelper::Property {
    // A pointer to a member, not to an object, so the same constant works on the current slots and
    // on the fresh set built during a language change.
    std::shared_ptr<const T> Slots::* slot;
    // Builds the formatter for the product language's locale.
    std::shared_ptr<const T> (*build)(const Locale& appLocale);
};

namespace {

// The device's calendar, speaking the product language.
Calendar appCalendar(const Locale& appLocale) {
    Calendar calendar = Calendar::current();
    calendar.setLocale(appLocale);
    return calendar;
}

// A date formatter in the product language that keeps the device's calendar and zone.
DateFormatter appDateFormatter(const Locale& appLocale) {
    DateFormatter formatter;
    formatter.setCalendar(Calendar::current());
    formatter.setLocale(appLocale);
    return formatter;
}

// The template text is a template argument, so each instance is a plain function with the
// signature that Property::build expects. Such an argument must be an array with static storage,
// not a string literal.
template <const char* Template>
std::shared_ptr<const DateFormatter> templateFormatter(const Locale& appLocale) {
    DateFormatter formatter = appDateFormatter(appLocale);
    // The template names the wanted fields, not their order or punctuation; the locale arranges
    // them, which is why it has been set before this call.
    formatter.setLocalizedDateFormatFromTemplate(Template);
    return std::make_shared<const DateFormatter>(std::move(formatter));
}

// The styles are template arguments so that each combination is a separate function a property can
// point to. Relative turns on wording such as "Today" for near dates and is off unless named.
template <DateFormatter::Style Date, DateFormatter::Style Time, bool Relative = false>
std::shared_ptr<const DateFormatter> styledFormatter(const Locale& appLocale) {
    DateFormatter formatter = appDateFormatter(appLocale);
    formatter.setDateStyle(Date);
    formatter.setTimeStyle(Time);
    formatter.setDoesRelativeDateFormatting(Relative);
    return std::make_shared<const DateFormatter>(std::move(formatter));
}

// Shared base of the cached duration formatters and of makeDurationFormatter. The units say what
// may appear and maximumUnitCount how many of them do: with hour and minute allowed and a count of
// 1, just one of the two is shown. The language enters through the calendar's locale, since the
// formatter is given no locale of its own.
std::shared_ptr<const DateComponentsFormatter> durationFormatter(const Locale& appLocale, UnitsStyle style,
                                                                 Calendar::ComponentSet units, int maximumUnitCount,
                                                                 Zero zero = Zero::defaultBehavior) {
    DateComponentsFormatter formatter;
    formatter.setUnitsStyle(style);
    formatter.setAllowedUnits(units);
    formatter.setMaximumUnitCount(maximumUnitCount);
    formatter.setZeroFormattingBehavior(zero);
    formatter.setCalendar(appCalendar(appLocale));
    return std::make_shared<const DateComponentsFormatter>(std::move(formatter));
}

std::shared_ptr<const MeasurementFormatter> buildMeasurementFormatter(const Locale& appLocale) {
    MeasurementFormatter formatter;
    formatter.setLocale(appLocale);
    formatter.setUnitStyle(MeasurementFormatter::UnitStyle::mediumStyle);
    // Keeps the unit the caller measured in instead of converting to the one customary in the
    // locale.
    formatter.setUnitOptions(MeasurementFormatter::UnitOptions::providedUnit);
    // No decimals: 5.7 km is written as 6 km.
    formatter.setMaximumFractionDigits(0);
    return std::make_shared<const MeasurementFormatter>(std::move(formatter));
}

// Names one unit in full words, such as "2 hours" for 7200 seconds.
std::shared_ptr<const DateComponentsFormatter> buildFull(const Locale& appLocale) {
    return durationFormatter(appLocale, UnitsStyle::full, {Component::hour, Component::minute}, 1);
}
std::shared_ptr<const DateComponentsFormatter> buildShort(const Locale& appLocale) {
    return durationFormatter(appLocale, UnitsStyle::shortStyle, {Component::hour, Component::minute}, 1);
}
// Counts in days or hours, so a span below one hour has no unit of its own here.
std::shared_ptr<const DateComponentsFormatter> buildConceptsDue(const Locale& appLocale) {
    return durationFormatter(appLocale, UnitsStyle::full, {Component::day, Component::hour}, 1);
}
// Written like a clock with both units padded: 65 seconds give "01:05". Hours are not allowed, so
// an hour and a half counts as 90 minutes.
std::shared_ptr<const DateComponentsFormatter> buildPositional(const Locale& appLocale) {
    return durationFormatter(appLocale, UnitsStyle::positional, {Component::minute, Component::second}, 2, Zero::pad);
}

std::shared_ptr<const NumberFormatter> buildNumberFormatter(const Locale& appLocale) {
    NumberFormatter formatter;
    formatter.setLocale(appLocale);
    // Adds the locale's grouping: 1234567 reads 1,234,567 in English.
    formatter.setNumberStyle(NumberFormatter::Style::decimal);
    return std::make_shared<const NumberFormatter>(std::move(formatter));
}

// In these templates MMMM is the full month name, MMM the abbreviated one, y the year and d the
// day; "MMMy" gives "Mar 2024" in English. They are arrays at namespace scope because
// templateFormatter takes them as template arguments.
constexpr char kMonthName[] = "MMMM";
constexpr char kFullMonthAndYear[] = "MMMMy";
constexpr char kMonthAndYear[] = "MMMy";
constexpr char kDayOfMonth[] = "d";
constexpr char kShortMedium[] = "ddMMMM";
constexpr char kSingleDigitDayShortMonth[] = "dMMM";

using Style = DateFormatter::Style;
using Helper = FormatterHelper;

// The sixteen properties, in the order they are rebuilt.
constexpr Helper::Property<MeasurementFormatter> kMeasurement{&Helper::Slots::measurementFormatter,
                                                              &buildMeasurementFormatter};
constexpr Helper::Property<DateComponentsFormatter> kDurationFull{&Helper::Slots::timeIntervalDurationFormatterFull,
                                                                  &buildFull};
constexpr Helper::Property<DateComponentsFormatter> kDurationShort{&Helper::Slots::timeIntervalDurationFormatterShort,
                                                                   &buildShort};
constexpr Helper::Property<DateComponentsFormatter> kConceptsDue{&Helper::Slots::timeIntervalDurationConceptsDue,
                                                                 &buildConceptsDue};
constexpr Helper::Property<DateComponentsFormatter> kPositional{&Helper::Slots::timeIntervalDurationPositional,
                                                                &buildPositional};
constexpr Helper::Property<DateFormatter> kMonthNameFormatter{&Helper::Slots::monthNameDateFormatter,
                                                              &templateFormatter<kMonthName>};
constexpr Helper::Property<DateFormatter> kFullMonthAndYearFormatter{&Helper::Slots::fullMonthAndYearDateFormatter,
                                                                     &templateFormatter<kFullMonthAndYear>};
constexpr Helper::Property<DateFormatter> kMonthAndYearFormatter{&Helper::Slots::monthAndYearDateFormatter,
                                                                 &templateFormatter<kMonthAndYear>};
constexpr Helper::Property<DateFormatter> kDayOfMonthFormatter{&Helper::Slots::dayOfMonthDateFormatter,
                                                               &templateFormatter<kDayOfMonth>};
constexpr Helper::Property<DateFormatter> kShortMediumFormatter{&Helper::Slots::shortMediumStyleDateFormatter,
                                                                &templateFormatter<kShortMedium>};
constexpr Helper::Property<DateFormatter> kSingleDigitDayShortMonthFormatter{
    &Helper::Slots::singleDigitDayShortMonthStyleDateFormatter, &templateFormatter<kSingleDigitDayShortMonth>};
constexpr Helper::Property<DateFormatter> kMediumStyle{&Helper::Slots::mediumStyleDateFormatter,
                                                       &styledFormatter<Style::mediumStyle, Style::noStyle>};
constexpr Helper::Property<DateFormatter> kLongStyle{&Helper::Slots::longStyleDateFormatter,
                                                     &styledFormatter<Style::longStyle, Style::noStyle>};
// The one date property with relative wording and a time of day.
constexpr Helper::Property<DateFormatter> kRelativeDateTime{
    &Helper::Slots::relativeDateTimeFormatter, &styledFormatter<Style::longStyle, Style::shortStyle, true>};
constexpr Helper::Property<NumberFormatter> kNumber{&Helper::Slots::numberFormatter, &buildNumberFormatter};
constexpr Helper::Property<DateFormatter> kShortDate{&Helper::Slots::shortDateFormatter,
                                                     &styledFormatter<Style::shortStyle, Style::noStyle>};

}  // namespace

FormatterHelper::FormatterHelper(std::shared_ptr<VurizLocalization::Localizer> localizer,
                                 Foundation::NotificationCenter& center, const Foundation::Clock& clock)
    : localizer_(std::move(localizer)), clock_(clock), slots_(std::make_unique<Slots>()) {
    // Registered last, when localizer_ and slots_ exist, because the handler uses both and may run
    // as soon as it is registered. It captures this, so the observation must end before the
    // members do.
    languageObservation_ = center.addObserver(
        VurizLocalization::NotificationNameExt::applicationLanguageDidChange(),
        [this](const Foundation::Notification& notification) { languageDidChangeNotification(notification); });
}

// Releasing the observation first waits for a rebuild running on another thread.
FormatterHelper::~FormatterHelper() { languageObservation_.cancel(); }

// Asked afresh on each call, so a formatter built after a language change speaks the new language.
Locale FormatterHelper::locale() const { return Locale(localizer_->language().localeIdentifier()); }

template <typename T>
std::shared_ptr<const T> FormatterHelper::read(const Property<T>& property) {
    // Held through the build, so two threads that ask first get the same formatter instead of
    // building two.
    std::lock_guard lock(mutex_);
    auto& kept = (*slots_).*property.slot;
    if (!kept) kept = property.build(locale());
    return kept;
}

template <typename T>
void FormatterHelper::assign(const Property<T>& property, std::shared_ptr<const T> formatter) {
    // Assigning null empties the slot, so the next read builds the standard formatter again. An
    // assigned formatter lasts until the next language change, which replaces the whole set.
    std::lock_guard lock(mutex_);
    (*slots_).*property.slot = std::move(formatter);
}

void FormatterHelper::languageDidChangeNotification(const Foundation::Notification&) {
    // Built outside the lock, in the order of the properties, each with the language of the moment.
    auto fresh = std::make_unique<Slots>();
    // Generic because the properties differ in formatter type. Slots that were never read are
    // filled too, so a new slot without a line below would fall back to being built on its first
    // read.
    const auto build = [&](const auto& property) { (*fresh).*property.slot = property.build(locale()); };
    build(kMeasurement);
    build(kDurationFull);
    build(kDurationShort);
    build(kConceptsDue);
    build(kPositional);
    build(kMonthNameFormatter);
    build(kFullMonthAndYearFormatter);
    build(kMonthAndYearFormatter);
    build(kDayOfMonthFormatter);
    build(kShortMediumFormatter);
    build(kSingleDigitDayShortMonthFormatter);
    build(kMediumStyle);
    build(kLongStyle);
    build(kRelativeDateTime);
    build(kNumber);
    build(kShortDate);
    // Taken only for the swap, so readers are not held up while the formatters are built. A single
    // read finds either the old set or the new one. A formatter assigned during the rebuild is
    // discarded with the old set.
    std::lock_guard lock(mutex_);
    slots_ = std::move(fresh);
}

// From here to shortDateFormatter the accessors come in pairs over one property. The getter may
// fill an empty slot, so it is not const; the setter stores a replacement without checking its
// settings.
std::shared_ptr<const MeasurementFormatter> FormatterHelper::measurementFormatter() { return read(kMeasurement); }
void FormatterHelper::setMeasurementFormatter(std::shared_ptr<const MeasurementFormatter> formatter) {
    assign(kMeasurement, std::move(formatter));
}
FormatterHelper::DurationFormatterPtr FormatterHelper::timeIntervalDurationFormatterFull() {
    return read(kDurationFull);
}
void FormatterHelper::setTimeIntervalDurationFormatterFull(DurationFormatterPtr formatter) {
    assign(kDurationFull, std::move(formatter));
}
FormatterHelper::DurationFormatterPtr FormatterHelper::timeIntervalDurationFormatterShort() {
    return read(kDurationShort);
}
void FormatterHelper::setTimeIntervalDurationFormatterShort(DurationFormatterPtr formatter) {
    assign(kDurationShort, std::move(formatter));
}
FormatterHelper::DurationFormatterPtr FormatterHelper::timeIntervalDurationConceptsDue() { return read(kConceptsDue); }
void FormatterHelper::setTimeIntervalDurationConceptsDue(DurationFormatterPtr formatter) {
    assign(kConceptsDue, std::move(formatter));
}
FormatterHelper::DurationFormatterPtr FormatterHelper::timeIntervalDurationPositional() { return read(kPositional); }
void FormatterHelper::setTimeIntervalDurationPositional(DurationFormatterPtr formatter) {
    assign(kPositional, std::move(formatter));
}
FormatterHelper::DateFormatterPtr FormatterHelper::monthNameDateFormatter() { return read(kMonthNameFormatter); }
void FormatterHelper::setMonthNameDateFormatter(DateFormatterPtr formatter) {
    assign(kMonthNameFormatter, std::move(formatter));
}
FormatterHelper::DateFormatterPtr FormatterHelper::fullMonthAndYearDateFormatter() {
    return read(kFullMonthAndYearFormatter);
}
void FormatterHelper::setFullMonthAndYearDateFormatter(DateFormatterPtr formatter) {
    assign(kFullMonthAndYearFormatter, std::move(formatter));
}
FormatterHelper::DateFormatterPtr FormatterHelper::monthAndYearDateFormatter() { return read(kMonthAndYearFormatter); }
void FormatterHelper::setMonthAndYearDateFormatter(DateFormatterPtr formatter) {
    assign(kMonthAndYearFormatter, std::move(formatter));
}
FormatterHelper::DateFormatterPtr FormatterHelper::dayOfMonthDateFormatter() { return read(kDayOfMonthFormatter); }
void FormatterHelper::setDayOfMonthDateFormatter(DateFormatterPtr formatter) {
    assign(kDayOfMonthFormatter, std::move(formatter));
}
// Built from a template with the day and the full month name, without a year; the next property
// abbreviates the month.
FormatterHelper::DateFormatterPtr FormatterHelper::shortMediumStyleDateFormatter() {
    return read(kShortMediumFormatter);
}
void FormatterHelper::setShortMediumStyleDateFormatter(DateFormatterPtr formatter) {
    assign(kShortMediumFormatter, std::move(formatter));
}
FormatterHelper::DateFormatterPtr FormatterHelper::singleDigitDayShortMonthStyleDateFormatter() {
    return read(kSingleDigitDayShortMonthFormatter);
}
void FormatterHelper::setSingleDigitDayShortMonthStyleDateFormatter(DateFormatterPtr formatter) {
    assign(kSingleDigitDayShortMonthFormatter, std::move(formatter));
}
FormatterHelper::DateFormatterPtr FormatterHelper::mediumStyleDateFormatter() { return read(kMediumStyle); }
void FormatterHelper::setMediumStyleDateFormatter(DateFormatterPtr formatter) {
    assign(kMediumStyle, std::move(formatter));
}
FormatterHelper::DateFormatterPtr FormatterHelper::longStyleDateFormatter() { return read(kLongStyle); }
void FormatterHelper::setLongStyleDateFormatter(DateFormatterPtr formatter) {
    assign(kLongStyle, std::move(formatter));
}
// The formatter can also word nearby days such as yesterday; relativeDateString hands it only
// dates of today.
FormatterHelper::DateFormatterPtr FormatterHelper::relativeDateTimeFormatter() { return read(kRelativeDateTime); }
void FormatterHelper::setRelativeDateTimeFormatter(DateFormatterPtr formatter) {
    assign(kRelativeDateTime, std::move(formatter));
}
std::shared_ptr<const NumberFormatter> FormatterHelper::numberFormatter() { return read(kNumber); }
void FormatterHelper::setNumberFormatter(std::shared_ptr<const NumberFormatter> formatter) {
    assign(kNumber, std::move(formatter));
}
FormatterHelper::DateFormatterPtr FormatterHelper::shortDateFormatter() { return read(kShortDate); }
void FormatterHelper::setShortDateFormatter(DateFormatterPtr formatter) { assign(kShortDate, std::move(formatter)); }

// A date of today gives relative wording with a time; another day, yesterday included, gives the
// long date without a time. The present moment comes from clock_. No lock is held here, since each
// getter takes mutex_ itself.
std::string FormatterHelper::relativeDateString(Foundation::Date date) {
    // "Today" is the device's today, whatever the product language.
    if (Calendar::current().isDate(date, clock_.now())) return relativeDateTimeFormatter()->string(date);
    return longStyleDateFormatter()->string(date);
}

// Returns an independent copy by value, so a caller may change its settings without touching the
// cached formatters. Days, hours and minutes are allowed, and one of them is shown.
DateComponentsFormatter FormatterHelper::makeDurationFormatter(UnitsStyle unitsStyle) const {
    return *durationFormatter(locale(), unitsStyle, {Component::day, Component::hour, Component::minute}, 1);
}

// Narrows the allowed units by the length of the interval in seconds: 1800 allows minutes alone,
// 7200 allows hours and minutes, and 90000 allows days as well. A limit belongs to the larger
// group, so 3600 already allows hours and 86400 days. A negative interval is below 3600 and gets
// minutes. Whatever the set, one unit is shown.
DateComponentsFormatter FormatterHelper::makeDurationFormatter(UnitsStyle unitsStyle,
                                                               Foundation::TimeInterval interval) const {
    Calendar::ComponentSet units{Component::day, Component::hour, Component::minute};
    if (interval < 3600) {
        units = {Component::minute};
    } else if (interval < 86'400) {
        units = {Component::hour, Component::minute};
    }
    return *durationFormatter(locale(), unitsStyle, units, 1);
}

}  // namespace VurizFoundation

// FormatterHelper: the formatters bound to the language the learner chose inside the product,
// which need not be the device's language, plus stateless formatting operations.
//
// A helper holds one `Localizer` and sixteen formatters for its language. Each is built at its
// first read and kept (two reads give the same object); a caller may assign one. When
// "applicationLanguageDidChange" is posted, all sixteen are built again for the language of that
// moment and replace every kept or assigned formatter. Formatters are handed out as shared
// read-only objects: callers format with them and never change their settings. Date formatters
// keep the device's calendar and zone; only the locale is the product language's. The helper is
// safe to use from several threads (its properties are locked); the notification is handled on the
// posting thread. The static operations depend on no instance.
//
//   auto helper = std::make_shared<FormatterHelper>(VurizLocalization::Localizer::current());
//   helper->mediumStyleDateFormatter()->string(date);   // "2024. 3. 5." in Korean
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "Foundation/Calendar.h"
#include "Foundation/Clock.h"
#include "Foundation/Date.h"
#include "Foundation/DateComponentsFormatter.h"
#include "Foundation/DateFormatter.h"
#include "Foundation/Locale.h"
#include "Foundation/MeasurementFormatter.h"
#include "Foundation/NotificationCenter.h"
#include "Foundation/NumberFormatter.h"

namespace VurizLocalization {
class Localizer;
}

namespace VurizFoundation {

class FormatterHelper {
public:
    using DateFormatterPtr = std::shared_ptr<const Foundation::DateFormatter>;
    using DurationFormatterPtr = std::shared_ptr<const Foundation::DateComponentsFormatter>;

    // Makes a helper for `localizer` with every formatter empty, observing
    // "applicationLanguageDidChange" from any sender on `center`. `clock` tells `relativeDateString`
    // what today is. Both must outlive the helper.
    explicit FormatterHelper(std::shared_ptr<VurizLocalization::Localizer> localizer,
                             Foundation::NotificationCenter& center = Foundation::NotificationCenter::defaultCenter(),
                             const Foundation::Clock& clock = Foundation::Clock::system());
    ~FormatterHelper();
    FormatterHelper(const FormatterHelper&) = delete;
    FormatterHelper& operator=(const FormatterHelper&) = delete;

    // Returns the locale of the localizer's language, read anew on every call.
    Foundation::Locale locale() const;

    // Medium units kept as given, no fraction digits.
    std::shared_ptr<const Foundation::MeasurementFormatter> measurementFormatter();
    void setMeasurementFormatter(std::shared_ptr<const Foundation::MeasurementFormatter> formatter);
    // Full style, hours and minutes, one unit.
    DurationFormatterPtr timeIntervalDurationFormatterFull();
    void setTimeIntervalDurationFormatterFull(DurationFormatterPtr formatter);
    // Short style, hours and minutes, one unit.
    DurationFormatterPtr timeIntervalDurationFormatterShort();
    void setTimeIntervalDurationFormatterShort(DurationFormatterPtr formatter);
    // Full style, days and hours, one unit.
    DurationFormatterPtr timeIntervalDurationConceptsDue();
    void setTimeIntervalDurationConceptsDue(DurationFormatterPtr formatter);
    // Positional, minutes and seconds, padded, up to two units.
    DurationFormatterPtr timeIntervalDurationPositional();
    void setTimeIntervalDurationPositional(DurationFormatterPtr formatter);
    // The month's name ("March"), from the template "MMMM".
    DateFormatterPtr monthNameDateFormatter();
    void setMonthNameDateFormatter(DateFormatterPtr formatter);
    // Template "MMMMy" ("March 2024").
    DateFormatterPtr fullMonthAndYearDateFormatter();
    void setFullMonthAndYearDateFormatter(DateFormatterPtr formatter);
    // Template "MMMy" ("Mar 2024").
    DateFormatterPtr monthAndYearDateFormatter();
    void setMonthAndYearDateFormatter(DateFormatterPtr formatter);
    // Template "d" ("5").
    DateFormatterPtr dayOfMonthDateFormatter();
    void setDayOfMonthDateFormatter(DateFormatterPtr formatter);
    // Template "ddMMMM" ("March 05").
    DateFormatterPtr shortMediumStyleDateFormatter();
    void setShortMediumStyleDateFormatter(DateFormatterPtr formatter);
    // Template "dMMM" ("Mar 5").
    DateFormatterPtr singleDigitDayShortMonthStyleDateFormatter();
    void setSingleDigitDayShortMonthStyleDateFormatter(DateFormatterPtr formatter);
    // Medium date style, no time.
    DateFormatterPtr mediumStyleDateFormatter();
    void setMediumStyleDateFormatter(DateFormatterPtr formatter);
    // Long date style, no time.
    DateFormatterPtr longStyleDateFormatter();
    void setLongStyleDateFormatter(DateFormatterPtr formatter);
    // Long date, short time, nearby days named ("Today, 10:00 AM").
    DateFormatterPtr relativeDateTimeFormatter();
    void setRelativeDateTimeFormatter(DateFormatterPtr formatter);
    // Decimal numbers.
    std::shared_ptr<const Foundation::NumberFormatter> numberFormatter();
    void setNumberFormatter(std::shared_ptr<const Foundation::NumberFormatter> formatter);
    // Short date style, no time.
    DateFormatterPtr shortDateFormatter();
    void setShortDateFormatter(DateFormatterPtr formatter);

    // Returns `date` by `relativeDateTimeFormatter` when the device's calendar puts it in today,
    // otherwise by `longStyleDateFormatter`.
    std::string relativeDateString(Foundation::Date date);
    // Returns a new formatter (not kept): one unit of days, hours or minutes in `unitsStyle`, with
    // the product language's calendar.
    Foundation::DateComponentsFormatter makeDurationFormatter(
        Foundation::DateComponentsFormatter::UnitsStyle unitsStyle) const;
    // As above, with the units fitting `interval` seconds: minutes under an hour, hours and minutes
    // under a day, otherwise days, hours and minutes.
    Foundation::DateComponentsFormatter makeDurationFormatter(
        Foundation::DateComponentsFormatter::UnitsStyle unitsStyle, Foundation::TimeInterval interval) const;
    // Builds all sixteen formatters again for the localizer's language and replaces the old ones.
    void languageDidChangeNotification(const Foundation::Notification& notification);

    // Returns `amount` as money in `locale`, in `currencyCode` when given (else the locale's
    // currency); empty when it cannot be written.
    static std::string currencyString(double amount, const std::optional<std::string>& currencyCode,
                                      const Foundation::Locale& locale);
    // Returns a whole amount of won in ten-thousand and thousand units ("1만 2천 원"); the rest
    // below 1000 is dropped; empty below 1000.
    static std::string koreanWonString(std::int64_t amount);
    // Returns `interval` as padded minutes and seconds ("01:05"), with hours from 3600 s
    // ("01:00:00"), in the device's locale; empty when it cannot be written.
    static std::string positionalDurationString(Foundation::TimeInterval interval);
    // Returns the localized title of the saved-lines section that the day of `item` falls in,
    // counted back from `now`'s day in `calendar`: within a week, a week ago, a month ago or older.
    static std::string savedLinesSectionTitle(Foundation::Date item, Foundation::Date now,
                                              const Foundation::Calendar& calendar);
    // Returns the short weekday name of `weekday` (1 = Monday … 7 = Sunday) in `locale`; very short
    // for Thai, Vietnamese and Polish. Empty outside 1…7.
    static std::string weekdaySymbol(int weekday, const Foundation::Locale& locale);

    // The kept formatters, and how each one is built.
    struct Slots;
    template <typename T>
    struct Property;

private:
    // Returns the kept formatter of `property`, building it first when empty.
    template <typename T>
    std::shared_ptr<const T> read(const Property<T>& property);
    // Keeps `formatter` for `property` until the next rebuild.
    template <typename T>
    void assign(const Property<T>& property, std::shared_ptr<const T> formatter);

    std::shared_ptr<VurizLocalization::Localizer> localizer_;
    const Foundation::Clock& clock_;
    std::mutex mutex_;
    std::unique_ptr<Slots> slots_;
    Foundation::ObservationToken languageObservation_;
};

}  // namespace VurizFoundation

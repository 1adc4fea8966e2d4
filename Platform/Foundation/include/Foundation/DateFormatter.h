// DateFormatter: writes dates as text in a locale, by a fixed pattern, a localized template or the
// locale's date and time styles.
//
// A new formatter uses the device's locale and zone; its calendar follows its locale (system and
// week rules) until one is set. A pattern ("yyMMdd") wins over styles until a style is set again;
// `setLocalizedDateFormatFromTemplate` turns a template ("MMMMy") into the locale's pattern. With
// relative formatting on, a date style names days near today in the locale's words ("Today",
// "Yesterday", capitalised as at the start of a sentence), judged by the system clock in the
// formatter's zone. Formatting from several threads at once is safe (one call at a time inside);
// change settings only while no other thread uses the formatter — shared formatters are built once
// and then only read. Copies are independent.
//
//   Foundation::DateFormatter formatter;
//   formatter.setLocale(Foundation::Locale::posix());
//   formatter.setDateFormat("yyMMdd");
//   formatter.string(date);   // "240305"
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Foundation/Calendar.h"
#include "Foundation/Date.h"
#include "Foundation/Locale.h"
#include "Foundation/TimeZone.h"

namespace Foundation {

class DateFormatter {
public:
    // The locale's predefined date or time forms.
    enum class Style {
        noStyle,      // leave this part out
        shortStyle,   // numeric, "3/5/24", "10:00 AM"
        mediumStyle,  // abbreviated, "Mar 5, 2024"
        longStyle,    // full words, "March 5, 2024"
        fullStyle,    // with the weekday, "Tuesday, March 5, 2024"
    };

    // Makes a formatter with the device's locale and zone, no pattern and no styles.
    DateFormatter();
    DateFormatter(const DateFormatter& other);
    DateFormatter& operator=(const DateFormatter& other);
    DateFormatter(DateFormatter&& other) noexcept;
    DateFormatter& operator=(DateFormatter&& other) noexcept;
    ~DateFormatter();

    // Returns / sets the locale that words and orders the text.
    const Locale& locale() const;
    void setLocale(Locale locale);
    // Returns / sets the zone the date is shown in (also the zone of a calendar set earlier).
    const TimeZone& timeZone() const;
    void setTimeZone(TimeZone timeZone);
    // Returns the calendar in use: the one set, else the locale's calendar in the formatter's zone.
    Calendar calendar() const;
    // Sets the calendar (its zone becomes the formatter's zone).
    void setCalendar(Calendar calendar);

    // Returns the pattern set by `setDateFormat` or from a template; empty when styles are used.
    const std::string& dateFormat() const;
    // Sets a fixed pattern in the Unicode date-field syntax ("yyyy-MM-dd", "EEEEE", "H:mm").
    void setDateFormat(std::string pattern);
    // Sets the locale's best pattern for the fields of `dateTemplate` ("MMMM", "dMMM", "MMMy").
    void setLocalizedDateFormatFromTemplate(std::string_view dateTemplate);
    // Returns / sets the date and time styles; setting a style drops a pattern.
    Style dateStyle() const;
    void setDateStyle(Style style);
    Style timeStyle() const;
    void setTimeStyle(Style style);
    // Returns / sets whether the date style names nearby days ("Today") instead of writing them.
    bool doesRelativeDateFormatting() const;
    void setDoesRelativeDateFormatting(bool relative);

    // Returns the text of `date`; empty when the date is not finite or neither a pattern nor a
    // style is set.
    std::string string(Date date) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace Foundation

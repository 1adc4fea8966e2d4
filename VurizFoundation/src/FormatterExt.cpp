/*
 * Provides shared formatters, and weekday names for a Monday-first week row. Each formatter is a
 * function-local static, so its first caller builds it and concurrent first calls still build just
 * one; callers get a const reference and must copy the formatter to change a setting.
 */
#include "VurizFoundation/FormatterExt.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace VurizFoundation {
namespace {

using Foundation::DateFormatter;

// Each shared formatter is made once with the device's settings of that moment and kept until the
// process ends.
DateFormatter* makePatternFormatter(const char* pattern) {
    auto* formatter = new DateFormatter();
    formatter->setDateFormat(pattern);
    return formatter;
}

}  // namespace

namespace DateFormatterExt {

const Foundation::DateFormatter& weekdayNarrow() {
    // Five E's ask for the narrow form, usually one letter, such as M for Monday.
    static const DateFormatter* const kept = makePatternFormatter("EEEEE");
    return *kept;
}

const Foundation::DateFormatter& hourMinute() {
    // H counts hours from 0 to 23 without a leading zero, while mm pads the minutes: 9:05, 14:30.
    static const DateFormatter* const kept = makePatternFormatter("H:mm");
    return *kept;
}

const Foundation::DateFormatter& dayNumber() {
    static const DateFormatter* const kept = makePatternFormatter("d");
    return *kept;
}

const Foundation::DateFormatter& yearNumber() {
    static const DateFormatter* const kept = makePatternFormatter("yyyy");
    return *kept;
}

const Foundation::DateFormatter& shortDateTime() {
    static const DateFormatter* const kept = [] {
        auto* formatter = new DateFormatter();
        // Styles instead of a pattern let the locale decide the field order and 12- or 24-hour
        // time.
        formatter->setDateStyle(DateFormatter::Style::shortStyle);
        formatter->setTimeStyle(DateFormatter::Style::shortStyle);
        return formatter;
    }();
    return *kept;
}

}  // namespace DateFormatterExt

namespace NumberFormatterExt {

const Foundation::NumberFormatter& percentRoundedDown() {
    static const Foundation::NumberFormatter* const kept = [] {
        auto* formatter = new Foundation::NumberFormatter();
        formatter->setNumberStyle(Foundation::NumberFormatter::Style::percent);
        // Rounds toward zero, so 0.999 shows as 99% and 100% does not appear before the value
        // reaches 1.
        formatter->setRoundingMode(Foundation::NumberFormatter::RoundingMode::down);
        return formatter;
    }();
    return *kept;
}

}  // namespace NumberFormatterExt

namespace DateComponentsFormatterExt {

const Foundation::DateComponentsFormatter& shortUnitsStyle() {
    static const Foundation::DateComponentsFormatter* const kept = [] {
        auto* formatter = new Foundation::DateComponentsFormatter();
        formatter->setUnitsStyle(Foundation::DateComponentsFormatter::UnitsStyle::shortStyle);
        return formatter;
    }();
    return *kept;
}

}  // namespace DateComponentsFormatterExt

namespace CalendarExt {

std::vector<std::string> mondayFirstWeekdaySymbols(const Foundation::Calendar& calendar) {
    // Languages whose short names are too long for a week row.
    constexpr std::array<std::string_view, 3> kVeryShortLanguages = {"th", "vi", "pl"};
    std::vector<std::string> symbols;
    const auto& locale = calendar.locale();
    // A calendar without a locale, or a locale without a language code, gets the short names.
    const auto language = locale ? locale->languageCode() : std::nullopt;
    if (language &&
        std::find(kVeryShortLanguages.begin(), kVeryShortLanguages.end(), *language) != kVeryShortLanguages.end()) {
        symbols = calendar.veryShortWeekdaySymbols();
    } else {
        symbols = calendar.shortWeekdaySymbols();
    }
    // The symbols start with Sunday; moving the first to the end gives Monday to Sunday. The empty
    // check keeps begin() + 1 within range.
    if (!symbols.empty()) std::rotate(symbols.begin(), symbols.begin() + 1, symbols.end());
    return symbols;
}

}  // namespace CalendarExt
}  // namespace VurizFoundation

// The operations of FormatterHelper that need no instance: money, won amounts, positional
// durations, saved-lines section titles and weekday symbols.
#include "VurizFoundation/FormatterHelper.h"

#include <string>

#include "VurizFoundation/DateExt.h"
#include "VurizFoundation/FormatterExt.h"
#include "VurizLocalization/VurizLocalizationKey.h"

namespace VurizFoundation {

using Foundation::Calendar;
using Component = Calendar::Component;

// The locale is set before the code, so a given code replaces the locale's own currency while the
// locale still governs the number's layout. With no code, the locale's currency applies. A failed
// format gives an empty string.
std::string FormatterHelper::currencyString(double amount, const std::optional<std::string>& currencyCode,
                                            const Foundation::Locale& locale) {
    Foundation::NumberFormatter formatter;
    formatter.setNumberStyle(Foundation::NumberFormatter::Style::currency);
    formatter.setLocale(locale);
    if (currencyCode) formatter.setCurrencyCode(*currencyCode);
    return formatter.string(amount).value_or("");
}

// Works in units of 10,000 and then 1,000, dropping whatever is left below 1,000: 12,345,678 gives
// 1234 and 5, so "1234만 5천 원". Amounts under 1,000, including zero and negatives, give an empty
// string.
std::string FormatterHelper::koreanWonString(std::int64_t amount) {
    if (amount < 1000) return {};
    std::string text;
    const std::int64_t tenThousands = amount / 10'000;
    if (tenThousands >= 1) {
        text = std::to_string(tenThousands) + "만";
        amount -= tenThousands * 10'000;
    }
    const std::int64_t thousands = amount / 1000;
    if (thousands > 0) {
        // The space is needed only between two parts: 3,000 has no first part and becomes "3천 원".
        if (!text.empty()) text += ' ';
        text += std::to_string(thousands) + "천";
    }
    return text + " 원";
}

std::string FormatterHelper::positionalDurationString(Foundation::TimeInterval interval) {
    Foundation::DateComponentsFormatter formatter;
    formatter.setUnitsStyle(Foundation::DateComponentsFormatter::UnitsStyle::positional);
    formatter.setZeroFormattingBehavior(Foundation::DateComponentsFormatter::ZeroFormattingBehavior::pad);
    Calendar::ComponentSet units{Component::minute, Component::second};
    // Hours join only from 3600 seconds on, because zero padding would otherwise show an empty
    // hour field on shorter durations.
    if (interval >= 3600) units.insert(Component::hour);
    formatter.setAllowedUnits(units);
    return formatter.string(interval).value_or("");
}

// Compares whole days, so the time of day never moves an item between sections. Each boundary day
// belongs to the older section. With now on 20 March, 14 March onwards is recent (future dates
// too), 7 to 13 March is a week ago, 7 February to 6 March is a month ago, and 6 February or
// earlier is older.
std::string FormatterHelper::savedLinesSectionTitle(Foundation::Date item, Foundation::Date now,
                                                    const Calendar& calendar) {
    using VurizLocalization::VurizLocalizationKey;
    const Foundation::Date today = DateExt::startOfDay(now, calendar);
    const Foundation::Date weekBoundary = DateExt::startOfDay(today, -7, calendar);
    const Foundation::Date itemDay = DateExt::startOfDay(item, calendar);
    if (itemDay > weekBoundary) return VurizLocalizationKey::savedLinesTimeOrderSectionHeaderTitleRecent.localized();
    const Foundation::Date twoWeekBoundary = DateExt::startOfDay(weekBoundary, -7, calendar);
    if (itemDay > twoWeekBoundary)
        return VurizLocalizationKey::savedLinesTimeOrderSectionHeaderTitleWeekAgo.localized();
    const Foundation::Date monthBoundary = DateExt::addingMonths(twoWeekBoundary, -1, calendar);
    if (itemDay > monthBoundary) return VurizLocalizationKey::savedLinesTimeOrderSectionHeaderTitleMonthAgo.localized();
    return VurizLocalizationKey::savedLinesTimeOrderSectionHeaderTitleOlder.localized();
}

// Weekdays count from 1 for Monday to 7 for Sunday, matching the Monday-first symbol list, so 1
// reads index 0. Numbers outside that range give an empty string.
std::string FormatterHelper::weekdaySymbol(int weekday, const Foundation::Locale& locale) {
    if (weekday < 1 || weekday > 7) return {};
    Calendar calendar(Calendar::Identifier::iso8601);
    calendar.setLocale(locale);
    const auto symbols = CalendarExt::mondayFirstWeekdaySymbols(calendar);
    const auto index = static_cast<std::size_t>(weekday - 1);
    return index < symbols.size() ? symbols[index] : std::string();
}

}  // namespace VurizFoundation

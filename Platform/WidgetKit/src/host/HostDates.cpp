// Internet date-times for the host's command line and JSON, computed with civil-day arithmetic in
// UTC (no locale, calendar or zone of the machine is involved).
#include "WidgetKit/WidgetHost.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace WidgetKit {

namespace {

// Dates further than this many seconds from 1970 (about 31,000 years) are refused.
constexpr double kLimit = 1e12;

// Days from 1970-01-01 to the civil date y-m-d (proleptic Gregorian).
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // Years are counted from March, so January and February belong to the year before and a leap
    // day falls at the very end of its year.
    y -= m <= 2;
    // An era is 400 years or 146097 days. The adjustment for negative years makes the division
    // round down, which keeps `yoe` within 0 to 399.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    // Day of the March-based year: 1 March gives 0 and 1 January gives (153 * 10 + 2) / 5 = 306.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 719468 is the day number of 1970-01-01 in this count. That date has era 4, `yoe` 369 and
    // `doe` 135080, and 4 * 146097 + 135080 - 719468 is 0.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

struct Civil {
    std::int64_t year;
    unsigned month;
    unsigned day;
};

// The inverse of `daysFromCivil`, through the same March-based eras. Day 0 gives `doe` 135080,
// `yoe` 369, `doy` 306 and `mp` 10, which becomes month 1 of 369 + 1600 + 1 = 1970.
Civil civilFromDays(std::int64_t z) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return {static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2), m, d};
}

// Reads exactly `width` digits at `pos`.
bool digits(std::string_view text, std::size_t pos, std::size_t width, int& value) {
    if (pos + width > text.size()) return false;
    for (std::size_t i = pos; i < pos + width; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
    }
    return std::from_chars(text.data() + pos, text.data() + pos + width, value).ec == std::errc();
}

bool expect(std::string_view text, std::size_t pos, char c) { return pos < text.size() && text[pos] == c; }

std::optional<Foundation::Date> parseDateTime(std::string_view text) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!digits(text, 0, 4, year) || !expect(text, 4, '-') || !digits(text, 5, 2, month) || !expect(text, 7, '-') ||
        !digits(text, 8, 2, day) || !(expect(text, 10, 'T') || expect(text, 10, 't')) || !digits(text, 11, 2, hour) ||
        !expect(text, 13, ':') || !digits(text, 14, 2, minute) || !expect(text, 16, ':') ||
        !digits(text, 17, 2, second)) {
        return std::nullopt;
    }
    // Second 60 is let through for leap seconds; the sum below makes 23:59:60 the same instant as
    // 00:00:00 of the next day.
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60) return std::nullopt;
    const std::int64_t days = daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    // A day the month lacks runs over into the next month: 30 February 2026 comes back as 2 March,
    // and 2 differs from 30.
    if (civilFromDays(days).day != static_cast<unsigned>(day)) return std::nullopt;  // 31 April and the like
    std::size_t pos = 19;
    double fraction = 0;
    if (expect(text, pos, '.')) {
        std::size_t end = ++pos;
        double scale = 0.1;
        while (end < text.size() && text[end] >= '0' && text[end] <= '9') {
            fraction += (text[end] - '0') * scale;
            scale /= 10;
            ++end;
        }
        // A point with no digit after it is refused.
        if (end == pos) return std::nullopt;
        pos = end;
    }
    int offset = 0;
    if (expect(text, pos, 'Z') || expect(text, pos, 'z')) {
        ++pos;
    } else if (expect(text, pos, '+') || expect(text, pos, '-')) {
        const int sign = text[pos] == '-' ? -1 : 1;
        int oh = 0, om = 0;
        if (!digits(text, pos + 1, 2, oh) || !expect(text, pos + 3, ':') || !digits(text, pos + 4, 2, om) || oh > 23 ||
            om > 59) {
            return std::nullopt;
        }
        // The offset is subtracted below, since local time is UTC plus offset: 18:00 at -05:30 has
        // offset -19800 and becomes 23:30 UTC.
        offset = sign * (oh * 3600 + om * 60);
        pos += 6;
    } else {
        return std::nullopt;
    }
    // Anything left after the zone makes the whole text invalid.
    if (pos != text.size()) return std::nullopt;
    const double seconds =
        static_cast<double>(days) * 86400.0 + hour * 3600.0 + minute * 60.0 + second + fraction - offset;
    return Foundation::Date::withTimeIntervalSince1970(seconds);
}

}  // namespace

// The date-time form is tried first, then plain seconds. `kLimit` is needed only for the seconds,
// as four-digit years stay far inside it.
std::optional<Foundation::Date> parseHostDate(std::string_view text) {
    if (auto date = parseDateTime(text)) return date;
    double seconds = 0;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, seconds);
    // Requiring the number to reach the end refuses a date-time without a zone, where reading
    // stops after "2026". `from_chars` also accepts "nan" and "inf", which the finite check turns
    // away.
    if (text.empty() || result.ec != std::errc() || result.ptr != end || !std::isfinite(seconds) ||
        std::fabs(seconds) > kLimit) {
        return std::nullopt;
    }
    return Foundation::Date::withTimeIntervalSince1970(seconds);
}

std::string formatHostDate(Foundation::Date date) {
    const double total = date.timeIntervalSince1970();
    if (!std::isfinite(total) || std::fabs(total) > kLimit) return "invalid";
    // Rounding down keeps the fraction non-negative before 1970 too: -0.5 splits into -1 and 500
    // ms, written as 23:59:59.500.
    const double whole = std::floor(total);
    const auto millis = static_cast<int>(std::lround((total - whole) * 1000));
    // Rounding can fill up the second: 59.9999 gives 1000 ms and is formatted again as 60. The
    // repeated call gets a whole number, so it does not recurse further.
    if (millis == 1000) return formatHostDate(Foundation::Date::withTimeIntervalSince1970(whole + 1));
    const auto secs = static_cast<std::int64_t>(whole);
    // Division rounded down, so that `rest` stays within 0 to 86399: -1 second gives day -1 and
    // rest 86399.
    const std::int64_t days = secs >= 0 ? secs / 86400 : -((-secs + 86399) / 86400);
    const std::int64_t rest = secs - days * 86400;
    const Civil civil = civilFromDays(days);
    char buffer[64];
    const int length =
        std::snprintf(buffer, sizeof buffer, "%04lld-%02u-%02uT%02lld:%02lld:%02lld",
                      static_cast<long long>(civil.year), civil.month, civil.day, static_cast<long long>(rest / 3600),
                      static_cast<long long>(rest / 60 % 60), static_cast<long long>(rest % 60));
    if (millis > 0 && length > 0)
        std::snprintf(buffer + length, sizeof buffer - static_cast<std::size_t>(length), ".%03d", millis);
    std::string text = buffer;
    return text + "Z";
}

}  // namespace WidgetKit

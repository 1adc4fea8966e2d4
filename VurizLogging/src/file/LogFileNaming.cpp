/*
 * Builds and reads log file names, orders them by age, and formats log lines and the export text.
 * File names carry the local day while line stamps are in UTC, so the two can differ: at UTC+2, a
 * line logged at 00:30 on 6 March is stamped 22:30 on 5 March. Apart from the time zone setting,
 * the functions work on their arguments alone and touch no files.
 */
#include "file/LogFileNaming.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <tuple>

namespace VurizLogging::detail {
namespace {

std::tm brokenDown(Foundation::Date date, bool local) {
    // Rounding down keeps times before 1970 in the right second: -0.5 becomes -1, where a plain
    // cast would give 0.
    const double seconds = std::floor(date.timeIntervalSince1970());
    const auto time = static_cast<std::time_t>(seconds);
    std::tm parts{};
    // localtime_r need not read the time zone setting itself, so tzset runs first.
    if (local) {
        ::tzset();
        ::localtime_r(&time, &parts);
    } else {
        ::gmtime_r(&time, &parts);
    }
    return parts;
}

std::optional<std::int64_t> decimalInteger(std::string_view text) {
    // from_chars accepts a minus sign but no plus, so a plus is removed by hand. After it no
    // second sign is allowed: "+7" gives 7, "+-7" gives none.
    const bool positiveSign = !text.empty() && text.front() == '+';
    if (positiveSign) text.remove_prefix(1);
    const bool negative = !positiveSign && !text.empty() && text.front() == '-';
    const std::string_view digits = negative ? text.substr(1) : text;
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A number too large for 64 bits ends here as none.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Checks the shape only, so "2026-99-99" passes.
bool isDay(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i == 4 || i == 7) continue;
        if (text[i] < '0' || text[i] > '9') return false;
    }
    return true;
}

// The (day, number) of a name "vuriz_<yyyy-MM-dd>_<number>.log", or none.
std::optional<std::pair<std::string, std::int64_t>> dayAndNumber(std::string_view name) {
    constexpr std::string_view prefix = "vuriz_";
    constexpr std::string_view suffix = ".log";
    if (!name.starts_with(prefix) || !name.ends_with(suffix)) return std::nullopt;
    // The prefix holds no dot, so it cannot overlap the suffix, and the length never drops below
    // zero.
    std::string_view middle = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    // Twelve characters are the least: ten for the day, the underscore and one digit.
    if (middle.size() < 12 || !isDay(middle.substr(0, 10)) || middle[10] != '_') return std::nullopt;
    const auto number = decimalInteger(middle.substr(11));
    if (!number) return std::nullopt;
    return std::make_pair(std::string(middle.substr(0, 10)), *number);
}

std::string_view lastPathComponent(std::string_view path) {
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    // A path that is just "/" is returned whole, and "/a/b/" gives "b".
    const auto slash = path.rfind('/');
    return slash == std::string_view::npos || path.size() == 1 ? path : path.substr(slash + 1);
}

}  // namespace

std::string dayText(Foundation::Date date) {
    const std::tm parts = brokenDown(date, true);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday);
    return text;
}

std::string timestampText(Foundation::Date date) {
    const std::tm parts = brokenDown(date, false);
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", parts.tm_year + 1900, parts.tm_mon + 1,
                  parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec);
    return text;
}

std::string logFileName(std::string_view day, std::int64_t number) {
    char digits[32];
    // Three digits are a minimum, not a limit: 7 gives "007" and 1000 gives "1000".
    std::snprintf(digits, sizeof digits, "%03lld", static_cast<long long>(number));
    return "vuriz_" + std::string(day) + "_" + digits + ".log";
}

bool isLogFileName(std::string_view name) {
    const auto dot = name.rfind('.');
    // A bare ".log" is refused because its only dot comes first.
    return dot != std::string_view::npos && dot != 0 && name.substr(dot + 1) == "log";
}

// Reads names more loosely than dayAndNumber: "vuriz_2026-03-05_007_old.log" still yields 7 for
// that day, so its number counts as used when a new file is named.
std::optional<std::int64_t> sequenceNumber(std::string_view name, std::string_view day) {
    const std::string prefix = "vuriz_" + std::string(day) + "_";
    if (!name.starts_with(prefix)) return std::nullopt;
    std::string_view stem = name;
    if (const auto dot = stem.rfind('.'); dot != std::string_view::npos && dot != 0) stem = stem.substr(0, dot);
    std::vector<std::string_view> parts;
    while (true) {
        const auto underscore = stem.find('_');
        parts.push_back(stem.substr(0, underscore));
        if (underscore == std::string_view::npos) break;
        stem.remove_prefix(underscore + 1);
    }
    // Doubled underscores leave empty parts; without them the number is always the third part.
    std::erase_if(parts, [](std::string_view part) { return part.empty(); });
    if (parts.size() < 3) return std::nullopt;
    return decimalInteger(parts[2]);
}

std::vector<std::string> orderedNewestFirst(std::vector<std::string> names) {
    std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const auto keyA = dayAndNumber(a);
        const auto keyB = dayAndNumber(b);
        // Days compare correctly as text because the year comes first, and numbers compare as
        // integers, so 1000 is newer than 999. The name settles ties such as "_7.log" and
        // "_007.log".
        if (keyA && keyB) return std::tie(keyA->first, keyA->second, a) > std::tie(keyB->first, keyB->second, b);
        // Names without a day and number go after all that have them.
        if (keyA || keyB) return keyA.has_value();
        return a > b;
    });
    return names;
}

std::string formatLine(Foundation::Date date, std::string_view message, std::string_view category, LogType level,
                       std::string_view file, std::int64_t line, std::string_view function) {
    std::string text = timestampText(date);
    text.append(" [").append(Foundation::rawValue(level)).append("] [").append(category).append("] ");
    text.append(lastPathComponent(file)).append(":").append(std::to_string(line));
    // The closing line break lets flushBuffer join lines without a separator.
    text.append(" - ").append(function).append(" - ").append(message).append("\n");
    return text;
}

std::string exportText(const std::vector<std::pair<std::string, std::string>>& files) {
    std::string text;
    for (const auto& [name, contents] : files) {
        text.append("=== ").append(name).append(" ===\n").append(contents).append("\n\n");
    }
    return text;
}

}  // namespace VurizLogging::detail

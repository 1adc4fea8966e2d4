// The pure rules of the rolling file log: line format, file names, their order, the export text.
//
// Days are written in the Gregorian calendar with ASCII digits ("yyyy-MM-dd") in the process's time
// zone, whatever the user's locale, so names sort in time order. Files are ordered newest first
// by (day, number) compared as values, so the 1000th file of a day stays the newest.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Foundation/Date.h"
#include "VurizLogging/LogType.hpp"

namespace VurizLogging::detail {

// Returns the local day of `date` as "yyyy-MM-dd".
std::string dayText(Foundation::Date date);

// Returns `date` in UTC as "yyyy-MM-ddTHH:mm:ssZ".
std::string timestampText(Foundation::Date date);

// Returns "vuriz_<day>_<number, at least three digits>.log".
std::string logFileName(std::string_view day, std::int64_t number);

// Returns whether `name` has the path extension "log".
bool isLogFileName(std::string_view name);

// Returns the sequence number of `name` when it is a file of `day`: the name begins with
// "vuriz_<day>_", and the third "_"-separated part of the name without extension reads as a decimal
// integer (optional sign, digits only, in range).
std::optional<std::int64_t> sequenceNumber(std::string_view name, std::string_view day);

// Returns `names` ordered newest first: names of the form "vuriz_<yyyy-MM-dd>_<number>.log" by day
// then number, both descending; any other name after those, by name descending.
std::vector<std::string> orderedNewestFirst(std::vector<std::string> names);

// Returns one log line: "<timestamp> [<level>] [<category>] <file name>:<line> - <function> - <message>\n",
// where the file name is the last path component of `file`.
std::string formatLine(Foundation::Date date, std::string_view message, std::string_view category, LogType level,
                       std::string_view file, std::int64_t line, std::string_view function);

// Returns the export text: for each (name, contents) "=== <name> ===\n<contents>\n\n".
std::string exportText(const std::vector<std::pair<std::string, std::string>>& files);

}  // namespace VurizLogging::detail

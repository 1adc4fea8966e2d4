// Serializable: a value of an error-report info map or a crash-report attribute: text, a 64-bit
// integer, a double or a Bool, and nothing else.
//
//   VurizLogging::ErrorInfo info{{"lessonId", std::string("l-42")}, {"attempt", std::int64_t{2}}};
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <variant>

namespace VurizLogging {

using Serializable = std::variant<std::string, std::int64_t, double, bool>;

// A map of named report values, ordered by name.
using ErrorInfo = std::map<std::string, Serializable>;

// Returns the value as plain text: the text itself, the integer in decimal, the double as the
// platform writes it ("2.0"), "true" or "false".
std::string plainText(const Serializable& value);

}  // namespace VurizLogging

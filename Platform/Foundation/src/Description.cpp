/*
 * Renders numbers, booleans, strings and dynamic values as text. The AnyValue overloads go through
 * describeAny, which picks the formatter by kind; the debug form differs there only in quoting and
 * escaping a string. Floating-point values of both widths share formatFloating, and
 * numberDescription reuses its output with a whole number's fraction removed.
 */
#include "Foundation/Description.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace Foundation {
namespace {

// Formats the shortest round-trip digits of a finite value the way the platform prints doubles:
// plain decimal with at least one fraction digit, or d.ddde±XX below 1e-4 and above 2^54.
template <typename F>
std::string formatFloating(F value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    // Zero equals negative zero in a comparison, so the sign bit has to tell them apart.
    if (value == 0) return std::signbit(value) ? "-0.0" : "0.0";

    char buffer[64];
    // Gives the fewest digits that read back as the same value. 64 characters are ample: a double
    // needs at most 24 in this form.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    const std::string_view scientific(buffer, static_cast<std::size_t>(result.ptr - buffer));
    // scientific = [-]d[.ddd]e±XX
    const auto ePosition = scientific.find('e');
    // to_chars writes no terminator, so the exponent is copied into a string for atoi, which
    // accepts its sign: "+03" gives 3.
    const int exponent = std::atoi(std::string(scientific.substr(ePosition + 1)).c_str());
    const bool negative = scientific.front() == '-';
    std::string digits;
    for (const char c : scientific.substr(0, ePosition)) {
        if (c >= '0' && c <= '9') digits += c;
    }

    const F magnitude = std::fabs(value);
    // 2^54 itself is still written in plain decimal, and so is 0.0001 with exponent -4; 0.00001
    // becomes "1e-05".
    const bool exponential = exponent < -4 || magnitude > static_cast<F>(18014398509481984.0);  // 2^54
    std::string text = negative ? "-" : "";
    if (exponential) {
        text += digits.substr(0, 1);
        if (digits.size() > 1) text += "." + digits.substr(1);
        char exponentText[16];
        std::snprintf(exponentText, sizeof exponentText, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
        return text + exponentText;
    }
    if (exponent < 0) {
        // The point moves left past the first digit: 0.00015 has digits "15" and exponent -4, so
        // three zeros follow "0.".
        text += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
        return text;
    }
    const auto integerDigits = static_cast<std::size_t>(exponent) + 1;
    // Too few digits are filled up with zeros: 1500 has digits "15" and exponent 3, so it needs
    // four and becomes "1500.0". For 12.5 the digits "125" are split after two.
    if (digits.size() <= integerDigits) {
        text += digits + std::string(integerDigits - digits.size(), '0') + ".0";
    } else {
        text += digits.substr(0, integerDigits) + "." + digits.substr(integerDigits);
    }
    return text;
}

// Each accessor is dereferenced only under its matching kind. `debug` is not passed on to arrays
// and dictionaries, which have their own functions for writing elements.
std::string describeAny(const AnyValue& value, bool debug) {
    switch (value.kind()) {
        case AnyValue::Kind::absent:
            return "nil";
        case AnyValue::Kind::null:
            return "<null>";
        case AnyValue::Kind::boolean:
            return description(*value.asBool());
        case AnyValue::Kind::integer:
            return description(*value.asInteger());
        case AnyValue::Kind::real:
            return description(*value.asDouble());
        case AnyValue::Kind::string:
            return debug ? debugDescription(*value.asString()) : *value.asString();
        case AnyValue::Kind::array:
            return arrayDescription(*value.asArray());
        case AnyValue::Kind::dictionary:
            return dictionaryDescription(*value.asDictionary());
    }
    return "nil";
}

}  // namespace

std::string description(double value) { return formatFloating(value); }
// Kept separate from double so that the digits are the shortest for a float: 0.1f gives "0.1",
// where widening it first would give "0.10000000149011612".
std::string description(float value) { return formatFloating(value); }
std::string description(bool value) { return value ? "true" : "false"; }
std::string description(std::int64_t value) { return std::to_string(value); }
std::string description(std::uint64_t value) { return std::to_string(value); }
std::string description(const AnyValue& value) { return describeAny(value, false); }
std::string debugDescription(const AnyValue& value) { return describeAny(value, true); }

std::string debugDescription(std::string_view value) {
    std::string text = "\"";
    for (const char c : value) {
        switch (c) {
            case '\\':
                text += "\\\\";
                break;
            case '"':
                text += "\\\"";
                break;
            case '\'':
                text += "\\'";
                break;
            case '\n':
                text += "\\n";
                break;
            case '\r':
                text += "\\r";
                break;
            case '\t':
                text += "\\t";
                break;
            case '\0':
                text += "\\0";
                break;
            default:
                // The cast matters where char is signed: bytes from 0x80 up would be negative and
                // count as control characters. As it is, they pass through unchanged and
                // multi-byte UTF-8 stays whole.
                if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
                    char escaped[16];
                    std::snprintf(escaped, sizeof escaped, "\\u{%x}",
                                  static_cast<unsigned>(static_cast<unsigned char>(c)));
                    text += escaped;
                } else {
                    text += c;
                }
        }
    }
    return text + "\"";
}

// Writes a value as a bare number, with booleans as 1 and 0; kinds that are not numeric give no
// result.
std::optional<std::string> numberDescription(const AnyValue& value) {
    switch (value.kind()) {
        case AnyValue::Kind::boolean:
            return *value.asBool() ? "1" : "0";
        case AnyValue::Kind::integer:
            return std::to_string(*value.asInteger());
        case AnyValue::Kind::real: {
            std::string text = description(*value.asDouble());
            // Drops the fraction of a whole number: "3.0" becomes "3", while "0.5" and "1e+20"
            // stay as they are.
            if (text.size() > 2 && text.ends_with(".0")) text.resize(text.size() - 2);
            return text;
        }
        default:
            return std::nullopt;
    }
}

}  // namespace Foundation

#include "format/TypedFormat.h"

#include <locale.h>
#include <charconv>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <optional>

namespace VurizLocalization::detail {

namespace {

using Argument = VurizLocalizationFormatArgument;

constexpr std::size_t kMaxWidth = 4096;

// The text being formatted: kept on the stack while it is short, so that the result is allocated
// once, at its final size (or not at all when it fits in a string's own buffer).
class Output {
public:
    void append(std::string_view text) {
        if (!spilled_ && size_ + text.size() <= sizeof stack_) {
            text.copy(stack_ + size_, text.size());
            size_ += text.size();
            return;
        }
        spill();
        heap_.append(text);
    }
    void append(const char* begin, const char* end) {
        append(std::string_view(begin, static_cast<std::size_t>(end - begin)));
    }
    void append(const char* data, std::size_t length) { append(std::string_view(data, length)); }
    void append(std::size_t count, char c) {
        for (std::size_t i = 0; i < count; ++i) push_back(c);
    }
    void push_back(char c) { append(std::string_view(&c, 1)); }
    std::string take() { return spilled_ ? std::move(heap_) : std::string(stack_, size_); }

private:
    void spill() {
        if (spilled_) return;
        heap_.reserve(2 * sizeof stack_);
        heap_.assign(stack_, size_);
        spilled_ = true;
    }

    char stack_[256];
    std::size_t size_ = 0;
    bool spilled_ = false;
    std::string heap_;  // used once the text outgrows `stack_`
};

// One parsed directive: everything between '%' and the conversion character.
struct Directive {
    std::optional<std::size_t> position;  // 1-based, from "%n$"
    std::string flags;
    std::size_t width = 0;
    std::optional<std::size_t> precision;
    char conversion = 0;
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isFlag(char c) {
    switch (c) {
        case '-':
        case '+':
        case ' ':
        case '#':
        case '0':
        case '\'':
            return true;
        default:
            return false;
    }
}
bool isLengthModifier(char c) {
    switch (c) {
        case 'h':
        case 'l':
        case 'q':
        case 'L':
        case 'z':
        case 't':
        case 'j':
            return true;
        default:
            return false;
    }
}
bool isIntegerConversion(char c) {
    switch (c) {
        case 'd':
        case 'i':
        case 'u':
        case 'o':
        case 'x':
        case 'X':
            return true;
        default:
            return false;
    }
}
bool isDoubleConversion(char c) {
    switch (c) {
        case 'f':
        case 'F':
        case 'e':
        case 'E':
        case 'g':
        case 'G':
        case 'a':
        case 'A':
            return true;
        default:
            return false;
    }
}
bool isStringConversion(char c) { return c == '@' || c == 's'; }

// Reads a decimal number at `i`; none when it has no digits or exceeds kMaxWidth.
std::optional<std::size_t> readNumber(std::string_view text, std::size_t& i, bool& tooLarge) {
    if (i >= text.size() || !isDigit(text[i])) return std::nullopt;
    std::size_t value = 0;
    while (i < text.size() && isDigit(text[i])) {
        value = value * 10 + static_cast<std::size_t>(text[i] - '0');
        if (value > kMaxWidth) tooLarge = true;
        if (value > kMaxWidth) value = kMaxWidth + 1;
        ++i;
    }
    return value;
}

// Parses the directive that starts at format[start] == '%'. Returns it and sets `end` past its
// conversion character, or returns none (directive malformed or unsupported; `end` is then past
// the text to copy unchanged).
std::optional<Directive> parseDirective(std::string_view format, std::size_t start, std::size_t& end) {
    Directive d;
    std::size_t i = start + 1;
    bool tooLarge = false;
    // Positional index: digits followed by '$'.
    {
        std::size_t j = i;
        bool large = false;
        auto number = readNumber(format, j, large);
        if (number && j < format.size() && format[j] == '$') {
            if (*number == 0 || large) {
                end = j + 1;
                return std::nullopt;
            }
            d.position = *number;
            i = j + 1;
        }
    }
    while (i < format.size() && isFlag(format[i])) {
        d.flags.push_back(format[i]);
        ++i;
    }
    if (i < format.size() && format[i] == '*') {
        end = i + 1;
        return std::nullopt;
    }
    if (auto width = readNumber(format, i, tooLarge)) d.width = *width;
    if (i < format.size() && format[i] == '.') {
        ++i;
        if (i < format.size() && format[i] == '*') {
            end = i + 1;
            return std::nullopt;
        }
        d.precision = readNumber(format, i, tooLarge).value_or(0);
    }
    // Length modifiers: hh h l ll q L z t j.
    while (i < format.size() && isLengthModifier(format[i])) ++i;
    if (i >= format.size()) {
        end = format.size();
        return std::nullopt;
    }
    d.conversion = format[i];
    end = i + 1;
    if (tooLarge) return std::nullopt;
    return d;
}

// printf into a string under the POSIX locale, whatever the process or thread locale is.
template <class Value>
void appendPrintf(Output& out, const std::string& directive, Value value) {
    static const locale_t posix = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    const locale_t previous = uselocale(posix);
    char buffer[128];
    const int length =
        std::snprintf(buffer, sizeof buffer, directive.c_str(), value);  // NOLINT: the directive is built here
    if (length > 0 && static_cast<std::size_t>(length) < sizeof buffer) {
        out.append(buffer, static_cast<std::size_t>(length));
    } else if (length > 0) {
        std::string large(static_cast<std::size_t>(length) + 1, '\0');
        std::snprintf(large.data(), large.size(), directive.c_str(), value);  // NOLINT: the directive is built here
        out.append(large.data(), static_cast<std::size_t>(length));
    }
    uselocale(previous);
}

std::string numberDirective(const Directive& d, std::string_view length) {
    std::string directive = "%" + d.flags;
    if (d.width > 0) directive += std::to_string(d.width);
    if (d.precision) directive += "." + std::to_string(*d.precision);
    directive += length;
    directive.push_back(d.conversion);
    return directive;
}

// Counts code points of UTF-8 text (continuation bytes are not counted).
std::size_t codePoints(std::string_view text) {
    std::size_t count = 0;
    for (char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    return count;
}

// Appends a string with printf's precision (maximum code points) and width (padding).
void appendString(Output& out, const Directive& d, std::string_view text) {
    if (d.precision) {
        std::size_t kept = 0;
        std::size_t cut = 0;
        for (; cut < text.size(); ++cut) {
            const bool lead = (static_cast<unsigned char>(text[cut]) & 0xC0) != 0x80;
            if (lead && kept == *d.precision) break;
            if (lead) ++kept;
        }
        text = text.substr(0, cut);
    }
    const std::size_t count = codePoints(text);
    const std::size_t padding = d.width > count ? d.width - count : 0;
    const bool left = d.flags.find('-') != std::string::npos;
    if (!left) out.append(padding, ' ');
    out.append(text);
    if (left) out.append(padding, ' ');
}

// Appends the argument as the directive asks; returns false on a kind mismatch.
bool appendArgument(Output& out, const Directive& d, const Argument& argument) {
    const char c = d.conversion;
    if (isStringConversion(c)) {
        if (const auto* s = argument.asString()) {
            appendString(out, d, s->value);
            return true;
        }
        if (const auto* s = argument.asCharacter()) {
            appendString(out, d, s->value);
            return true;
        }
        return false;
    }
    if (isDoubleConversion(c)) {
        const auto* value = argument.asDouble();
        if (value == nullptr) return false;
        appendPrintf(out, numberDirective(d, ""), value->value);
        return true;
    }
    if (!isIntegerConversion(c)) return false;
    std::optional<std::int64_t> signedValue;
    std::optional<std::uint64_t> unsignedValue;
    if (const auto* v = argument.asInt()) signedValue = v->value;
    if (const auto* v = argument.asInt64()) signedValue = v->value;
    if (const auto* v = argument.asUInt()) unsignedValue = v->value;
    if (const auto* v = argument.asUInt64()) unsignedValue = v->value;
    if (!signedValue && !unsignedValue) return false;
    const bool isSignedConversion = c == 'd' || c == 'i';
    // The common plain "%d" / "%u" needs no printf.
    if (d.flags.empty() && d.width == 0 && !d.precision && (isSignedConversion || c == 'u')) {
        char digits[24];
        const auto end = signedValue && isSignedConversion
                             ? std::to_chars(digits, digits + sizeof digits, *signedValue).ptr
                             : std::to_chars(digits, digits + sizeof digits,
                                             signedValue ? static_cast<std::uint64_t>(*signedValue) : *unsignedValue)
                                   .ptr;
        out.append(digits, end);
        return true;
    }
    if (isSignedConversion && signedValue) {
        appendPrintf(out, numberDirective(d, "ll"), static_cast<long long>(*signedValue));
    } else if (isSignedConversion) {
        // An unsigned value prints as its true value, never wrapped to a negative number.
        Directive asUnsigned = d;
        asUnsigned.conversion = 'u';
        appendPrintf(out, numberDirective(asUnsigned, "ll"), static_cast<unsigned long long>(*unsignedValue));
    } else {
        const auto bits = signedValue ? static_cast<std::uint64_t>(*signedValue) : *unsignedValue;
        appendPrintf(out, numberDirective(d, "ll"), static_cast<unsigned long long>(bits));
    }
    return true;
}

}  // namespace

std::string formatTyped(std::string_view format, std::span<const Argument> arguments) {
    Output out;
    std::size_t nextSequential = 0;
    std::size_t i = 0;
    while (i < format.size()) {
        const std::size_t percent = format.find('%', i);
        if (percent == std::string_view::npos) {
            out.append(format.substr(i));
            break;
        }
        out.append(format.substr(i, percent - i));
        std::size_t end = percent + 1;
        // The common bare "%d" / "%@" needs no parsing of flags, widths or positions.
        std::optional<Directive> directive;
        if (const char next = percent + 1 < format.size() ? format[percent + 1] : '\0';
            next == '@' || next == 'd' || next == 's' || next == 'i' || next == 'u') {
            directive.emplace().conversion = next;
            end = percent + 2;
        } else {
            directive = parseDirective(format, percent, end);
        }
        const std::string_view original = format.substr(percent, end - percent);
        i = end;
        if (!directive) {
            out.append(original);
            continue;
        }
        if (directive->conversion == '%') {
            out.push_back('%');
            continue;
        }
        const bool consumes = isStringConversion(directive->conversion) || isDoubleConversion(directive->conversion) ||
                              isIntegerConversion(directive->conversion);
        if (!consumes) {
            out.append(original);
            continue;
        }
        const std::size_t index = directive->position ? *directive->position - 1 : nextSequential++;
        if (index >= arguments.size() || !appendArgument(out, *directive, arguments[index])) { out.append(original); }
    }
    return out.take();
}

}  // namespace VurizLocalization::detail

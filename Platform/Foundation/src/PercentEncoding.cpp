/*
 * Percent-encodes text for a given part of a URL and decodes it again. Encoding looks bytes up in
 * a table computed at compile time from the unreserved characters plus a few extras per set.
 * Decoding needs no set: it reverses the escapes and accepts the result only if it is valid UTF-8.
 */
#include "Foundation/PercentEncoding.h"

#include "Foundation/Unicode.h"

#include <unicode/utf8.h>

#include "text/HexDigit.h"
#include "url/URLParser.h"

#include <array>

namespace Foundation {
namespace {

constexpr bool isUnreserved(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

// Characters that would end the component are left out, such as `/` for user and host or `#` for
// query. `%` is in no set, so encoding twice turns `%20` into `%2520`.
constexpr std::string_view extraCharacters(URLCharacterSet set) {
    switch (set) {
        case URLCharacterSet::urlUserAllowed:
        case URLCharacterSet::urlPasswordAllowed:
            return "!$&'()*+,;=";
        case URLCharacterSet::urlHostAllowed:
            return "!$&'()*+,;=:[]";
        case URLCharacterSet::urlPathAllowed:
            return "!$&'()*+,=:@/";
        case URLCharacterSet::urlQueryAllowed:
        case URLCharacterSet::urlFragmentAllowed:
            return "!$&'()*+,;=:@/?";
    }
    return {};
}

// Relies on urlFragmentAllowed being the last enumerator and on the values running from 0 without
// gaps, since they index the rows.
constexpr std::size_t kSetCount = static_cast<std::size_t>(URLCharacterSet::urlFragmentAllowed) + 1;

// One row per set: whether each byte may stay literal, so encoding a path costs one load per byte.
struct AllowedBytes {
    std::array<std::array<bool, 256>, kSetCount> rows{};

    constexpr AllowedBytes() {
        for (std::size_t set = 0; set < kSetCount; ++set) {
            // Starts at 1, so NUL keeps its default of false and is escaped. Bytes from 0x80 up
            // match no character here and are escaped as well.
            for (int byte = 1; byte < 256; ++byte) {
                const char c = static_cast<char>(byte);
                rows[set][static_cast<std::size_t>(byte)] =
                    isUnreserved(c) ||
                    extraCharacters(static_cast<URLCharacterSet>(set)).find(c) != std::string_view::npos;
            }
        }
    }
};

constexpr AllowedBytes kAllowed;

const std::array<bool, 256>& allowedRow(URLCharacterSet set) { return kAllowed.rows[static_cast<std::size_t>(set)]; }

}  // namespace

// The cast matters where char is signed: a byte such as 0xC3 would otherwise become a negative
// index.
bool isAllowed(char c, URLCharacterSet set) { return allowedRow(set)[static_cast<unsigned char>(c)]; }

namespace detail {

// Copies runs of allowed bytes in one go. For `a b`, the space at 1 flushes `a`, appends `%20` and
// sets `start` to 2; the final append adds `b`.
void appendPercentEncoded(std::string& out, std::string_view text, URLCharacterSet set) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    const auto& allowed = allowedRow(set);
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (allowed[byte]) continue;
        out.append(text, start, i - start);
        const char escape[3] = {'%', kHex[byte >> 4], kHex[byte & 0x0F]};
        out.append(escape, 3);
        start = i + 1;
    }
    out.append(text, start);
}

}  // namespace detail

std::string addingPercentEncoding(std::string_view text, URLCharacterSet set) {
    std::string out;
    out.reserve(text.size());
    detail::appendPercentEncoded(out, text, set);
    return out;
}

std::optional<std::string> removingPercentEncoding(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out.push_back(text[i]);
            continue;
        }
        // Both hex digits must exist: `%41` passes with 2 < 3, while `%4` fails with 2 >= 2.
        if (i + 2 >= text.size()) return std::nullopt;
        const int high = detail::hexDigitValue(text[i + 1]);
        const int low = detail::hexDigitValue(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        out.push_back(static_cast<char>(high * 16 + low));
        i += 2;
    }
    // Checked on the whole result because one character may span several escapes: `%C3%A9` is
    // valid, `%C3` alone is not.
    if (!Unicode::isValidUTF8(out)) return std::nullopt;
    return out;
}

}  // namespace Foundation

// Private helpers over ICU's UTF-8/UTF-16 primitives shared by the text utilities.
#pragma once

#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "Foundation/Unicode.h"

namespace VurizFoundation::detail {

// Calls `visit(scalar)` for each scalar of `text` in order, without allocating; an ill-formed
// sequence is read as U+FFFD. Stops early, returning true, when `visit` returns true.
template <typename Visit>
bool anyScalar(std::string_view text, Visit&& visit) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int64_t>(text.size());
    std::int64_t offset = 0;
    while (offset < length) {
        UChar32 scalar = 0;
        U8_NEXT_OR_FFFD(bytes, offset, length, scalar);
        if (visit(scalar)) return true;
    }
    return false;
}

// Appends `scalar` to `out` as UTF-8.
inline void appendScalar(std::string& out, UChar32 scalar) {
    char buffer[U8_MAX_LENGTH];
    std::int32_t length = 0;
    U8_APPEND_UNSAFE(buffer, length, scalar);
    out.append(buffer, static_cast<std::size_t>(length));
}

// Returns `text` as an ICU string; ill-formed UTF-8 becomes U+FFFD as in Foundation::Unicode.
inline icu::UnicodeString toUnicode(std::string_view text) {
    const std::u16string units = Foundation::Unicode::utf16(text);
    return icu::UnicodeString(units.data(), static_cast<std::int32_t>(units.size()));
}

// Returns `text` as UTF-8; unpaired surrogates become U+FFFD.
inline std::string toUtf8(const icu::UnicodeString& text) {
    return Foundation::Unicode::utf8(std::u16string_view(text.getBuffer(), static_cast<std::size_t>(text.length())));
}

}  // namespace VurizFoundation::detail

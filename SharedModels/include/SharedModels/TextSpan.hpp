// TextSpan: a styled stretch of a segmented text, as (start, length, style) in characters.
//
// Offsets count extended grapheme clusters, not UTF-16 units. The style stands under the JSON key
// "type"; a style string outside the table decodes as `unknown` (and is written back as
// "unknown"), while building a style from a raw value stays strict. `start + length` is computed
// with a checked addition: a sum past the 64-bit range never fits. Plain values.
//
//   auto range = span.characterRange(text);   // byte offsets of the covered characters, or none
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <tuple>

#include "Foundation/Coding.h"
#include "Foundation/Unicode.h"

namespace SharedModels {

// A half-open range of integer offsets [lowerBound, upperBound).
struct HalfOpenRange {
    std::int64_t lowerBound = 0;
    std::int64_t upperBound = 0;

    constexpr bool isEmpty() const { return lowerBound == upperBound; }
    friend constexpr bool operator==(const HalfOpenRange&, const HalfOpenRange&) = default;
};

struct TextSpan {
    // How the characters of a span are shown.
    enum class Style {
        underline,      // "underline"
        strikethrough,  // "strikethrough"
        highlight,      // "highlight"
        unknown,        // "unknown", and every style this client does not know
    };

    std::int64_t start = 0;
    std::int64_t length = 0;
    Style style = Style::unknown;

    // Returns [start, start + max(length, 0)) without looking at a text; none when the sum passes
    // the 64-bit range. A negative start stays negative.
    std::optional<HalfOpenRange> offsetRange() const;
    // Returns the UTF-8 byte range of the characters the span covers in `text`: none for a negative
    // start, or when start or start + max(length, 0) characters pass the end of the text (an
    // overrun is refused, not cut). start == character count with length 0 gives the empty range at
    // the end.
    std::optional<Foundation::Unicode::ByteRange> characterRange(std::string_view text) const;

    static constexpr auto codingFields() {
        return std::tuple{Foundation::field("start", &TextSpan::start), Foundation::field("length", &TextSpan::length),
                          Foundation::field("type", &TextSpan::style)};
    }
    friend bool operator==(const TextSpan&, const TextSpan&) = default;
};

inline constexpr Foundation::RawValueEntry<TextSpan::Style> kTextSpanStyleRawValues[] = {
    {TextSpan::Style::underline, "underline"},
    {TextSpan::Style::strikethrough, "strikethrough"},
    {TextSpan::Style::highlight, "highlight"},
    {TextSpan::Style::unknown, "unknown"},
};
// Strict raw values, in case order (also the list of all cases).
constexpr std::span<const Foundation::RawValueEntry<TextSpan::Style>> rawValueTable(TextSpan::Style) {
    return kTextSpanStyleRawValues;
}
// Reads a JSON string leniently: a raw value gives its style, any other string `unknown`. Throws
// the decoder's error for a value that is not a string.
TextSpan::Style decode(Foundation::DecodeTag<TextSpan::Style>, const Foundation::Decoder& decoder);

}  // namespace SharedModels

// Small pure operations on text and text ranges.
//
// Texts are UTF-8; ranges are UTF-16 `NSRange`s; lengths in characters count extended grapheme
// clusters. Nothing here throws; range arithmetic that would leave the integer range stops the
// process (a programming error).
//
//   StringExt::normalizedForMatching("Crème-Brûlée!!");  // "creme brulee"
//   StringExt::stableHash("abc");                         // "11023925981"
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Foundation/NSRange.h"

namespace VurizFoundation {

// One word of a text, as found by the word tokenizer.
struct WordToken {
    std::string text;           // the word
    Foundation::NSRange range;  // where it lies in the text
    int index = 0;              // its number, from 0

    friend bool operator==(const WordToken&, const WordToken&) = default;
};

namespace StringExt {

// Returns whether `text`, lower-cased, contains `other`, lower-cased (true for an empty `other`).
bool containsIgnoringCase(std::string_view text, std::string_view other);

// Returns `text` with every backslash-n pair ("\\n" as two characters) replaced by a line feed.
std::string unescapingNewlines(std::string_view text);

// Returns `text` without leading and trailing white space and line breaks; none when nothing
// remains or when `text` is none. Takes texts and optional texts alike.
std::optional<std::string> trimmedNonEmpty(std::optional<std::string_view> text);

// Returns the pieces of `text` between runs of blanks (space separators) and tabs, empty pieces
// dropped, joined with single spaces; line breaks stay inside the pieces.
std::string collapsingWhitespace(std::string_view text);

// Returns the first `length` characters when `text` is longer, else `text` unchanged.
std::string truncated(std::string_view text, std::size_t length);

// Returns the words of `text` found by the word tokenizer of the user's current locale (spaces
// and punctuation are not words), each with its range and number.
std::vector<WordToken> wordTokens(std::string_view text);
// Returns the words of `text` tokenized for the ICU locale `localeId` ("ja", "th_TH", …).
std::vector<WordToken> wordTokens(std::string_view text, const std::string& localeId);

// Returns the last path component of `path` without its extension ("/a/b/Thing.ext" → "Thing").
std::string fileNameWithoutExtension(std::string_view path);

// Returns `text` repeated `count` times; empty for a count below 1.
std::string repeated(std::string_view text, int count);

// Returns `text` with every UTF-16 unit of each range replaced by "_", so the UTF-16 length stays
// the same. Ranges that do not lie inside the text are skipped.
std::string maskingRanges(std::string_view text, std::span<const Foundation::NSRange> ranges);

// Returns `text` lower-cased, with "-" as a blank, diacritics removed, everything but ASCII
// letters, digits and blanks dropped, and whitespace collapsed.
std::string normalizedForMatching(std::string_view text);

// Returns the decimal text of a hash of the UTF-8 bytes that is the same in every process:
// h = 5381, then h = (h mod 2^56) × 127 + byte for each byte, in unsigned 64-bit arithmetic.
std::string stableHash(std::string_view text);

}  // namespace StringExt

namespace NSRangeExt {

// Returns `range` with its location moved by `n` and the same length.
Foundation::NSRange offset(Foundation::NSRange range, std::int64_t n);

// Returns `range` with the same location and its length increased by `n`.
Foundation::NSRange extendingLength(Foundation::NSRange range, std::int64_t n);

// Returns whether `other` starts at or after `range`'s location and ends at or before its end.
bool containsRange(Foundation::NSRange range, Foundation::NSRange other);

}  // namespace NSRangeExt

namespace ArrayExt {

// Returns the one range that the ranges make when joined, or none: after sorting by location,
// each next range must start where the joined range ends, or one unit later when that unit of
// `text` is a blank; overlapping or nested ranges give none, as does an empty list.
std::optional<Foundation::NSRange> mergedRange(std::span<const Foundation::NSRange> ranges, std::string_view text);

}  // namespace ArrayExt

}  // namespace VurizFoundation

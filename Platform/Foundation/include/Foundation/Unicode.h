// Unicode: the text helpers every module uses instead of hand-rolled UTF tables (built on ICU).
//
// Texts are UTF-8 std::string. "Characters" are extended grapheme clusters (an emoji ZWJ sequence
// or a letter with combining marks counts one). Ranges that cross APIs are UTF-16 `NSRange`s; the
// offset helpers convert them to UTF-8 byte offsets and refuse offsets that split a scalar or a
// surrogate pair. Ill-formed UTF-8 is read as U+FFFD per maximal ill-formed subsequence (one
// UTF-16 unit each), so no function here fails or crashes on bad bytes. All functions are
// thread-safe.
//
//   Unicode::graphemeCount("👨‍👩‍👧 e\u0301") == 3;  Unicode::utf16Length("😀") == 2
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Foundation/NSRange.h"

namespace Foundation::Unicode {

// A half-open range of UTF-8 byte offsets [begin, end).
struct ByteRange {
    std::size_t begin = 0;
    std::size_t end = 0;

    constexpr std::size_t size() const { return end - begin; }
    friend constexpr bool operator==(const ByteRange&, const ByteRange&) = default;
};

// ---- Validation and conversion ------------------------------------------------------------

// Returns whether `text` is well-formed UTF-8 (no surrogates, no overlong forms).
bool isValidUTF8(std::string_view text);
// Returns `text` with every ill-formed subsequence replaced by U+FFFD.
std::string repairingUTF8(std::string_view text);
// Returns the UTF-16 form of `text`.
std::u16string utf16(std::string_view text);
// Returns the UTF-8 form of `text`; unpaired surrogates become U+FFFD.
std::string utf8(std::u16string_view text);
// Returns the Unicode scalars of `text` in order.
std::vector<char32_t> scalars(std::string_view text);
// Returns the UTF-8 encoding of one scalar (U+FFFD for a surrogate or a value past U+10FFFF).
std::string utf8(char32_t scalar);

// ---- UTF-16 lengths and ranges ------------------------------------------------------------

// Returns the number of UTF-16 code units of `text`.
std::size_t utf16Length(std::string_view text);
// Returns the byte offset of UTF-16 offset `offset`; none past the end or inside a surrogate pair.
std::optional<std::size_t> utf8Offset(std::string_view text, std::size_t offset);
// Returns the UTF-16 offset of byte offset `offset`; none past the end or inside a scalar.
std::optional<std::size_t> utf16Offset(std::string_view text, std::size_t offset);
// Returns the byte range of `range`; none when it is not found, leaves the text or splits a scalar.
std::optional<ByteRange> byteRange(std::string_view text, NSRange range);
// Returns the UTF-16 range of `range`; none when it leaves the text or splits a scalar.
std::optional<NSRange> nsRange(std::string_view text, ByteRange range);
// Returns the UTF-16 range covering the whole text.
NSRange fullRange(std::string_view text);
// Returns the part of `text` that `range` covers; none as for `byteRange`.
std::optional<std::string_view> substring(std::string_view text, NSRange range);

// ---- Grapheme clusters --------------------------------------------------------------------

// Returns the number of extended grapheme clusters ("characters") of `text`.
std::size_t graphemeCount(std::string_view text);
// Returns the byte offsets of every cluster start, followed by text.size() (so {0} for "").
std::vector<std::size_t> graphemeBoundaries(std::string_view text);
// Returns the clusters of `text`, each a view into it.
std::vector<std::string_view> graphemes(std::string_view text);
// Returns the byte offset where cluster `index` starts (text.size() for index == count); none past it.
std::optional<std::size_t> graphemeOffset(std::string_view text, std::size_t index);
// Returns up to `count` clusters starting at cluster `start` (empty when start is past the end).
std::string_view graphemeSlice(std::string_view text, std::size_t start, std::size_t count);
// Returns the first `count` clusters of `text` (all of it when shorter).
std::string_view graphemePrefix(std::string_view text, std::size_t count);

// ---- Normalisation and equality -----------------------------------------------------------

// Returns the NFC (composed) / NFD (decomposed) form of `text`.
std::string nfc(std::string_view text);
std::string nfd(std::string_view text);
// Returns whether `a` and `b` are canonically equivalent ("é" precomposed == "e" + U+0301).
bool canonicallyEquivalent(std::string_view a, std::string_view b);
// Returns the first stretch of `text` that starts at or after byte `from`, begins and ends on
// character boundaries and is canonically equivalent to `pattern` (so "\u00E9" finds "e\u0301",
// while "e" does not match inside "e\u0301"); none when there is none or `pattern` is empty.
std::optional<ByteRange> findCanonicallyEquivalent(std::string_view text, std::string_view pattern,
                                                   std::size_t from = 0);

// ---- Scalar properties --------------------------------------------------------------------

// The Unicode general category of a scalar.
enum class GeneralCategory {
    uppercaseLetter,       // Lu
    lowercaseLetter,       // Ll
    titlecaseLetter,       // Lt
    modifierLetter,        // Lm
    otherLetter,           // Lo
    nonspacingMark,        // Mn
    spacingMark,           // Mc
    enclosingMark,         // Me
    decimalNumber,         // Nd
    letterNumber,          // Nl
    otherNumber,           // No
    connectorPunctuation,  // Pc
    dashPunctuation,       // Pd
    openPunctuation,       // Ps
    closePunctuation,      // Pe
    initialPunctuation,    // Pi
    finalPunctuation,      // Pf
    otherPunctuation,      // Po
    mathSymbol,            // Sm
    currencySymbol,        // Sc
    modifierSymbol,        // Sk
    otherSymbol,           // So
    spaceSeparator,        // Zs
    lineSeparator,         // Zl
    paragraphSeparator,    // Zp
    control,               // Cc
    format,                // Cf
    surrogate,             // Cs
    privateUse,            // Co
    unassigned,            // Cn
};

// Returns the general category of `scalar`.
GeneralCategory generalCategory(char32_t scalar);
// Returns whether the category is a letter (L*), mark (M*), number (N*), punctuation (P*),
// symbol (S*) or separator (Z*).
bool isLetter(GeneralCategory category);
bool isMark(GeneralCategory category);
bool isNumber(GeneralCategory category);
bool isPunctuation(GeneralCategory category);
bool isSymbol(GeneralCategory category);
bool isSeparator(GeneralCategory category);
// Returns whether `scalar` has the White_Space property (spaces, tabs, line breaks, NBSP…).
bool isWhiteSpace(char32_t scalar);
// Returns whether `scalar` has the Emoji property (note: digits and '#' have it too).
bool isEmoji(char32_t scalar);
// Returns whether `scalar` is shown as an emoji by default (Emoji_Presentation).
bool isEmojiPresentation(char32_t scalar);
// Returns whether `scalar` never occurs in a text in NFC (NFC_Quick_Check=No: "K" KELVIN SIGN, which
// becomes "K"), so that a text holding it is not in NFC.
bool isNeverInNFC(char32_t scalar);
// Returns the numeric value of `scalar` ("½" → 0.5, "٣" → 3), none when it has none.
std::optional<double> numericValue(char32_t scalar);

namespace detail {

// One way of checking UTF-8: `isValidUTF8` uses the fastest this processor runs. Listed so tests and
// the fuzz target can hold each against ICU's decoder.
struct UTF8Validator {
    const char* name;
    bool (*isValid)(std::string_view text);
};
// The scalar check first, then each vector check this processor runs.
std::vector<UTF8Validator> utf8Validators();
// The reference the validators are held against: ICU's decoder, one scalar at a time.
bool icuDecodesUTF8(std::string_view text);

}  // namespace detail
}  // namespace Foundation::Unicode

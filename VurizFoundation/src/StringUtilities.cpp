/*
 * Prepares UTF-8 text for search, display and comparison, and does checked arithmetic on NSRange
 * values. NSRange counts UTF-16 units, not bytes, so functions that pair ranges with text go
 * through a UTF-16 copy first. Helpers build on each other: the matching form lowercases,
 * decomposes and filters, then leaves the spacing to collapsingWhitespace. Range arithmetic stops
 * the program when a result leaves the integer range, while merging and masking answer unsuitable
 * ranges with an empty result or by skipping them.
 */
#include "VurizFoundation/StringUtilities.h"

#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <limits>

#include "Foundation/FatalError.h"
#include "Foundation/Unicode.h"
#include "detail/Utf.h"
#include "detail/WordBreaks.h"

namespace VurizFoundation {
namespace {

namespace Unicode = Foundation::Unicode;
using Foundation::NSRange;

// The root locale keeps the result the same on each device; under a Turkish locale, for instance,
// "I" would become a dotless i and comparisons would differ.
std::string lowercased(std::string_view text) {
    icu::UnicodeString unicode = detail::toUnicode(text);
    unicode.toLower(icu::Locale::getRoot());
    return detail::toUtf8(unicode);
}

// Returns whether `scalar` separates pieces for collapsingWhitespace: a space separator or a tab.
bool isBlankOrTab(UChar32 scalar) { return scalar == 0x09 || u_charType(scalar) == U_SPACE_SEPARATOR; }

// A negative value must stop here, because the cast would turn it into a huge unsigned size.
std::size_t toSize(std::int64_t value) {
    if (value < 0) Foundation::fatalError("NSRange arithmetic left the integer range");
    return static_cast<std::size_t>(value);
}

std::int64_t addChecked(std::size_t base, std::int64_t n) {
    std::int64_t result = 0;
    // The limit is tested before the cast, since a larger base would turn negative as a signed
    // value. A negative sum passes this function: base 5 with n -7 gives -2, which toSize then
    // refuses.
    if (base > static_cast<std::size_t>(std::numeric_limits<std::int64_t>::max()) ||
        __builtin_add_overflow(static_cast<std::int64_t>(base), n, &result)) {
        Foundation::fatalError("NSRange arithmetic left the integer range");
    }
    return result;
}

}  // namespace

namespace StringExt {

// Both sides get the same lowercase and NFC treatment, so a precomposed accented letter matches
// the same letter written with a combining accent. An empty `other` is found in any text.
bool containsIgnoringCase(std::string_view text, std::string_view other) {
    const std::string haystack = Unicode::nfc(lowercased(text));
    const std::string needle = Unicode::nfc(lowercased(other));
    return haystack.find(needle) != std::string::npos;
}

std::string unescapingNewlines(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The length test comes before the look at the next byte, so a backslash at the very end
        // is copied as it stands.
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            out.push_back('\n');
            ++i;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

// Absent, empty and all-whitespace input give the same nullopt, so a returned string has at least
// one visible or otherwise non-whitespace scalar. Whitespace inside the text stays.
std::optional<std::string> trimmedNonEmpty(std::optional<std::string_view> text) {
    if (!text) return std::nullopt;
    const auto scalars = Unicode::scalars(*text);
    std::size_t first = 0;
    while (first < scalars.size() && Unicode::isWhiteSpace(scalars[first])) ++first;
    std::size_t last = scalars.size();
    while (last > first && Unicode::isWhiteSpace(scalars[last - 1])) --last;
    if (first == last) return std::nullopt;
    std::string out;
    for (std::size_t i = first; i < last; ++i) detail::appendScalar(out, static_cast<UChar32>(scalars[i]));
    return out;
}

// Gathers scalars into `piece` and moves it to `out` at each separator. A space is written only
// before a second or later piece, so " a \t b " gives "a b" with nothing at either end. Newlines
// are control characters, not space separators, and therefore stay inside a piece.
std::string collapsingWhitespace(std::string_view text) {
    std::string out;
    std::string piece;
    const auto flush = [&] {
        if (piece.empty()) return;
        if (!out.empty()) out.push_back(' ');
        out += piece;
        piece.clear();
    };
    detail::anyScalar(text, [&](UChar32 scalar) {
        if (isBlankOrTab(scalar)) {
            flush();
        } else {
            detail::appendScalar(piece, scalar);
        }
        return false;
    });
    // The last piece has no separator after it and would be lost without this call.
    flush();
    return out;
}

std::string truncated(std::string_view text, std::size_t length) {
    return std::string(Unicode::graphemePrefix(text, length));
}

// Results can vary with the ICU default locale of the process; pass a locale to the other overload
// where they must not.
std::vector<WordToken> wordTokens(std::string_view text) {
    return wordTokens(text, icu::Locale::getDefault().getName());
}

std::vector<WordToken> wordTokens(std::string_view text, const std::string& localeId) {
    const icu::UnicodeString unicode = detail::toUnicode(text);
    std::vector<WordToken> tokens;
    int index = 0;
    for (const auto& word : detail::wordRanges(unicode, localeId)) {
        // The word is cut from the UTF-16 copy because its offsets do not index the bytes of
        // `text`: after a precomposed accented letter and a space, the next word starts at unit 2
        // but at byte 3.
        tokens.push_back({detail::toUtf8(icu::UnicodeString(unicode, word.start, word.length())),
                          NSRange{static_cast<std::size_t>(word.start), static_cast<std::size_t>(word.length())},
                          index++});
    }
    return tokens;
}

// For example, "/a/b.tar.gz/" gives "b.tar", since one extension is removed, while ".profile" and
// "name." come back whole.
std::string fileNameWithoutExtension(std::string_view path) {
    // The last component: trailing slashes are ignored; "/" alone is its own component.
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    if (const auto slash = path.rfind('/'); slash != std::string_view::npos && path.size() > 1) {
        path.remove_prefix(slash + 1);
    }
    // The extension is what follows the last dot, unless that dot starts the name or ends it.
    if (const auto dot = path.rfind('.'); dot != std::string_view::npos && dot > 0 && dot + 1 < path.size()) {
        path = path.substr(0, dot);
    }
    return std::string(path);
}

std::string repeated(std::string_view text, int count) {
    std::string out;
    // Returning here also keeps a negative count from becoming a huge size in the reserve call
    // below.
    if (count < 1) return out;
    out.reserve(text.size() * static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) out += text;
    return out;
}

// Overwrites unit for unit, so the UTF-16 length never changes and the remaining ranges still
// point at the right places.
std::string maskingRanges(std::string_view text, std::span<const NSRange> ranges) {
    std::u16string units = Unicode::utf16(text);
    for (const auto& range : ranges) {
        // A range that runs past the end is skipped whole, not clipped: with 5 units, {3, 2} is
        // masked and {3, 3} is left alone. Subtracting avoids an overflow of location plus length,
        // and the first test keeps the subtraction from going below zero.
        if (range.location > units.size() || range.length > units.size() - range.location) continue;
        std::fill_n(units.begin() + static_cast<std::ptrdiff_t>(range.location), range.length, u'_');
    }
    return Unicode::utf8(units);
}

// Reduces text to ASCII letters, digits and single spaces, so "Café-Crème" becomes "cafe creme".
// Letters with no ASCII base after decomposition are dropped.
std::string normalizedForMatching(std::string_view text) {
    std::string folded = lowercased(text);
    // Must run before the filter below, which would drop the hyphen and join the two words.
    std::replace(folded.begin(), folded.end(), '-', ' ');
    // Diacritic folding: decompose, drop the nonspacing marks.
    std::string kept;
    detail::anyScalar(Unicode::nfd(folded), [&](UChar32 scalar) {
        const bool asciiLetterOrDigit =
            (scalar >= '0' && scalar <= '9') || (scalar >= 'a' && scalar <= 'z') || (scalar >= 'A' && scalar <= 'Z');
        if (asciiLetterOrDigit || scalar == ' ') kept.push_back(static_cast<char>(scalar));
        return false;
    });
    return collapsingWhitespace(kept);
}

// The result depends on nothing but the bytes and the constants, so changing a constant changes
// every hash. Empty text gives "5381"; "a" gives 5381 * 127 + 97 = 683484.
std::string stableHash(std::string_view text) {
    std::uint64_t hash = 5381;
    // The remainder keeps the product plus a byte below 2^63, so the sum never wraps. Reading
    // bytes as unsigned makes non-ASCII text hash alike whether or not char is signed.
    for (const unsigned char byte : text) { hash = (hash % (std::uint64_t{1} << 56)) * 127 + byte; }
    return std::to_string(hash);
}

}  // namespace StringExt

namespace NSRangeExt {

// Moves the location and keeps the length: {5, 3} by -2 gives {3, 3}, while by -6 it ends in a
// fatal error.
NSRange offset(NSRange range, std::int64_t n) { return NSRange{toSize(addChecked(range.location, n)), range.length}; }

NSRange extendingLength(NSRange range, std::int64_t n) {
    return NSRange{range.location, toSize(addChecked(range.length, n))};
}

// Bounds are inclusive, so a range contains itself and also an empty range at its end: {2, 3}
// contains {5, 0}.
bool containsRange(NSRange range, NSRange other) {
    return other.location >= range.location && other.upperBound() <= range.upperBound();
}

}  // namespace NSRangeExt

namespace ArrayExt {

// Joins ranges that touch or have exactly one space between them, in whatever order they arrive.
// In "ab cd", {3, 2} and {0, 2} merge to {0, 5}. A single wider gap, or an overlap of non-empty
// ranges, makes the whole result nullopt.
std::optional<NSRange> mergedRange(std::span<const NSRange> ranges, std::string_view text) {
    if (ranges.empty()) return std::nullopt;
    std::vector<NSRange> sorted(ranges.begin(), ranges.end());
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const NSRange& a, const NSRange& b) { return a.location < b.location; });
    const std::u16string units = Unicode::utf16(text);
    NSRange merged = sorted.front();
    for (std::size_t i = 1; i < sorted.size(); ++i) {
        const NSRange& next = sorted[i];
        const std::size_t end = merged.upperBound();
        const bool adjacent = next.location == end;
        // The bounds test on `end` has to precede the read of units[end], as ranges may reach past
        // the text.
        const bool acrossBlank =
            next.location == end + 1 && end < units.size() && units.size() >= next.location && units[end] == u' ';
        if (!adjacent && !acrossBlank) return std::nullopt;
        const std::size_t upper = std::max(merged.upperBound(), next.upperBound());
        merged = NSRange{std::min(merged.location, next.location), 0};
        merged.length = upper - merged.location;
    }
    return merged;
}

}  // namespace ArrayExt

}  // namespace VurizFoundation

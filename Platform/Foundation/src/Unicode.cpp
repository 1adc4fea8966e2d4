#include "Foundation/Unicode.h"

#include <unicode/brkiter.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>
#include <memory>

#include "Foundation/FatalError.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Foundation::Unicode {
namespace {

// Calls `visit(byteBegin, byteEnd, scalar)` for each scalar; ill-formed bytes yield U+FFFD.
template <typename Visit>
void forEachScalar(std::string_view text, Visit&& visit) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int64_t>(text.size());
    std::int64_t index = 0;
    while (index < length) {
        const std::int64_t begin = index;
        UChar32 scalar = 0;
        U8_NEXT_OR_FFFD(bytes, index, length, scalar);
        visit(static_cast<std::size_t>(begin), static_cast<std::size_t>(index), static_cast<char32_t>(scalar));
    }
}

std::size_t utf16Units(char32_t scalar) { return scalar > 0xFFFF ? 2 : 1; }

void appendUtf16(std::u16string& out, char32_t scalar) {
    if (scalar > 0xFFFF) {
        out.push_back(static_cast<char16_t>(U16_LEAD(scalar)));
        out.push_back(static_cast<char16_t>(U16_TRAIL(scalar)));
    } else {
        out.push_back(static_cast<char16_t>(scalar));
    }
}

// The UTF-16 form of a text together with the byte offset of every UTF-16 index (and of its end).
// Indexes in the middle of a surrogate pair map to the byte offset of the pair's scalar.
struct Utf16Mapping {
    std::u16string units;
    std::vector<std::size_t> byteOffsets;
};

Utf16Mapping mapToUtf16(std::string_view text) {
    Utf16Mapping mapping;
    mapping.units.reserve(text.size());
    mapping.byteOffsets.reserve(text.size() + 1);
    forEachScalar(text, [&](std::size_t begin, std::size_t, char32_t scalar) {
        for (std::size_t i = 0; i < utf16Units(scalar); ++i) mapping.byteOffsets.push_back(begin);
        appendUtf16(mapping.units, scalar);
    });
    mapping.byteOffsets.push_back(text.size());
    return mapping;
}

icu::UnicodeString toIcu(std::string_view text) {
    std::u16string units = utf16(text);
    return icu::UnicodeString(units.data(), static_cast<int32_t>(units.size()));
}

std::string fromIcu(const icu::UnicodeString& text) {
    return utf8(std::u16string_view(text.getBuffer(), static_cast<std::size_t>(text.length())));
}

// One character break iterator per thread: creating one costs far more than using it.
icu::BreakIterator& characterBreakIterator() {
    thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> created(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status) || !created) fatalError("ICU character break iterator is unavailable");
        return created;
    }();
    return *iterator;
}

const icu::Normalizer2& normalizer(bool composed) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* instance =
        composed ? icu::Normalizer2::getNFCInstance(status) : icu::Normalizer2::getNFDInstance(status);
    if (U_FAILURE(status) || instance == nullptr) fatalError("ICU normalizer data is unavailable");
    return *instance;
}

std::string normalize(std::string_view text, bool composed) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString result = normalizer(composed).normalize(toIcu(text), status);
    if (U_FAILURE(status)) return repairingUTF8(text);
    return fromIcu(result);
}

}  // namespace

bool isValidUTF8(std::string_view text) {
    // Checked by hand rather than with ICU's decoder: texts are mostly ASCII, skipped 16 bytes at a
    // time, and a multi-byte sequence needs only its lead's range of second bytes and continuation bytes
    // (the well-formed sequences of the UTF-8 table: no overlong forms, surrogates or scalars past U+10FFFF).
    const auto* p = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto* const end = p + text.size();
    const auto isContinuation = [](std::uint8_t byte) { return (byte & 0xC0) == 0x80; };
    while (p < end) {
#if defined(__SSE2__)
        for (; end - p >= 16; p += 16) {
            const int high = _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
            if (high != 0) {
                p += __builtin_ctz(static_cast<unsigned>(high));
                break;
            }
        }
        if (p == end) break;
#endif
        const std::uint8_t lead = *p;
        if (lead < 0x80) {
            ++p;
        } else if (lead < 0xC2) {
            return false;
        } else if (lead < 0xE0) {
            if (end - p < 2 || !isContinuation(p[1])) return false;
            p += 2;
        } else if (lead < 0xF0) {
            if (end - p < 3) return false;
            const std::uint8_t lowest = lead == 0xE0 ? 0xA0 : 0x80;
            const std::uint8_t highest = lead == 0xED ? 0x9F : 0xBF;
            if (p[1] < lowest || p[1] > highest || !isContinuation(p[2])) return false;
            p += 3;
        } else if (lead < 0xF5) {
            if (end - p < 4) return false;
            const std::uint8_t lowest = lead == 0xF0 ? 0x90 : 0x80;
            const std::uint8_t highest = lead == 0xF4 ? 0x8F : 0xBF;
            if (p[1] < lowest || p[1] > highest || !isContinuation(p[2]) || !isContinuation(p[3])) return false;
            p += 4;
        } else {
            return false;
        }
    }
    return true;
}

std::string repairingUTF8(std::string_view text) {
    if (isValidUTF8(text)) return std::string(text);
    std::string out;
    out.reserve(text.size() + 8);
    forEachScalar(text, [&](std::size_t, std::size_t, char32_t scalar) { out += utf8(scalar); });
    return out;
}

std::u16string utf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    forEachScalar(text, [&](std::size_t, std::size_t, char32_t scalar) { appendUtf16(out, scalar); });
    return out;
}

std::string utf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size() * 3);
    const auto length = static_cast<std::int64_t>(text.size());
    std::int64_t index = 0;
    while (index < length) {
        UChar32 scalar = 0;
        U16_NEXT(text.data(), index, length, scalar);
        if (U_IS_SURROGATE(scalar)) scalar = 0xFFFD;
        out += utf8(static_cast<char32_t>(scalar));
    }
    return out;
}

std::string utf8(char32_t scalar) {
    if (scalar > 0x10FFFF || U_IS_SURROGATE(scalar)) scalar = 0xFFFD;
    char buffer[4];
    std::int32_t length = 0;
    U8_APPEND_UNSAFE(buffer, length, scalar);
    return std::string(buffer, static_cast<std::size_t>(length));
}

std::vector<char32_t> scalars(std::string_view text) {
    std::vector<char32_t> out;
    out.reserve(text.size());
    forEachScalar(text, [&](std::size_t, std::size_t, char32_t scalar) { out.push_back(scalar); });
    return out;
}

std::size_t utf16Length(std::string_view text) {
    std::size_t length = 0;
    forEachScalar(text, [&](std::size_t, std::size_t, char32_t scalar) { length += utf16Units(scalar); });
    return length;
}

std::optional<std::size_t> utf8Offset(std::string_view text, std::size_t offset) {
    std::size_t units = 0;
    std::optional<std::size_t> found = offset == 0 ? std::optional<std::size_t>(0) : std::nullopt;
    forEachScalar(text, [&](std::size_t, std::size_t end, char32_t scalar) {
        units += utf16Units(scalar);
        if (units == offset) found = end;
    });
    return found;
}

std::optional<std::size_t> utf16Offset(std::string_view text, std::size_t offset) {
    if (offset > text.size()) return std::nullopt;
    std::size_t units = 0;
    std::optional<std::size_t> found = offset == 0 ? std::optional<std::size_t>(0) : std::nullopt;
    forEachScalar(text, [&](std::size_t, std::size_t end, char32_t scalar) {
        units += utf16Units(scalar);
        if (end == offset) found = units;
    });
    return found;
}

std::optional<ByteRange> byteRange(std::string_view text, NSRange range) {
    if (range.isNotFound() || range.length > NSNotFound - range.location) return std::nullopt;
    const auto begin = utf8Offset(text, range.location);
    const auto end = utf8Offset(text, range.upperBound());
    if (!begin || !end) return std::nullopt;
    return ByteRange{*begin, *end};
}

std::optional<NSRange> nsRange(std::string_view text, ByteRange range) {
    if (range.begin > range.end) return std::nullopt;
    const auto begin = utf16Offset(text, range.begin);
    const auto end = utf16Offset(text, range.end);
    if (!begin || !end) return std::nullopt;
    return NSRange{*begin, *end - *begin};
}

NSRange fullRange(std::string_view text) { return NSRange{0, utf16Length(text)}; }

std::optional<std::string_view> substring(std::string_view text, NSRange range) {
    const auto bytes = byteRange(text, range);
    if (!bytes) return std::nullopt;
    return text.substr(bytes->begin, bytes->size());
}

std::vector<std::size_t> graphemeBoundaries(std::string_view text) {
    std::vector<std::size_t> boundaries;
    if (text.empty()) return {0};
    const Utf16Mapping mapping = mapToUtf16(text);
    const icu::UnicodeString alias(false, mapping.units.data(), static_cast<int32_t>(mapping.units.size()));
    icu::BreakIterator& iterator = characterBreakIterator();
    iterator.setText(alias);
    for (int32_t index = iterator.first(); index != icu::BreakIterator::DONE; index = iterator.next()) {
        boundaries.push_back(mapping.byteOffsets[static_cast<std::size_t>(index)]);
    }
    // Detach the iterator from the local buffer before it goes away.
    iterator.setText(icu::UnicodeString());
    return boundaries;
}

std::size_t graphemeCount(std::string_view text) { return graphemeBoundaries(text).size() - 1; }

std::vector<std::string_view> graphemes(std::string_view text) {
    const auto boundaries = graphemeBoundaries(text);
    std::vector<std::string_view> out;
    out.reserve(boundaries.size() - 1);
    for (std::size_t i = 0; i + 1 < boundaries.size(); ++i) {
        out.push_back(text.substr(boundaries[i], boundaries[i + 1] - boundaries[i]));
    }
    return out;
}

std::optional<std::size_t> graphemeOffset(std::string_view text, std::size_t index) {
    const auto boundaries = graphemeBoundaries(text);
    if (index >= boundaries.size()) return std::nullopt;
    return boundaries[index];
}

std::string_view graphemeSlice(std::string_view text, std::size_t start, std::size_t count) {
    const auto boundaries = graphemeBoundaries(text);
    const std::size_t clusters = boundaries.size() - 1;
    if (start >= clusters) return text.substr(text.size());
    const std::size_t end = start + std::min(count, clusters - start);
    return text.substr(boundaries[start], boundaries[end] - boundaries[start]);
}

std::string_view graphemePrefix(std::string_view text, std::size_t count) { return graphemeSlice(text, 0, count); }

std::string nfc(std::string_view text) { return normalize(text, true); }
std::string nfd(std::string_view text) { return normalize(text, false); }

bool canonicallyEquivalent(std::string_view a, std::string_view b) {
    if (a == b) return true;
    return nfc(a) == nfc(b);
}

std::optional<ByteRange> findCanonicallyEquivalent(std::string_view text, std::string_view pattern, std::size_t from) {
    const std::string target = nfd(pattern);
    if (target.empty()) return std::nullopt;
    const auto boundaries = graphemeBoundaries(text);
    // Canonical reordering never crosses a character boundary (combining marks extend their
    // character), so the decomposed text is the concatenation of each character's decomposition.
    std::vector<std::optional<std::string>> decomposed(boundaries.size() - 1);
    for (std::size_t first = 0; first + 1 < boundaries.size(); ++first) {
        if (boundaries[first] < from) continue;
        std::size_t matched = 0;
        for (std::size_t last = first; last + 1 < boundaries.size(); ++last) {
            auto& piece = decomposed[last];
            if (!piece) piece = nfd(text.substr(boundaries[last], boundaries[last + 1] - boundaries[last]));
            if (target.compare(matched, piece->size(), *piece) != 0) break;
            matched += piece->size();
            if (matched == target.size()) return ByteRange{boundaries[first], boundaries[last + 1]};
        }
    }
    return std::nullopt;
}

GeneralCategory generalCategory(char32_t scalar) {
    switch (u_charType(static_cast<UChar32>(scalar))) {
        case U_UPPERCASE_LETTER:
            return GeneralCategory::uppercaseLetter;
        case U_LOWERCASE_LETTER:
            return GeneralCategory::lowercaseLetter;
        case U_TITLECASE_LETTER:
            return GeneralCategory::titlecaseLetter;
        case U_MODIFIER_LETTER:
            return GeneralCategory::modifierLetter;
        case U_OTHER_LETTER:
            return GeneralCategory::otherLetter;
        case U_NON_SPACING_MARK:
            return GeneralCategory::nonspacingMark;
        case U_COMBINING_SPACING_MARK:
            return GeneralCategory::spacingMark;
        case U_ENCLOSING_MARK:
            return GeneralCategory::enclosingMark;
        case U_DECIMAL_DIGIT_NUMBER:
            return GeneralCategory::decimalNumber;
        case U_LETTER_NUMBER:
            return GeneralCategory::letterNumber;
        case U_OTHER_NUMBER:
            return GeneralCategory::otherNumber;
        case U_CONNECTOR_PUNCTUATION:
            return GeneralCategory::connectorPunctuation;
        case U_DASH_PUNCTUATION:
            return GeneralCategory::dashPunctuation;
        case U_START_PUNCTUATION:
            return GeneralCategory::openPunctuation;
        case U_END_PUNCTUATION:
            return GeneralCategory::closePunctuation;
        case U_INITIAL_PUNCTUATION:
            return GeneralCategory::initialPunctuation;
        case U_FINAL_PUNCTUATION:
            return GeneralCategory::finalPunctuation;
        case U_OTHER_PUNCTUATION:
            return GeneralCategory::otherPunctuation;
        case U_MATH_SYMBOL:
            return GeneralCategory::mathSymbol;
        case U_CURRENCY_SYMBOL:
            return GeneralCategory::currencySymbol;
        case U_MODIFIER_SYMBOL:
            return GeneralCategory::modifierSymbol;
        case U_OTHER_SYMBOL:
            return GeneralCategory::otherSymbol;
        case U_SPACE_SEPARATOR:
            return GeneralCategory::spaceSeparator;
        case U_LINE_SEPARATOR:
            return GeneralCategory::lineSeparator;
        case U_PARAGRAPH_SEPARATOR:
            return GeneralCategory::paragraphSeparator;
        case U_CONTROL_CHAR:
            return GeneralCategory::control;
        case U_FORMAT_CHAR:
            return GeneralCategory::format;
        case U_SURROGATE:
            return GeneralCategory::surrogate;
        case U_PRIVATE_USE_CHAR:
            return GeneralCategory::privateUse;
        default:
            return GeneralCategory::unassigned;
    }
}

bool isLetter(GeneralCategory c) { return c >= GeneralCategory::uppercaseLetter && c <= GeneralCategory::otherLetter; }
bool isMark(GeneralCategory c) { return c >= GeneralCategory::nonspacingMark && c <= GeneralCategory::enclosingMark; }
bool isNumber(GeneralCategory c) { return c >= GeneralCategory::decimalNumber && c <= GeneralCategory::otherNumber; }
bool isPunctuation(GeneralCategory c) {
    return c >= GeneralCategory::connectorPunctuation && c <= GeneralCategory::otherPunctuation;
}
bool isSymbol(GeneralCategory c) { return c >= GeneralCategory::mathSymbol && c <= GeneralCategory::otherSymbol; }
bool isSeparator(GeneralCategory c) {
    return c >= GeneralCategory::spaceSeparator && c <= GeneralCategory::paragraphSeparator;
}

bool isWhiteSpace(char32_t scalar) { return u_hasBinaryProperty(static_cast<UChar32>(scalar), UCHAR_WHITE_SPACE); }
bool isEmoji(char32_t scalar) { return u_hasBinaryProperty(static_cast<UChar32>(scalar), UCHAR_EMOJI); }
bool isEmojiPresentation(char32_t scalar) {
    return u_hasBinaryProperty(static_cast<UChar32>(scalar), UCHAR_EMOJI_PRESENTATION);
}

std::optional<double> numericValue(char32_t scalar) {
    const double value = u_getNumericValue(static_cast<UChar32>(scalar));
    if (value == U_NO_NUMERIC_VALUE) return std::nullopt;
    return value;
}

}  // namespace Foundation::Unicode

#include "Foundation/Unicode.h"

#include <unicode/brkiter.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/unorm2.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

#include "Foundation/FatalError.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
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

// The check on processors without AVX2 (and the one the vector check is held against in tests).
bool isValidUTF8Scalar(std::string_view text) {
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

#if defined(__x86_64__)
// The UTF-8 check 32 bytes at a time with AVX2 and no branch per sequence (the "lookup" method of
// Keiser and Lemire, "Validating UTF-8 in less than one instruction per byte", 2021). Each byte is
// looked at as the second byte of a pair: three 16-entry tables, indexed by the high and low nibble
// of the byte before it and the high nibble of the byte itself, give the rules that pair breaks,
// one bit per rule; the three answers ANDed are the rules it breaks. Only one rule is about the
// third and fourth byte of a sequence: a continuation byte after a continuation byte is allowed
// exactly where a three- or four-byte lead stands two or three bytes before. Texts are mostly
// well-formed: errors are gathered over the whole text and tested once at the end.
namespace avx2 {

constexpr std::uint8_t tooShort = 1 << 0;          // a lead not followed by a continuation byte
constexpr std::uint8_t tooLong = 1 << 1;           // a continuation byte after an ASCII byte
constexpr std::uint8_t overlong3 = 1 << 2;         // E0 80..9F
constexpr std::uint8_t tooLarge = 1 << 3;          // F4 90..BF, F5..FF 90..BF: past U+10FFFF
constexpr std::uint8_t surrogate = 1 << 4;         // ED A0..BF
constexpr std::uint8_t overlong2 = 1 << 5;         // C0..C1 80..BF
constexpr std::uint8_t tooLarge1000 = 1 << 6;      // F5..FF 80..8F
constexpr std::uint8_t overlong4 = 1 << 6;         // F0 80..8F (never with F5..FF: one bit serves both)
constexpr std::uint8_t twoContinuations = 1 << 7;  // 80..BF 80..BF: fine only inside a longer sequence
// The rules a first byte's low nibble cannot tell: they hold whatever it is.
constexpr std::uint8_t carry = tooShort | tooLong | twoContinuations;

// By the high nibble of the first byte.
alignas(16) constexpr std::uint8_t firstHigh[16] = {
    tooLong,
    tooLong,
    tooLong,
    tooLong,
    tooLong,
    tooLong,
    tooLong,
    tooLong,  // 0_______: ASCII
    twoContinuations,
    twoContinuations,
    twoContinuations,
    twoContinuations,                                // 10______: continuation
    tooShort | overlong2,                            // 1100____
    tooShort,                                        // 1101____
    tooShort | overlong3 | surrogate,                // 1110____
    tooShort | tooLarge | tooLarge1000 | overlong4,  // 1111____
};
// By the low nibble of the first byte.
alignas(16) constexpr std::uint8_t firstLow[16] = {
    carry | overlong3 | overlong2 | overlong4,    // ____0000
    carry | overlong2,                            // ____0001
    carry,                                        // ____0010
    carry,                                        // ____0011
    carry | tooLarge,                             // ____0100
    carry | tooLarge | tooLarge1000,              // ____0101
    carry | tooLarge | tooLarge1000,              // ____0110
    carry | tooLarge | tooLarge1000,              // ____0111
    carry | tooLarge | tooLarge1000,              // ____1000
    carry | tooLarge | tooLarge1000,              // ____1001
    carry | tooLarge | tooLarge1000,              // ____1010
    carry | tooLarge | tooLarge1000,              // ____1011
    carry | tooLarge | tooLarge1000,              // ____1100
    carry | tooLarge | tooLarge1000 | surrogate,  // ____1101
    carry | tooLarge | tooLarge1000,              // ____1110
    carry | tooLarge | tooLarge1000,              // ____1111
};
// By the high nibble of the second byte.
alignas(16) constexpr std::uint8_t secondHigh[16] = {
    tooShort,
    tooShort,
    tooShort,
    tooShort,
    tooShort,
    tooShort,
    tooShort,
    tooShort,                                                                       // 0_______
    tooLong | overlong2 | twoContinuations | overlong3 | tooLarge1000 | overlong4,  // 1000____
    tooLong | overlong2 | twoContinuations | overlong3 | tooLarge,                  // 1001____
    tooLong | overlong2 | twoContinuations | surrogate | tooLarge,                  // 1010____
    tooLong | overlong2 | twoContinuations | surrogate | tooLarge,                  // 1011____
    tooShort,
    tooShort,
    tooShort,
    tooShort,  // 11______
};
// Bytes above these at the end of a block start a sequence the next block must finish.
alignas(32) constexpr std::uint8_t lastComplete[32] = {
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,     0xFF,     0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xF0 - 1, 0xE0 - 1, 0xC0 - 1,
};

struct Checker {
    __m256i firstHighTable, firstLowTable, secondHighTable, lowNibble, lastCompleteBytes;
    __m256i previous = _mm256_setzero_si256();    // the block before, for pairs across blocks
    __m256i incomplete = _mm256_setzero_si256();  // its unfinished sequence at the end, if any
    __m256i error = _mm256_setzero_si256();

    [[gnu::target("avx2")]] Checker()
        : firstHighTable(table(firstHigh)),
          firstLowTable(table(firstLow)),
          secondHighTable(table(secondHigh)),
          lowNibble(_mm256_set1_epi8(0x0F)),
          lastCompleteBytes(_mm256_load_si256(reinterpret_cast<const __m256i*>(lastComplete))) {}

    [[gnu::target("avx2")]] static __m256i table(const std::uint8_t (&entries)[16]) {
        return _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(entries)));
    }

    // The block `input` shifted by `N` bytes, the last bytes of the block before moving in.
    template <int N>
    [[gnu::target("avx2")]] __m256i before(__m256i input) const {
        return _mm256_alignr_epi8(input, _mm256_permute2x128_si256(previous, input, 0x21), 16 - N);
    }

    [[gnu::target("avx2")]] __m256i highNibble(__m256i bytes) const {
        return _mm256_and_si256(_mm256_srli_epi16(bytes, 4), lowNibble);
    }

    [[gnu::target("avx2")]] void check(__m256i input) {
        if (_mm256_movemask_epi8(input) == 0) {
            // All ASCII: only a sequence left open by the block before can be wrong.
            error = _mm256_or_si256(error, incomplete);
        } else {
            const __m256i first = before<1>(input);
            const __m256i broken = _mm256_and_si256(
                _mm256_and_si256(_mm256_shuffle_epi8(firstHighTable, highNibble(first)),
                                 _mm256_shuffle_epi8(firstLowTable, _mm256_and_si256(first, lowNibble))),
                _mm256_shuffle_epi8(secondHighTable, highNibble(input)));
            // Bytes that must continue a sequence: a three-byte lead (E0..FF) two bytes before, or a
            // four-byte one (F0..FF) three before; the subtractions leave the high bit only there.
            const __m256i thirdOrFourth = _mm256_or_si256(_mm256_subs_epu8(before<2>(input), _mm256_set1_epi8(0x60)),
                                                          _mm256_subs_epu8(before<3>(input), _mm256_set1_epi8(0x70)));
            const __m256i mustContinue = _mm256_and_si256(thirdOrFourth, _mm256_set1_epi8(static_cast<char>(0x80)));
            // There, and only there, two continuation bytes in a row are right.
            error = _mm256_or_si256(error, _mm256_xor_si256(mustContinue, broken));
            incomplete = _mm256_subs_epu8(input, lastCompleteBytes);
        }
        previous = input;
    }
};

[[gnu::target("avx2")]] bool isValidUTF8Avx2(std::string_view text) {
    const char* p = text.data();
    const char* const end = p + text.size();
    Checker checker;
    for (; end - p >= 32; p += 32) checker.check(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)));
    // The rest, padded with NULs: a sequence the text leaves unfinished meets an ASCII byte and
    // breaks a rule like any other (with no rest, the padding block closes the last one).
    alignas(32) char last[32] = {};
    if (p != end) std::memcpy(last, p, static_cast<std::size_t>(end - p));
    checker.check(_mm256_load_si256(reinterpret_cast<const __m256i*>(last)));
    return _mm256_testz_si256(checker.error, checker.error) != 0;
}

}  // namespace avx2
#endif

bool (*chosenUTF8Validator())(std::string_view) {
#if defined(__x86_64__)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2")) return avx2::isValidUTF8Avx2;
#endif
    return isValidUTF8Scalar;
}

}  // namespace

bool isValidUTF8(std::string_view text) {
    static bool (*const validate)(std::string_view) = chosenUTF8Validator();
    return validate(text);
}

std::vector<detail::UTF8Validator> detail::utf8Validators() {
    std::vector<UTF8Validator> validators = {{"scalar", isValidUTF8Scalar}};
#if defined(__x86_64__)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2")) validators.push_back({"avx2", avx2::isValidUTF8Avx2});
#endif
    return validators;
}

bool detail::icuDecodesUTF8(std::string_view text) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int64_t>(text.size());
    std::int64_t index = 0;
    while (index < length) {
        UChar32 scalar = 0;
        U8_NEXT(bytes, index, length, scalar);
        if (scalar < 0) return false;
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

namespace {

bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

std::vector<std::size_t> graphemeBoundaries(std::string_view text) {
    std::vector<std::size_t> boundaries;
    if (text.empty()) return {0};
    // In text of ASCII alone every character is a cluster of its own, but a carriage return and the
    // line feed after it, which make one: no break iterator (nor its UTF-16 copy) is needed.
    if (isAscii(text)) {
        boundaries.reserve(text.size() + 1);
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (i > 0 && text[i - 1] == '\r' && text[i] == '\n') continue;
            boundaries.push_back(i);
        }
        boundaries.push_back(text.size());
        return boundaries;
    }
    const Utf16Mapping mapping = mapToUtf16(text);
    boundaries.reserve(mapping.units.size() + 1);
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

std::size_t graphemeCount(std::string_view text) {
    if (isAscii(text)) {
        std::size_t pairs = 0;
        for (std::size_t i = 1; i < text.size(); ++i) pairs += text[i - 1] == '\r' && text[i] == '\n';
        return text.size() - pairs;
    }
    return graphemeBoundaries(text).size() - 1;
}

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

bool isNeverInNFC(char32_t scalar) {
    return u_getIntPropertyValue(static_cast<UChar32>(scalar), UCHAR_NFC_QUICK_CHECK) == UNORM_NO;
}

std::optional<double> numericValue(char32_t scalar) {
    const double value = u_getNumericValue(static_cast<UChar32>(scalar));
    if (value == U_NO_NUMERIC_VALUE) return std::nullopt;
    return value;
}

}  // namespace Foundation::Unicode

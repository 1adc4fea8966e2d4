/*
 * Checks text spans whose offsets count user-perceived characters, and how they are read from and
 * written to JSON. The helper covered() turns a span into the text it selects, so the tables can
 * compare strings instead of positions. One table runs the same offsets through the UTF-16 range
 * of styled text to show where the two ways of counting part. The rest covers plain offset
 * arithmetic without a text, and styles that are not recognized.
 */
#include "SharedModels/TextSpan.hpp"

#include <gtest/gtest.h>

#include <limits>

#include "Foundation/JSONDecoder.h"
#include "Foundation/JSONEncoder.h"
#include "SharedModels/StyledTextModel.hpp"
#include "support/JSONTesting.hpp"

using Foundation::JSONDecoder;
using Kind = Foundation::DecodingError::Kind;
using SharedModels::HalfOpenRange;
using SharedModels::TextSpan;

namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

// Returns the characters a span covers, or none.
std::optional<std::string> covered(const TextSpan& span, std::string_view text) {
    const auto range = span.characterRange(text);
    // No range stays distinct from an empty one: a refused span gives no string, an accepted span
    // of no characters gives "".
    if (!range) return std::nullopt;
    // The range is in bytes of the UTF-8 text, not in characters. For an emoji followed by "xy", a
    // span of two characters covers 4 + 1 = 5 bytes.
    return std::string(text.substr(range->begin, range->size()));
}

}  // namespace

// Unlike the UTF-16 range of styled text, an overrun is refused and not cut: {2, 3} in "abcd"
// would end at 5. An empty range at the end is accepted, so {4, 0} gives "", but {5, 0} is
// refused. A negative length counts as zero, and a sum past int64 gives none.
TEST(TextSpan, CharacterRangeCountsGraphemesAndRefusesOverruns) {
    struct Case {
        const char* name;
        const char* text;
        std::int64_t start;
        std::int64_t length;
        std::optional<std::string> expected;
    };
    // "abcd": 4 characters. "e\u0301" is one character; so is a flag and a family emoji.
    const Case cases[] = {
        {"empty_range_at_end", "abcd", 4, 0, ""},
        {"overrun_refused", "abcd", 2, 3, std::nullopt},
        {"negative_length_is_empty", "abcd", 1, -3, ""},
        {"negative_start", "abcd", -1, 2, std::nullopt},
        {"start_past_end", "abcd", 5, 0, std::nullopt},
        {"combining_mark_is_one", "ne\u0301e", 1, 1, "e\u0301"},
        {"flag_is_one", "a\U0001F1F0\U0001F1F7b", 1, 2, "\U0001F1F0\U0001F1F7b"},
        {"family_is_one", "\U0001F468\u200D\U0001F469\u200D\U0001F467!", 1, 1, "!"},
        {"emoji_then_text", "\U0001F600xy", 0, 2, "\U0001F600x"},
        {"sum_past_int64", "abcd", 1, kMax, std::nullopt},
        {"empty_text", "", 0, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(covered(TextSpan{c.start, c.length, TextSpan::Style::underline}, c.text), c.expected);
    }
}

TEST(TextSpan, Utf16AndCharacterCountsDisagreeOnTheSameText) {
    // The same offsets mean different stretches: a styled-text range counts UTF-16 units, a text
    // span counts characters.
    struct Case {
        const char* name;
        const char* text;
        std::int64_t start;
        std::int64_t length;
        std::optional<HalfOpenRange> utf16;     // StyledTextModel.TextRange
        std::optional<std::string> characters;  // TextSpan
    };
    // A UTF-16 range may begin or end inside a character. In the first row, unit 1 is the second
    // half of the emoji, so {1, 3} takes that half and "a", while characters 1 and 2 are "a" and
    // "b". In the flag row, two units are the first of the flag's two code points.
    const Case cases[] = {
        {"emoji_two_units_one_character", "\U0001F600ab", 1, 2, HalfOpenRange{1, 3}, "ab"},
        {"flag_four_units_one_character", "\U0001F1EF\U0001F1F5x", 0, 2, HalfOpenRange{0, 2}, "\U0001F1EF\U0001F1F5x"},
        {"combining_two_units_one_character", "e\u0301z", 1, 1, HalfOpenRange{1, 2}, "z"},
        {"plain_ascii_agrees", "abc", 1, 1, HalfOpenRange{1, 2}, "b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ((SharedModels::StyledTextModel::TextRange{c.start, c.length}.utf16Range(c.text)), c.utf16);
        EXPECT_EQ(covered(TextSpan{c.start, c.length, TextSpan::Style::highlight}, c.text), c.characters);
    }
}

// No text is involved, so the bounds are not checked against one and a negative start is kept:
// {-4, 2} gives -4 to -2. A negative length gives an empty range at the start. 2 + kMax overflows
// and gives none, while 0 + kMax still fits.
TEST(TextSpan, OffsetRange) {
    EXPECT_EQ((TextSpan{3, -2, TextSpan::Style::underline}.offsetRange()), (HalfOpenRange{3, 3}));
    EXPECT_EQ((TextSpan{-4, 2, TextSpan::Style::underline}.offsetRange()), (HalfOpenRange{-4, -2}));
    EXPECT_EQ((TextSpan{2, kMax, TextSpan::Style::underline}.offsetRange()), std::nullopt);
    EXPECT_EQ((TextSpan{0, kMax, TextSpan::Style::underline}.offsetRange()), (HalfOpenRange{0, kMax}));
}

TEST(TextSpan, DecodesUnknownStylesLenientlyAndWritesThemAsUnknown) {
    const auto span = JSONDecoder().decode<TextSpan>(R"({"start": 1, "length": 2, "type": "wavy"})");
    EXPECT_EQ(span, (TextSpan{1, 2, TextSpan::Style::unknown}));
    // The original "wavy" is not kept, so decoding and encoding again does not restore an
    // unrecognized style.
    EXPECT_EQ(Foundation::JSONEncoder().encodeToString(span), R"({"start":1,"length":2,"type":"unknown"})");
    EXPECT_EQ(JSONDecoder().decode<TextSpan>(R"({"start": 0, "length": 1, "type": "strikethrough"})").style,
              TextSpan::Style::strikethrough);
    // The raw-value lookup itself stays strict; the fallback to unknown applies when a span is
    // decoded.
    EXPECT_FALSE(Foundation::fromRawValue<TextSpan::Style>("wavy"));
    EXPECT_EQ(Foundation::allRawValueEntries<TextSpan::Style>().size(), 4u);

    using SharedModels::testing::expectDecodingFailure;
    // Leniency covers unrecognized strings, not a missing type or one that is not a string.
    expectDecodingFailure<TextSpan>(R"({"start": 0, "length": 1, "style": "underline"})", {Kind::keyNotFound, "type"});
    expectDecodingFailure<TextSpan>(R"({"start": 0, "length": 1, "type": 1})", {Kind::typeMismatch, "type"});
    expectDecodingFailure<TextSpan>(R"({"start": "0", "length": 1, "type": "underline"})",
                                    {Kind::typeMismatch, "start"});
    // A fraction is a number, so it is reported as corrupted data and not as a type mismatch like
    // the string above.
    expectDecodingFailure<TextSpan>(R"({"start": 0.5, "length": 1, "type": "underline"})",
                                    {Kind::dataCorrupted, "start"});
}

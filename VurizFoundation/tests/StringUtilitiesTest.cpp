/*
 * Pins down string, range and range-list helpers, mostly through tables of input and expected
 * output. Two units of length are in play: truncation counts characters as a reader sees them,
 * whereas `NSRange` offsets count UTF-16 units, so an emoji outside the basic plane takes two. The
 * rows with emoji and combining marks are there to keep the two apart.
 */
#include "VurizFoundation/StringUtilities.h"

#include <gtest/gtest.h>

using Foundation::NSRange;
using VurizFoundation::WordToken;
namespace StringExt = VurizFoundation::StringExt;
namespace NSRangeExt = VurizFoundation::NSRangeExt;
namespace ArrayExt = VurizFoundation::ArrayExt;

// The expected values follow h = h * 127 + byte, starting at 5381. For "a" that is 5381 * 127 + 97
// = 683484, and for an empty text the start value itself. "é" is hashed as its two UTF-8 bytes, so
// it takes two steps.
TEST(StringExt, StableHash) {
    struct Case {
        const char* name;
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"Abc", "abc", "11023925981"},
        {"Empty", "", "5381"},
        {"OneByte", "a", "683484"},
        {"NonAsciiByUtf8Bytes", "\u00E9", "86815083"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StringExt::stableHash(c.text), c.expected);
    }
    // Long texts wrap through the modulo without overflow and stay deterministic.
    const std::string longText(10000, 'z');
    EXPECT_EQ(StringExt::stableHash(longText), StringExt::stableHash(longText));
}

TEST(StringExt, NormalizedForMatching) {
    struct Case {
        const char* name;
        const char* text;
        const char* expected;
    };
    // Accents are dropped and letters lowercased, and each run of other characters becomes one
    // space, trimmed at the ends. Composed and decomposed accents must give the same result.
    const Case cases[] = {
        {"CremeBrulee", "Cr\u00E8me-Br\u00FBl\u00E9e!!", "creme brulee"},
        {"DecomposedInput", "Cre\u0300me", "creme"},
        {"CollapsesAndTrims", "  Hello   -  World  ", "hello world"},
        {"DropsOtherScripts", "\u65E5\u672C abc", "abc"},
        {"Empty", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StringExt::normalizedForMatching(c.text), c.expected);
    }
}

TEST(StringExt, TrimsAndCollapses) {
    EXPECT_EQ(StringExt::trimmedNonEmpty(" \n\t \r\n "), std::nullopt);
    // No-break and ideographic spaces are trimmed like ASCII ones, while the space between the
    // words stays.
    EXPECT_EQ(StringExt::trimmedNonEmpty("\u00A0 a b \u3000\n"), "a b");
    EXPECT_EQ(StringExt::trimmedNonEmpty(std::optional<std::string>()), std::nullopt);
    EXPECT_EQ(StringExt::trimmedNonEmpty(std::optional<std::string>(" x ")), "x");

    EXPECT_EQ(StringExt::collapsingWhitespace("  a \t\t b\u00A0c  "), "a b c");
    // A newline is not collapsed with the blanks after it: the two spaces become one and the line
    // break survives.
    EXPECT_EQ(StringExt::collapsingWhitespace("a\n  b"), "a\n b");
    EXPECT_EQ(StringExt::collapsingWhitespace(" \t "), "");

    // Only a backslash followed by n is replaced, even when another backslash precedes it, so that
    // first backslash remains. The backslash and t stay as they are.
    EXPECT_EQ(StringExt::unescapingNewlines("a\\nb\\\\nc\\t"), "a\nb\\\nc\\t");
}

TEST(StringExt, TruncatesByCharacters) {
    struct Case {
        const char* name;
        const char* text;
        std::size_t length;
        const char* expected;
    };
    // The family emoji is three emoji joined by zero-width joiners but counts as one character, so
    // a length of 2 keeps it whole and adds "a". Cutting by code point would split it.
    const Case cases[] = {
        {"Longer", "abcdef", 3, "abc"},
        {"EqualLength", "abc", 3, "abc"},
        {"EmojiIsOneCharacter", "\U0001F468\u200D\U0001F469\u200D\U0001F467abc", 2,
         "\U0001F468\u200D\U0001F469\u200D\U0001F467a"},
        {"CombiningMark", "e\u0301x", 1, "e\u0301"},
        {"Zero", "abc", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StringExt::truncated(c.text, c.length), c.expected);
    }
}

TEST(StringExt, SmallConveniences) {
    EXPECT_TRUE(StringExt::containsIgnoringCase("Hello World", "WORLD"));
    EXPECT_TRUE(StringExt::containsIgnoringCase("\u00C9COLE", "\u00E9cole"));
    EXPECT_TRUE(StringExt::containsIgnoringCase("E\u0301cole", "\u00E9cole"));
    EXPECT_FALSE(StringExt::containsIgnoringCase("Hello", "help"));

    // Only the last extension goes, a trailing slash is ignored, and a leading dot does not start
    // an extension.
    EXPECT_EQ(StringExt::fileNameWithoutExtension("/x/y/Report.ext"), "Report");
    EXPECT_EQ(StringExt::fileNameWithoutExtension("Report"), "Report");
    EXPECT_EQ(StringExt::fileNameWithoutExtension("a/b.tar.gz"), "b.tar");
    EXPECT_EQ(StringExt::fileNameWithoutExtension("/a/b/"), "b");
    EXPECT_EQ(StringExt::fileNameWithoutExtension(".hidden"), ".hidden");
    EXPECT_EQ(StringExt::fileNameWithoutExtension("/"), "/");

    EXPECT_EQ(StringExt::repeated("ab", 3), "ababab");
    EXPECT_EQ(StringExt::repeated("ab", 0), "");
    EXPECT_EQ(StringExt::repeated("ab", -2), "");

    // The text is four UTF-16 units long, and each masked unit becomes one underscore, two for the
    // emoji. The range {3, 2} is cut at the end of the text and {10, 1} lies wholly outside, so
    // neither causes a failure.
    const NSRange masks[] = {{0, 2}, {3, 1}, {3, 2}, {10, 1}};
    EXPECT_EQ(StringExt::maskingRanges("\U0001F600ab", masks), "__a_");
}

TEST(StringExt, WordTokens) {
    const auto tokens = StringExt::wordTokens("Hi, \U0001F600 you two!", "en_US");
    // Punctuation and the emoji yield no token and do not advance the index, yet they count in the
    // offsets: the emoji fills units 4 and 5, so "you" starts at 7.
    const std::vector<WordToken> expected{{"Hi", {0, 2}, 0}, {"you", {7, 3}, 1}, {"two", {11, 3}, 2}};
    EXPECT_EQ(tokens, expected);
    EXPECT_TRUE(StringExt::wordTokens("", "en_US").empty());
}

TEST(NSRangeExt, Arithmetic) {
    EXPECT_EQ(NSRangeExt::offset({5, 3}, -2), (NSRange{3, 3}));
    EXPECT_EQ(NSRangeExt::extendingLength({5, 3}, 4), (NSRange{5, 7}));
    EXPECT_TRUE(NSRangeExt::containsRange({2, 5}, {2, 5}));
    EXPECT_TRUE(NSRangeExt::containsRange({2, 5}, {3, 1}));
    EXPECT_FALSE(NSRangeExt::containsRange({2, 5}, {1, 2}));
    // The range {6, 2} starts inside but ends at 8, past the outer end of 7.
    EXPECT_FALSE(NSRangeExt::containsRange({2, 5}, {6, 2}));
}

TEST(NSRangeExtDeathTest, OffsetBelowZeroStops) {
    EXPECT_DEATH(NSRangeExt::offset({1, 1}, -2), "NSRange arithmetic left the integer range");
}

// Ranges merge only if, once sorted, each one touches the next or is separated from it by exactly
// one blank in the text. For {0, 5} and {6, 5}, unit 5 is the space, so the result is {0, 11}. Any
// overlap, a wider gap or a gap beyond the text gives no result, and so does an empty list.
TEST(ArrayExt, MergedRange) {
    struct Case {
        std::string name;
        std::vector<NSRange> ranges;
        std::string text;
        std::optional<NSRange> expected;
    };
    const Case cases[] = {
        {"AcrossOneBlank", {{0, 5}, {6, 5}}, "hello world", NSRange{0, 11}},
        {"UnsortedInput", {{6, 5}, {0, 5}}, "hello world", NSRange{0, 11}},
        {"TwoBlanks", {{0, 5}, {7, 5}}, "hello  world", std::nullopt},
        {"Touching", {{0, 2}, {2, 3}}, "abcde", NSRange{0, 5}},
        {"GapIsNotBlank", {{0, 2}, {3, 2}}, "ab-de", std::nullopt},
        {"Overlapping", {{0, 3}, {2, 3}}, "abcde", std::nullopt},
        {"Nested", {{0, 5}, {1, 2}}, "abcde", std::nullopt},
        {"Single", {{3, 4}}, "whatever text", NSRange{3, 4}},
        {"Empty", {}, "text", std::nullopt},
        {"BlankPastTheText", {{0, 2}, {3, 1}}, "ab", std::nullopt},
        {"SurrogatePairCountsTwo", {{0, 2}, {3, 2}}, "\U0001F600 ab", NSRange{0, 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ArrayExt::mergedRange(c.ranges, c.text), c.expected);
    }
}

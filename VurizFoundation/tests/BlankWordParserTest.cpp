/*
 * Checks the parser that turns bracketed text into plain text plus the ranges of its blanks and of
 * the words inside them. A table of named cases feeds one parameterized test, and two further
 * tests cover very long input. Ranges are a location and a length in UTF-16 units of the output
 * text, after the brackets are removed.
 */
#include "VurizFoundation/BlankWordParser.h"

#include <string>

#include <gtest/gtest.h>

using Foundation::NSRange;
using VurizFoundation::BlankRange;
using VurizFoundation::BlankWordParseResult;
namespace BlankWordParser = VurizFoundation::BlankWordParser;

namespace {

struct ParseCase {
    std::string name;
    std::string input;
    BlankWordParseResult expected;
};

class BlankWordParserTest : public testing::TestWithParam<ParseCase> {};

TEST_P(BlankWordParserTest, Parses) {
    const auto& c = GetParam();
    const auto result = BlankWordParser::parse(c.input);
    EXPECT_EQ(result.text, c.expected.text);
    EXPECT_EQ(result.blankRanges, c.expected.blankRanges);
    EXPECT_EQ(result.wordRanges, c.expected.wordRanges);
}

// Expected values are the text, the words with the index of their blank, and then the blanks. In
// "[one] and [two]" the word "two" starts at 11; three brackets before it are removed, so its
// range starts at 8. A surrogate pair counts as two units.
const ParseCase kCases[] = {
    {"NoBrackets", "plain text", {"plain text", {}, {}}},
    {"OneBlankTwoWords", "I [would like] a coffee", {"I would like a coffee", {{{2, 5}, 0}, {{8, 4}, 0}}, {{2, 10}}}},
    {"EmptyBlank", "a [] b", {"a  b", {}, {{2, 0}}}},
    {"SecondBlankShiftsByTwo", "[one] and [two]", {"one and two", {{{0, 3}, 0}, {{8, 3}, 1}}, {{0, 3}, {8, 3}}}},
    {"ThreeBlanksShiftByTwoEach",
     "[a] [b] [c]",
     {"a b c", {{{0, 1}, 0}, {{2, 1}, 1}, {{4, 1}, 2}}, {{0, 1}, {2, 1}, {4, 1}}}},
    {"JoinerGluedChinese",
     "\u6211[\u5B66\u2060\u6821\u2060\u751F]\u597D",
     {"\u6211\u5B66\u2060\u6821\u2060\u751F\u597D", {{{1, 5}, 0}}, {{1, 5}}}},
    {"TouchingWordsWithoutJoinerStayApart", "[abc\u3042]", {"abc\u3042", {{{0, 3}, 0}, {{3, 1}, 0}}, {{0, 4}}}},
    {"TouchingWordsWithJoinerMerge", "[abc\u2060\u3042]", {"abc\u2060\u3042", {{{0, 5}, 0}}, {{0, 5}}}},
    {"NestedOpeningBracket", "a [b [c] d] e", {"a b [c d] e", {{{2, 1}, 0}, {{5, 1}, 0}}, {{2, 4}}}},
    {"UnclosedBracket", "a [b c", {"a [b c", {}, {}}},
    {"SurrogatePairBeforeBlank", "\U0001F600 [ab]", {"\U0001F600 ab", {{{3, 2}, 0}}, {{3, 2}}}},
    {"PunctuationIsNoWord", "[hi, you!]", {"hi, you!", {{{0, 2}, 0}, {{4, 3}, 0}}, {{0, 8}}}},
    {"JoinersAroundSpaceDoNotMerge", "[a\u2060 b]", {"a\u2060 b", {{{0, 1}, 0}, {{3, 1}, 0}}, {{0, 4}}}},
};

// GoogleTest builds test names from these strings, so they must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, BlankWordParserTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<ParseCase>& info) { return info.param.name; });

TEST(BlankWordParser, PathologicalInputComesBackUnchanged) {
    // No bracket is ever closed, so the text must come back as it was, with no ranges.
    const std::string openings(100000, '[');
    const auto result = BlankWordParser::parse(openings);
    EXPECT_EQ(result.text, openings);
    EXPECT_TRUE(result.blankRanges.empty());
    EXPECT_TRUE(result.wordRanges.empty());
}

TEST(BlankWordParser, LongTextWithManyBlanksParsesFully) {
    std::string input;
    for (int i = 0; i < 20000; ++i) input += "x [ab] ";
    const auto result = BlankWordParser::parse(input);
    ASSERT_EQ(result.blankRanges.size(), 20000u);
    // Each "x [ab] " shrinks to five units with "ab" at offset 2, so the last blank starts at
    // 19999 * 5 + 2 = 99997.
    EXPECT_EQ(result.blankRanges.back(), (NSRange{19999 * 5 + 2, 2}));
    EXPECT_EQ(result.wordRanges.back().groupIndex, 19999);
}

}  // namespace

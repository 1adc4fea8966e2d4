/*
 * Covers two kinds of bold markup: words between asterisks, returned as plain text with a list of
 * ranges, and text between b tags, returned as an attributed string. In both, the markers are
 * removed and the ranges refer to the remaining text in UTF-16 units. Markers without a partner
 * stay in the text.
 */
#include "VurizFoundation/TextMarkup.h"

#include "UIKit/UIFont.h"

#include <gtest/gtest.h>

using Foundation::NSRange;
using VurizFoundation::StringParser::BoldWordsData;
namespace StringParser = VurizFoundation::StringParser;

namespace {

struct BoldCase {
    std::string name;
    std::string input;
    BoldWordsData expected;
};

class ParseBoldWordsTest : public testing::TestWithParam<BoldCase> {};

TEST_P(ParseBoldWordsTest, Parses) {
    const auto& c = GetParam();
    const auto result = StringParser::parseBoldWords(c.input);
    // Stops here on an empty optional, since the checks below dereference it.
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->string, c.expected.string);
    EXPECT_EQ(result->boldRanges, c.expected.boldRanges);
}

// Each bold word gets its own range, without punctuation. In the row with two spans, "cd" sits at
// offset 10 in the input and three asterisks before it are removed, so its range starts at 7.
// Asterisks pair from left to right, which leaves the third of three in place.
const BoldCase kBoldCases[] = {
    {"OneSpanTwoWords", "Say *hello world* now", {"Say hello world now", {{4, 5}, {10, 5}}}},
    {"NoAsterisks", "plain text", {"plain text", {}}},
    {"LoneAsterisk", "a * b", {"a * b", {}}},
    {"Empty", "", {"", {}}},
    {"SecondSpanAfterBothRemovals", "*ab* and *cd ef*", {"ab and cd ef", {{0, 2}, {7, 2}, {10, 2}}}},
    {"EmptySpanRemovesAsterisks", "a ** b", {"a  b", {}}},
    {"PunctuationIsNoWord", "*Hi, you!* ok", {"Hi, you! ok", {{0, 2}, {4, 3}}}},
    {"SurrogatePairBeforeSpan", "\U0001F600 *go*", {"\U0001F600 go", {{3, 2}}}},
    {"ThreeAsterisksLeaveTheLast", "*a*b*", {"ab*", {{0, 1}}}},
};

// The case name becomes part of the test name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ParseBoldWordsTest, testing::ValuesIn(kBoldCases),
                         [](const testing::TestParamInfo<BoldCase>& info) { return info.param.name; });

TEST(ParseBoldWords, NoInputGivesNoResult) { EXPECT_EQ(StringParser::parseBoldWords(std::nullopt), std::nullopt); }

// One asterisk that never closes, followed by 100,000 letters: the parser must still return, with
// the asterisk kept and no ranges.
TEST(ParseBoldWords, PathologicalInputComesBackUnchanged) {
    const std::string input = "*" + std::string(100000, 'a');
    const auto result = StringParser::parseBoldWords(input);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->string, input);
    EXPECT_TRUE(result->boldRanges.empty());
}

}  // namespace

namespace {

const std::string kFont(Foundation::NSAttributedStringKey::font);

// Returns the runs of `text` as (range, has the bold font) pairs.
std::vector<std::pair<NSRange, bool>> fontRuns(const Foundation::NSAttributedString& text, const UIKit::UIFont& bold) {
    std::vector<std::pair<NSRange, bool>> runs;
    for (const auto& run : text.runs()) {
        const auto it = run.attributes.find(kFont);
        const bool isBold = it != run.attributes.end() && std::any_cast<UIKit::UIFont>(it->second) == bold;
        // A run may have no font or the expected bold one. Any other font fails here instead of
        // passing silently as not bold.
        EXPECT_TRUE(it == run.attributes.end() || isBold);
        runs.emplace_back(run.range, isBold);
    }
    return runs;
}

}  // namespace

TEST(BoldTaggedAttributedString, SetsTaggedSpansInTheBoldFont) {
    const auto bold = UIKit::UIFont::boldSystemFont(17);
    struct Case {
        const char* name;
        const char* text;
        const char* expected;
        std::vector<std::pair<NSRange, bool>> runs;
    };
    // The runs cover the whole result without gaps, so the plain stretches are checked too. An
    // opening tag pairs with the nearest closing one: the "Lazy" row gives two bold runs, where a
    // greedy match would make a single run with tags inside.
    const Case cases[] = {
        {"TwoSpans",
         "a <b>bold</b> and <b>more</b>!",
         "a bold and more!",
         {{{0, 2}, false}, {{2, 4}, true}, {{6, 5}, false}, {{11, 4}, true}, {{15, 1}, false}}},
        {"EmojiBeforeTags", "\U0001F600 <b>hi</b>", "\U0001F600 hi", {{{0, 3}, false}, {{3, 2}, true}}},
        {"UnclosedTagStays", "<b>open", "<b>open", {{{0, 7}, false}}},
        {"NoCrossingLineBreak", "<b>a\nb</b>", "<b>a\nb</b>", {{{0, 10}, false}}},
        {"Lazy", "<b>a</b>-<b>b</b>", "a-b", {{{0, 1}, true}, {{1, 1}, false}, {{2, 1}, true}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = VurizFoundation::StringExt::boldTaggedAttributedString(c.text, bold);
        EXPECT_EQ(result.string(), c.expected);
        EXPECT_EQ(fontRuns(result, bold), c.runs);
    }
}

TEST(BoldTaggedAttributedString, AddsAnAttributeToTheWholeString) {
    Foundation::NSMutableAttributedString text("\U0001F600ab");
    VurizFoundation::NSMutableAttributedStringExt::addAttributeToWholeString(text, "tag", 5);
    // The next line indexes the first run, so the count has to be confirmed first.
    ASSERT_EQ(text.runs().size(), 1u);
    EXPECT_EQ(text.runs()[0].range, (NSRange{0, 4}));
    // Index 3 is the last unit, as the emoji takes two and the letters one each, so the attribute
    // reaches the end of the string.
    EXPECT_EQ(*text.attribute<int>("tag", 3), 5);
}

#include "VurizFoundation/TextMarkup.h"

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
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->string, c.expected.string);
    EXPECT_EQ(result->boldRanges, c.expected.boldRanges);
}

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

INSTANTIATE_TEST_SUITE_P(Cases, ParseBoldWordsTest, testing::ValuesIn(kBoldCases),
                         [](const testing::TestParamInfo<BoldCase>& info) { return info.param.name; });

TEST(ParseBoldWords, NoInputGivesNoResult) { EXPECT_EQ(StringParser::parseBoldWords(std::nullopt), std::nullopt); }

TEST(ParseBoldWords, PathologicalInputComesBackUnchanged) {
    const std::string input = "*" + std::string(100000, 'a');
    const auto result = StringParser::parseBoldWords(input);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->string, input);
    EXPECT_TRUE(result->boldRanges.empty());
}

}  // namespace

/*
 * Checks how a sentence is cut into words and how glosses are then attached to them. A table of
 * sources runs through wordRanges, pairing each expected word with its range in the unit the
 * source counts in; two further tests pass gloss ranges to tokens and look at the index each word
 * receives.
 */
#include "VurizUI/Text/DecoratedTextTokenizer.h"

#include <gtest/gtest.h>

namespace VurizUI {
namespace {

using namespace DecoratedTextTokenizer;

struct TokenizerCase {
    // Becomes part of the generated test's name, so it has to be unique in the table and hold only
    // letters, digits or underscores.
    const char* name;
    Source source;
    std::vector<Word> words;
};

class DecoratedTextTokenizerWords : public testing::TestWithParam<TokenizerCase> {};

TEST_P(DecoratedTextTokenizerWords, SplitsAtWhiteSpaceInTheSourceUnit) {
    EXPECT_EQ(wordRanges(GetParam().source), GetParam().words);
}

const std::string kWave = "\xF0\x9F\x91\x8B\xF0\x9F\x8F\xBD";  // waving hand + skin tone: 1 character, 4 UTF-16 units

// The unit changes the offsets but not the words: the emoji fills 0..<1 in characters and 0..<4 in
// UTF-16, so "hi" after the space starts at 2 or at 5. Explicit words are not split or dropped,
// even when they contain a space or are empty, and each one's range is simply its position in the
// list.
INSTANTIATE_TEST_SUITE_P(
    Table, DecoratedTextTokenizerWords,
    testing::Values(
        TokenizerCase{
            "SpacesAround", Source::characterRanges("  Hello   world "), {{"Hello", {2, 7}}, {"world", {10, 15}}}},
        TokenizerCase{"OnlyWhitespace", Source::characterRanges(" \t\n\u3000"), {}},
        TokenizerCase{"Empty", Source::utf16(""), {}},
        TokenizerCase{"EmojiCharacters", Source::characterRanges(kWave + " hi"), {{kWave, {0, 1}}, {"hi", {2, 4}}}},
        TokenizerCase{"EmojiUTF16", Source::utf16(kWave + " hi"), {{kWave, {0, 4}}, {"hi", {5, 7}}}},
        // "é" written as e + combining acute is one character but two UTF-16 units.
        TokenizerCase{
            "CombiningCharacters", Source::characterRanges("cafe\u0301 ok"), {{"cafe\u0301", {0, 4}}, {"ok", {5, 7}}}},
        TokenizerCase{"CombiningUTF16", Source::utf16("cafe\u0301 ok"), {{"cafe\u0301", {0, 5}}, {"ok", {6, 8}}}},
        // CJK and Thai have no spaces between words: a run without white space is one word.
        TokenizerCase{
            "CJKIdeographicSpace", Source::characterRanges("日本語\u3000です"), {{"日本語", {0, 3}}, {"です", {4, 6}}}},
        TokenizerCase{"ThaiClusters", Source::characterRanges("สวัสดี ครับ"), {{"สวัสดี", {0, 4}}, {"ครับ", {5, 8}}}},
        TokenizerCase{"ArabicUTF16", Source::utf16("مرحبا بك"), {{"مرحبا", {0, 5}}, {"بك", {6, 8}}}},
        TokenizerCase{
            "CRLFIsOneWhiteSpaceCharacter", Source::characterRanges("a\r\nb"), {{"a", {0, 1}}, {"b", {2, 3}}}},
        TokenizerCase{"ExplicitWordsKeptAsGiven", Source::explicitWords({"a b", ""}), {{"a b", {0, 1}}, {"", {1, 2}}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DecoratedTextTokenizer, FirstGlossWinsAndALaterOneTouchingItIsDroppedWhole) {
    // Words at 0..<3, 4..<7 and 8..<10.
    const auto result = tokens(Source::characterRanges("abc def gh"), {{0, 5}, {3, 9}});
    ASSERT_EQ(result.size(), 3u);
    EXPECT_EQ(result[0], (Token{0, "abc", {0, 3}, 0}));
    EXPECT_EQ(result[1], (Token{1, "def", {4, 7}, 0}));
    EXPECT_EQ(result[2], (Token{2, "gh", {8, 10}, std::nullopt}));
}

TEST(DecoratedTextTokenizer, EmptyAndUnmatchedGlossesStillUseUpTheirIndex) {
    const auto result = tokens(Source::characterRanges("abc def gh"), {{2, 2}, {20, 30}, {8, 10}});
    ASSERT_EQ(result.size(), 3u);
    // The index is optional, so this tests that no gloss is attached; an index of 0 would fail
    // here.
    EXPECT_FALSE(result[0].glossIndex);
    EXPECT_FALSE(result[1].glossIndex);
    // The index is the gloss's position in the list passed in, so skipped entries must not
    // renumber the ones after them.
    EXPECT_EQ(result[2].glossIndex, 2);
}

}  // namespace
}  // namespace VurizUI

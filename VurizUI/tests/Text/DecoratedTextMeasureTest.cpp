/*
 * Checks how DecoratedText cuts a word into runs, measures them and builds the mask that reveals
 * inserted text. Override bounds become cut positions, each run is measured at its own weight, and
 * the widths then place the visible and hidden bands of an insertion. Ranges may count characters,
 * UTF-16 units or whole words, so many cases use emoji, combining marks or other scripts. All
 * widths come from one fixed-metric measurer, which lets the expected values be worked out by
 * hand.
 */
#include <gtest/gtest.h>

#include "DeclarativeUI/TextMeasurer.h"
#include "VurizUI/Text/DecoratedText.h"

namespace VurizUI {
namespace {

using DeclarativeUI::Font;
using Unit = DecoratedText::OffsetUnit;
using Band = DecoratedText::MaskBand;

// Ten-point regular text: every character is 5 points wide, a bold one 5.6.
DecoratedText measureText(DecoratedTextTokenizer::Source source = DecoratedTextTokenizer::Source::characterRanges("")) {
    DecoratedText text;
    text.textStyle = VurizDesignTokens::VurizTextStyle(10, Font::Weight::regular, Font::Design::standard);
    text.source = std::move(source);
    return text;
}

const DeclarativeUI::FixedMetricTextMeasurer kMeasureMetrics;

TEST(DecoratedTextRunBoundaries, CutsAtEveryClampedOverrideBound) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<ColoredRange> colours;
        std::vector<WeightedRange> weights;
        Unit unit;
        // Sorted cut positions without repeats, beginning with 0 and ending with the length in the
        // chosen unit. The weight range {2, 9} on "abcde" is clamped to 5. An empty text gives a
        // single 0, and a whole word counts as length 1 however many letters it has.
        std::vector<int> expected;
    };
    const DeclarativeUI::Color red(1, 0, 0);
    const Case cases[] = {
        {"colourAndWeight",
         "abcde",
         {{{1, 3}, red}},
         {{{2, 9}, Font::Weight::bold}},
         Unit::characters,
         {0, 1, 2, 3, 5}},
        {"noOverrides", "abc", {}, {}, Unit::characters, {0, 3}},
        {"emptyText", "", {{{0, 2}, red}}, {}, Unit::utf16, {0}},
        {"wholeWord", "anything", {}, {{{0, 1}, Font::Weight::bold}}, Unit::wholeWord, {0, 1}},
        {"emojiUTF16",
         "a\xF0\x9F\x98\x80"
         "b",
         {{{1, 3}, red}},
         {},
         Unit::utf16,
         {0, 1, 3, 4}},
        {"combiningCharacters", "e\u0301e", {{{1, 5}, red}}, {}, Unit::characters, {0, 1, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DecoratedText::runBoundaries(c.text, c.colours, c.weights, c.unit), c.expected);
    }
}

TEST(DecoratedTextWidth, MeasuresEachRunAtItsWeight) {
    const DecoratedText text = measureText();
    struct Case {
        const char* name;
        std::string word;
        IntRange range;
        std::vector<WeightedRange> weights;
        Unit unit;
        // Total width in points. "Hello" with two bold letters is 5 + 11.2 + 10 = 26.2. In
        // laterOverrideWins the second entry turns "a" back to regular, leaving only "b" bold. A
        // mark joined to its base letter adds no width, and the four units of emojiSequence form
        // one 5-point character.
        double expected;
    };
    const Case cases[] = {
        {"plain", "Hello", {0, 5}, {}, Unit::characters, 25},
        {"boldMiddle", "Hello", {0, 5}, {{{1, 3}, Font::Weight::bold}}, Unit::characters, 5 + 2 * 5.6 + 2 * 5},
        {"laterOverrideWins",
         "ab",
         {0, 2},
         {{{0, 2}, Font::Weight::bold}, {{0, 1}, Font::Weight::regular}},
         Unit::characters,
         5 + 5.6},
        {"emptyRange", "Hello", {2, 2}, {}, Unit::characters, 0},
        {"wholeWordNotAtStart", "Hello", {1, 2}, {}, Unit::wholeWord, 0},
        {"wholeWord", "Hello", {0, 1}, {}, Unit::wholeWord, 25},
        {"combiningIsOneCharacter", "cafe\u0301", {3, 4}, {}, Unit::characters, 5},
        {"combiningInUTF16", "cafe\u0301", {3, 5}, {}, Unit::utf16, 5},
        {"cjk", "日本語", {1, 3}, {}, Unit::characters, 10},
        {"thaiClusters", "สวัสดี", {0, 2}, {}, Unit::characters, 10},
        {"arabic", "مرحبا", {0, 5}, {}, Unit::utf16, 25},
        {"emojiSequence", "\xF0\x9F\x91\x8B\xF0\x9F\x8F\xBD!", {0, 4}, {}, Unit::utf16, 5},
        {"pastTheEndIsClamped", "abc", {1, 40}, {}, Unit::characters, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Compared with a tolerance, since sums of 5.6 are not exact in binary.
        EXPECT_NEAR(text.textWidth(c.word, c.range, c.weights, c.unit, kMeasureMetrics), c.expected, 1e-9);
    }
}

TEST(DecoratedTextMaskBands, VisibleBeforeRevealedHiddenAndRest) {
    using Slice = DecoratedText::MaskSlice;
    // A slice is offset, width and revealed share. It yields three bands: the visible gap before
    // it, its revealed part and its hidden part. A last band without a width keeps the rest
    // visible.
    EXPECT_EQ(DecoratedText::maskBands({Slice{10, 10, 0}}),
              (std::vector<Band>{{10, true}, {0, true}, {10, false}, {std::nullopt, true}}));
    EXPECT_EQ(DecoratedText::maskBands({Slice{10, 10, 1}}),
              (std::vector<Band>{{10, true}, {10, true}, {0, false}, {std::nullopt, true}}));
    // Given in reverse order: sorted by offset, the text between them visible.
    EXPECT_EQ(
        DecoratedText::maskBands({Slice{30, 5, 0}, Slice{0, 10, 0.5}}),
        (std::vector<Band>{{0, true}, {5, true}, {5, false}, {20, true}, {0, true}, {5, false}, {std::nullopt, true}}));
    // Overlapping pieces: the later one keeps only what lies past the earlier one, never a negative band.
    EXPECT_EQ(
        DecoratedText::maskBands({Slice{0, 10, 1}, Slice{5, 10, 0}}),
        (std::vector<Band>{{0, true}, {10, true}, {0, false}, {0, true}, {0, true}, {5, false}, {std::nullopt, true}}));
}

TEST(DecoratedTextRevealMask, SlicesInsideTheWordAndScalesCoveredWords) {
    using Insertion = DecoratedText::Insertion;
    const DecoratedText text = measureText(DecoratedTextTokenizer::Source::characterRanges("abcdef ghi"));
    // Token ranges are positions in the whole source text, not in the word: "ghi" starts at 7,
    // after six letters and a space.
    const DecoratedTextTokenizer::Token first{0, "abcdef", {0, 6}, std::nullopt};
    const DecoratedTextTokenizer::Token second{1, "ghi", {7, 10}, std::nullopt};

    const auto middle = text.revealMask(first, {Insertion{{2, 4}, 0.5}}, {}, kMeasureMetrics);
    // An insertion that covers only part of the word uses bands and leaves the scale unset.
    EXPECT_FALSE(middle.scale);
    // Two letters before the insertion make 10 points, and the two inserted ones another 10, of
    // which half is shown.
    EXPECT_EQ(middle.bands, (std::vector<Band>{{10, true}, {5, true}, {5, false}, {std::nullopt, true}}));

    // Across two words: each word gets its own clamped piece.
    const Insertion across{{4, 8}, 0};
    // The insertion covers 4 to 8, and this word ends at 6: four letters stay visible for 20
    // points and two are hidden for 10.
    EXPECT_EQ(text.revealMask(first, {across}, {}, kMeasureMetrics).bands,
              (std::vector<Band>{{20, true}, {0, true}, {10, false}, {std::nullopt, true}}));
    // Here only the letter at 7 falls within the insertion, so the hidden band starts at the
    // word's edge and is 5 wide.
    EXPECT_EQ(text.revealMask(second, {across}, {}, kMeasureMetrics).bands,
              (std::vector<Band>{{0, true}, {0, true}, {5, false}, {std::nullopt, true}}));

    // A covering insertion scales the word by its reveal, floored at 0.0001.
    EXPECT_EQ(text.revealMask(first, {Insertion{{0, 6}, 0}}, {}, kMeasureMetrics).scale, 0.0001);
    // Reaching past the end of the word still counts as covering it, and the scale equals the
    // reveal.
    EXPECT_EQ(text.revealMask(first, {Insertion{{0, 9}, 0.4}}, {}, kMeasureMetrics).scale, 0.4);
    // The covering insertion's own reveal counts, not the first insertion's.
    EXPECT_EQ(text.revealMask(first, {Insertion{{1, 2}, 1}, Insertion{{0, 6}, 0}}, {}, kMeasureMetrics).scale, 0.0001);

    // Bold letters are measured bold.
    const auto bold = text.revealMask(first, {Insertion{{2, 4}, 0}}, {{{0, 2}, Font::Weight::bold}}, kMeasureMetrics);
    // The bold letters lie before the insertion, so the visible gap is 2 × 5.6 instead of the
    // regular 10.
    EXPECT_NEAR(*bold.bands[0].width, 11.2, 1e-9);
}

TEST(DecoratedTextRevealMask, ExplicitWordsAlwaysScale) {
    const DecoratedText text = measureText(DecoratedTextTokenizer::Source::explicitWords({"uno", "dos"}));
    // With explicit words the range counts words, so {1, 2} is the whole second word.
    const DecoratedTextTokenizer::Token word{1, "dos", {1, 2}, std::nullopt};
    // The insertion covers that one position, so the word is scaled by the reveal of 0.25 instead
    // of being cut into bands.
    EXPECT_EQ(text.revealMask(word, {DecoratedText::Insertion{{1, 2}, 0.25}}, {}, kMeasureMetrics).scale, 0.25);
}

}  // namespace
}  // namespace VurizUI

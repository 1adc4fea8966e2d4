/*
 * Checks two geometric steps for decorated text: cutting a laid-out word into the rectangles its
 * decorations cover, and joining rectangles of neighbouring words into bars. The first step takes
 * a word, the spans near it and its frame, and gives a piece its id, its rectangle and the bleed
 * it may draw past its edges. The second groups its inputs into rows and merges neighbours of
 * equal colour across small gaps. Fixed metrics make the expected numbers easy to derive.
 */
#include "VurizUI/Text/TokenFrames.h"

#include <gtest/gtest.h>

#include "DeclarativeUI/TextMeasurer.h"

namespace VurizUI {
namespace {

using DeclarativeUI::Color;
using Decoration = DecoratedText::Decoration;

const DeclarativeUI::FixedMetricTextMeasurer kFrameMetrics;

// Sets the size to 10, where a regular letter is 5 points wide under the fixed metrics; the
// rectangles expected below rest on that.
DecoratedText frameText(DecoratedTextTokenizer::Source source) {
    DecoratedText text;
    text.textStyle = VurizDesignTokens::VurizTextStyle(10, DeclarativeUI::Font::Weight::regular,
                                                       DeclarativeUI::Font::Design::standard);
    text.source = std::move(source);
    return text;
}

TEST(DecoratedTextTokenFrames, BleedOnlyWhereTheDecorationReachesTheWordsEdge) {
    const DecoratedText text = frameText(DecoratedTextTokenizer::Source::characterRanges("xxxxxxxxxx abcdef"));
    // The word starts at 11, after ten letters and a space. Its index, 7, is what the frame ids
    // begin with.
    const DecoratedTextTokenizer::Token token{7, "abcdef", {11, 17}, std::nullopt};
    const std::vector<DecoratedText::DecoratedSpan> spans = {
        {{0, 40}, Decoration::fill(Color(1, 0, 0), 4)},   // the whole word
        {{15, 17}, Decoration::fill(Color(1, 0, 0), 4)},  // its last two letters
        {{13, 15},
         Decoration::underline({Color(0, 0, 0), 1, DecoratedText::UnderlineStyle::solid(), 0})},  // its middle
        {{0, 1}, Decoration::highlight(Color(1, 1, 0))},  // another word: no frame
        {{11, 17}, Decoration::highlight(Color(1, 1, 0))},
        {{11, 17}, Decoration::highlight(Color(0, 1, 0))},
        {{11, 17}, Decoration::highlight(Color(0, 0, 1))}};
    const auto frames =
        text.tokenFrames(token, DecorationCoverage(spans, token.range), CGRect(100, 50, 30, 12), kFrameMetrics);
    // Seven spans give six frames, as the one at 0 to 1 misses the word. They come out grouped as
    // fills, highlights and then the underline, although the underline stands before the
    // highlights in the input, and the number in the id counts within its kind.
    ASSERT_EQ(frames.size(), 6u);
    EXPECT_EQ(frames[0].id, "7-fill-0");
    // The span runs from 0 to 40 but is clipped to the word, so its rectangle is the word's own
    // frame.
    EXPECT_EQ(frames[0].rect, CGRect(100, 50, 30, 12));
    EXPECT_EQ(frames[0].bleed, (EdgeBleed{2, 2}));
    // Letters 15 to 17 begin four letters into the word: 100 + 4 × 5 is 120, and two letters are
    // 10 wide. They end with the word but start inside it, so the bleed is on the trailing side
    // alone.
    EXPECT_EQ(frames[1].rect, CGRect(120, 50, 10, 12));
    EXPECT_EQ(frames[1].bleed, (EdgeBleed{0, 2}));
    EXPECT_EQ(frames[1].range, (IntRange{15, 17}));
    EXPECT_EQ(frames[2].id, "7-highlight-0");
    // A highlight bleeds 4 points where a fill bleeds 2.
    EXPECT_EQ(frames[2].bleed, (EdgeBleed{4, 4}));
    EXPECT_EQ(frames[4].id, "7-highlight-2");
    EXPECT_EQ(frames[4].highlight, Color(0, 0, 1));
    EXPECT_FALSE(frames[4].fill);
    EXPECT_EQ(frames[5].id, "7-underline-0");
    EXPECT_EQ(frames[5].rect, CGRect(110, 50, 10, 12));
    // The underline covers the third and fourth letters and touches neither edge; a bleed here
    // would run under letters that are not underlined.
    EXPECT_EQ(frames[5].bleed, (EdgeBleed{0, 0}));
}

TEST(DecoratedTextTokenFrames, CutToTheWordsLaidOutWidth) {
    const DecoratedText text = frameText(DecoratedTextTokenizer::Source::utf16("abcdef"));
    const DecoratedTextTokenizer::Token token{0, "abcdef", {0, 6}, std::nullopt};
    const std::vector<DecoratedText::DecoratedSpan> spans = {{{4, 6}, Decoration::fill(Color(1, 0, 0), 0)},
                                                             {{2, 6}, Decoration::fill(Color(1, 0, 0), 0)}};
    // The word was laid out narrower than measured: the first piece starts past its end.
    const auto frames =
        text.tokenFrames(token, DecorationCoverage(spans, token.range), CGRect(0, 0, 15, 12), kFrameMetrics);
    // At 5 points a letter, the piece from 4 to 6 would start at 20, beyond the 15 points
    // available, and is dropped. The piece from 2 to 6 starts at 10 and is cut from 20 points to
    // 5.
    ASSERT_EQ(frames.size(), 1u);
    // The number still counts the dropped piece, so the id of the remaining one does not depend on
    // how wide the word was laid out.
    EXPECT_EQ(frames[0].id, "0-fill-1");
    EXPECT_EQ(frames[0].rect, CGRect(10, 0, 5, 12));
}

TEST(DecoratedTextTokenFrames, ExplicitWordsSpanTheirWholeWord) {
    const DecoratedText text = frameText(DecoratedTextTokenizer::Source::explicitWords({"uno", "dos"}));
    // With explicit words a range counts words and not letters, so 1 to 2 is the whole of "dos"
    // and a decoration cannot cover part of it.
    const DecoratedTextTokenizer::Token token{1, "dos", {1, 2}, std::nullopt};
    const auto frames = text.tokenFrames(
        token,
        DecorationCoverage({{{0, 2}, Decoration::strikethrough({Color(0, 0, 0), 1, 0, std::nullopt})}}, token.range),
        CGRect(40, 0, 15, 12), kFrameMetrics);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].rect, CGRect(40, 0, 15, 12));
    EXPECT_EQ(frames[0].bleed, (EdgeBleed{2, 2}));
}

TEST(TextOverlayBarLayout, MergesEqualColoursAcrossGapsUpToTwelvePoints) {
    const Color red(1, 0, 0);
    const auto pair = [&](CGFloat gap, Color second) {
        return TextOverlayBarLayout::bars({{"a", CGRect(0, 0, 20, 20), red, EdgeBleed{2, 2}},
                                           {"b", CGRect(20 + gap, 0, 20, 20), second, EdgeBleed{2, 2}}},
                                          2);
    };
    // The bar runs from 0 - 2 to 46 + 2, which is 50 points, and takes its id from the first
    // input. Bleed widens it but leaves its height alone.
    EXPECT_EQ(pair(6, red), (std::vector<TextOverlayBar>{{"bar-a", CGRect(-2, 0, 50, 20), red}}));
    EXPECT_EQ(pair(12, red).size(), 1u);
    // A gap of exactly 12 still merges, and half a point more does not. Different colours stay
    // apart even when their rectangles overlap, as with the gap of -5.
    EXPECT_EQ(pair(12.5, red).size(), 2u);
    EXPECT_EQ(pair(-5, Color(0, 0, 1)).size(), 2u);
    EXPECT_TRUE(TextOverlayBarLayout::bars({}, 2).empty());
}

TEST(TextOverlayBarLayout, MergedBarTakesTheLastInputsTrailingBleedOrTheDefault) {
    const Color c(0, 0, 0);
    const auto bars = TextOverlayBarLayout::bars(
        {{"b", CGRect(30, 0, 10, 10), c, EdgeBleed{0, 0}}, {"a", CGRect(0, 0, 25, 10), c, EdgeBleed{3, 1}}}, 2);
    // The inputs arrive out of order and are sorted by x first, so "a" gives the id and the
    // leading bleed of 3. The end is 40 plus the trailing bleed of "b", which is 0; the trailing
    // bleed of "a" lies inside the bar and is not used.
    EXPECT_EQ(bars, (std::vector<TextOverlayBar>{{"bar-a", CGRect(-3, 0, 43, 10), c}}));
    const auto defaulted = TextOverlayBarLayout::bars(
        {{"a", CGRect(0, 0, 10, 10), c, EdgeBleed{1, 1}}, {"b", CGRect(12, 0, 10, 10), c, std::nullopt}}, 5);
    // The last input has no bleed of its own, so the default of 5 applies: from -1 to 22 + 5 is 28
    // points.
    EXPECT_EQ(defaulted, (std::vector<TextOverlayBar>{{"bar-a", CGRect(-1, 0, 28, 10), c}}));
}

TEST(TextOverlayBarLayout, RowJoinComparesWithHalfTheInputsOwnHeight) {
    const Color c(0, 0, 0);
    // The row's first input is centred at y 10; the next ones 9 points lower.
    const auto tall =
        TextOverlayBarLayout::rows({{"a", CGRect(0, 0, 10, 20), c, {}}, {"b", CGRect(50, 9, 10, 20), c, {}}});
    // The centres lie 9 points apart and half of the second input's height is 10, so it joins the
    // row.
    EXPECT_EQ(tall.size(), 1u);
    const auto shortInput =
        TextOverlayBarLayout::rows({{"a", CGRect(0, 0, 10, 20), c, {}}, {"b", CGRect(50, 11, 10, 16), c, {}}});
    // The distance is again 9, but half of this input's height is 8, so it starts a new row.
    // Measured against the first input's height it would have joined.
    EXPECT_EQ(shortInput.size(), 2u);
    // Rows come out top to bottom, each sorted by x.
    const auto two = TextOverlayBarLayout::rows({{"low", CGRect(0, 40, 10, 20), c, {}},
                                                 {"right", CGRect(50, 0, 10, 20), c, {}},
                                                 {"left", CGRect(0, 0, 10, 20), c, {}}});
    // Stops the test before the rows are indexed if the grouping went wrong.
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0][0].id, "left");
    EXPECT_EQ(two[0][1].id, "right");
    EXPECT_EQ(two[1][0].id, "low");
}

}  // namespace
}  // namespace VurizUI

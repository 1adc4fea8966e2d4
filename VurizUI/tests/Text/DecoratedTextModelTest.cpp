/*
 * Checks how decorations laid over a whole sentence are turned into plain values, with no layout
 * or drawing. Span lists go either through DecorationCoverage, which picks out what concerns one
 * word, or through the static extractors, which pull one kind of decoration from the full list.
 * Ranges are half-open offsets into the sentence, and the results are compared by equality, so
 * both order and exact bounds matter.
 */
#include "VurizUI/Text/DecoratedText.h"

#include <gtest/gtest.h>

namespace VurizUI {
namespace {

using DeclarativeUI::Color;
using Span = DecoratedText::DecoratedSpan;
using Decoration = DecoratedText::Decoration;

TEST(DecorationCoverage, OverridesCountFromTheWordAndBarsKeepTextCoordinates) {
    // The word is 10..<15. The override at 12..<20 is cut to 12..<15 and shifted by the word's
    // start, giving 2..<5; the weight at 8..<11 becomes 0..<1 the same way. The fill is cut too
    // but not shifted, so it stays 12..<15.
    const std::vector<Span> spans = {{{12, 20}, Decoration::colorOverride(Color(1, 0, 0))},
                                     {{12, 20}, Decoration::fill(Color(0, 1, 0), 4)},
                                     {{8, 11}, Decoration::fontWeight(DeclarativeUI::Font::Weight::bold)},
                                     {{15, 20}, Decoration::highlight(Color(0, 0, 1))},
                                     {{11, 11}, Decoration::highlight(Color(0, 0, 1))},
                                     {{10, 15}, Decoration::gloss({"gloss", {}})}};
    const DecorationCoverage coverage(spans, {10, 15});
    EXPECT_EQ(coverage.colorOverrides, (std::vector<ColoredRange>{{{2, 5}, Color(1, 0, 0)}}));
    EXPECT_EQ(coverage.fills, (std::vector<PlacedFill>{{{12, 15}, FillBox{Color(0, 1, 0), 4}}}));
    EXPECT_EQ(coverage.weightOverrides, (std::vector<WeightedRange>{{{0, 1}, DeclarativeUI::Font::Weight::bold}}));
    // A span that only touches the word's end, and an empty span, add nothing; glosses never do.
    EXPECT_TRUE(coverage.highlights.empty());
    EXPECT_TRUE(coverage.hasBars());
}

TEST(DecorationCoverage, KeepsEveryOverrideInSpanOrder) {
    const std::vector<Span> spans = {{{0, 3}, Decoration::colorOverride(Color(1, 0, 0))},
                                     {{0, 3}, Decoration::colorOverride(Color(0, 0, 1))}};
    // Both overrides cover the same letters and neither is merged away. Their order must survive,
    // because the later one decides the final colour when the word is drawn.
    const DecorationCoverage coverage(spans, {0, 3});
    ASSERT_EQ(coverage.colorOverrides.size(), 2u);
    EXPECT_EQ(coverage.colorOverrides[1].color, Color(0, 0, 1));
    EXPECT_FALSE(coverage.hasBars());
}

TEST(DecoratedTextModel, GlossPlacementsAndExtractorsKeepRangesUnchanged) {
    // The gloss carries a bold span of its own, counted in the gloss's text. It must not show up
    // among the sentence's weight overrides below.
    const DecoratedText::Gloss gloss{"Want to", {{{0, 4}, Decoration::fontWeight(DeclarativeUI::Font::Weight::bold)}}};
    const std::vector<Span> spans = {{{0, 5}, Decoration::colorOverride(Color(1, 0, 0))},
                                     {{0, 500}, Decoration::gloss(gloss)},
                                     {{3, 9}, Decoration::fontWeight(DeclarativeUI::Font::Weight::heavy)}};
    // The extractors are given no text to clip against, so 0..<500 comes back whole.
    EXPECT_EQ(DecoratedText::glossPlacements(spans), (std::vector<GlossPlacement>{{{0, 500}, gloss}}));
    EXPECT_EQ(DecoratedText::colorOverrides(spans), (std::vector<ColoredRange>{{{0, 5}, Color(1, 0, 0)}}));
    EXPECT_EQ(DecoratedText::weightOverrides(spans),
              (std::vector<WeightedRange>{{{3, 9}, DeclarativeUI::Font::Weight::heavy}}));
    EXPECT_TRUE(DecoratedText::glossPlacements({}).empty());
    EXPECT_EQ(DecorationCoverage({}, {0, 4}), DecorationCoverage());
}

TEST(DecoratedTextModel, PlainStringSourceFollowsTheOffsets) {
    // "hi" has the same offsets in either unit, so the sources themselves are compared rather than
    // the words they yield.
    EXPECT_EQ(DecoratedText::makeSource("hi", DecoratedText::DecorationOffsets::utf16),
              DecoratedTextTokenizer::Source::utf16("hi"));
    EXPECT_EQ(DecoratedText::makeSource("hi", DecoratedText::DecorationOffsets::character),
              DecoratedTextTokenizer::Source::characterRanges("hi"));
    EXPECT_TRUE(Decoration::underline({Color(0, 0, 0), 1, DecoratedText::UnderlineStyle::solid(), 0}).drawsBar());
    EXPECT_FALSE(Decoration::fontWeight(DeclarativeUI::Font::Weight::bold).drawsBar());
}

}  // namespace
}  // namespace VurizUI

/*
 * Checks the bars, bands and dots drawn around the words of a decorated line. Each test builds
 * word frames by hand, passes them with their text to the shape function, and compares the
 * resulting fills, highlights, underlines and strikethroughs with worked-out geometry. The frames
 * supply position and bleed, while the text supplies the spans, insertions and reveal that decide
 * which neighbours merge and how much of a bar is visible. The last tests cover the dotted row
 * alone, by reading dot centres back from its path.
 */
#include "VurizUI/Text/StyledLine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "VurizUI/Text/UIFontExt.h"

namespace VurizUI {
namespace {

using DeclarativeUI::Color;
using Decoration = DecoratedText::Decoration;

DecoratedText styledText(CGFloat size = 17) {
    DecoratedText text;
    text.textStyle = VurizDesignTokens::VurizTextStyle(size, DeclarativeUI::Font::Weight::regular,
                                                       DeclarativeUI::Font::Design::standard);
    return text;
}

// The frame comes back without a decoration, and each test sets the one it needs.
TokenFrame styledFrame(std::string id, IntRange range, CGRect rect, EdgeBleed bleed) {
    TokenFrame f;
    f.id = std::move(id);
    f.range = range;
    f.rect = rect;
    f.bleed = bleed;
    return f;
}

TEST(StyledLineShapes, NoFramesDrawNothing) {
    const auto layers = styledLineShapes(styledText(), {});
    EXPECT_TRUE(layers.fills.empty() && layers.highlights.empty() && layers.underlines.empty() &&
                layers.strikethroughs.empty());
}

TEST(StyledLineShapes, WholeWordDecorationsAtTheirEdgesAndTheHighlightBandAroundTheBaseline) {
    DecoratedText text = styledText(17);
    text.highlightCornerRadius = 2;
    // The word runs from x 10 to 50 and from y 0 to 21. With its top at 0, the font's ascender is
    // directly the y of the baseline.
    const CGRect word(10, 0, 40, 21);
    TokenFrame fill = styledFrame("0-fill-0", {0, 4}, word, {2, 2});
    fill.fill = FillBox{Color(1, 0, 0), 4};
    TokenFrame highlight = styledFrame("0-highlight-0", {0, 4}, word, {4, 4});
    highlight.highlight = Color(1, 1, 0);
    TokenFrame underline = styledFrame("0-underline-0", {0, 4}, word, {2, 2});
    underline.underline = DecoratedText::Underline{Color(0, 0, 1), 3, DecoratedText::UnderlineStyle::solid(), 2};
    TokenFrame strike = styledFrame("0-strikethrough-0", {0, 4}, word, {2, 2});
    strike.strikethrough = DecoratedText::Strikethrough{Color(0, 0, 0), 1.5, 1, std::nullopt};
    text.spans = {{{0, 4}, Decoration::strikethrough(*strike.strikethrough)}};

    const auto layers = styledLineShapes(text, {fill, highlight, underline, strike});
    ASSERT_EQ(layers.fills.size(), 1u);
    // A bleed of 2 on both sides stretches the fill from 10..50 to 8..52, which makes it 44 wide.
    EXPECT_DOUBLE_EQ(layers.fills[0].centerX - layers.fills[0].width / 2, 8);
    EXPECT_DOUBLE_EQ(layers.fills[0].width, 44);
    EXPECT_DOUBLE_EQ(layers.fills[0].cornerRadius, 4);

    ASSERT_EQ(layers.highlights.size(), 1u);
    const auto& band = layers.highlights[0];
    const CGFloat baseline = UIFontExt::textStyle(text.textStyle).ascender();
    // The band reaches 3.74 above the baseline and 2.21 below it, which add up to 5.95. For the
    // 17-point font these are 0.22, 0.13 and 0.35 of the size, so the band does not follow the
    // word's height of 21.
    EXPECT_NEAR(band.height, 5.95, 1e-9);
    EXPECT_NEAR(baseline - (band.centerY - band.height / 2), 3.74, 1e-9);
    EXPECT_NEAR(band.centerY + band.height / 2 - baseline, 2.21, 1e-9);
    EXPECT_DOUBLE_EQ(band.width, 48);
    EXPECT_DOUBLE_EQ(band.cornerRadius, 2);

    // The underline's 2-point inset cancels its bleed: it runs exactly under the word.
    ASSERT_EQ(layers.underlines.size(), 1u);
    const auto& line = layers.underlines[0];
    EXPECT_EQ(line.kind, StyledLineShape::Kind::capsule);
    EXPECT_DOUBLE_EQ(line.centerX - line.width / 2, 10);
    EXPECT_DOUBLE_EQ(line.width, 40);
    // The line's centre lies 2 points below the word's bottom at 21. Being 3 thick, it starts at
    // 21.5 and clears the word.
    EXPECT_DOUBLE_EQ(line.centerY, 23);
    EXPECT_DOUBLE_EQ(line.height, 3);

    ASSERT_EQ(layers.strikethroughs.size(), 1u);
    const auto& struck = layers.strikethroughs[0];
    // Bleed and overhang add up: 10 - 2 - 1 = 7 on the left, and 40 + 4 + 2 = 46 for the width.
    EXPECT_DOUBLE_EQ(struck.centerX - struck.width / 2, 7);
    EXPECT_DOUBLE_EQ(struck.width, 46);
    // The bar crosses the middle of the lowercase letters, half an x-height above the baseline.
    EXPECT_DOUBLE_EQ(struck.centerY, baseline - UIFontExt::textStyle(text.textStyle).xHeight() / 2);
}

TEST(StyledLineShapes, LineRevealZeroesUnderlinesAndRevealLessStrikesOnly) {
    DecoratedText text = styledText();
    // A reveal of 0 hides the lines that follow the text's reveal. Their shapes are still returned
    // with width 0, and the fill keeps its full 40.
    text.lineReveal = 0;
    TokenFrame fill = styledFrame("0-fill-0", {0, 4}, CGRect(0, 0, 40, 20), {0, 0});
    fill.fill = FillBox{Color(1, 0, 0), 0};
    TokenFrame underline = styledFrame("0-underline-0", {0, 4}, CGRect(0, 0, 40, 20), {0, 0});
    underline.underline = DecoratedText::Underline{Color(0, 0, 1), 2, DecoratedText::UnderlineStyle::dotted(6), 0};
    TokenFrame strike = styledFrame("0-strikethrough-0", {0, 4}, CGRect(0, 0, 40, 20), {0, 0});
    strike.strikethrough = DecoratedText::Strikethrough{Color(0, 0, 0), 1, 0, std::nullopt};
    TokenFrame ownReveal = styledFrame("1-strikethrough-0", {5, 9}, CGRect(0, 30, 40, 20), {0, 0});
    // The last value is the bar's own reveal, which takes the place of the text's. The strike
    // before it has none and so falls back to 0.
    ownReveal.strikethrough = DecoratedText::Strikethrough{Color(0, 0, 0), 1, 2, 0.5};

    const auto layers = styledLineShapes(text, {fill, underline, strike, ownReveal});
    EXPECT_DOUBLE_EQ(layers.fills[0].width, 40);
    EXPECT_EQ(layers.underlines[0].kind, StyledLineShape::Kind::dotRow);
    EXPECT_DOUBLE_EQ(layers.underlines[0].width, 0);
    ASSERT_EQ(layers.strikethroughs.size(), 2u);
    EXPECT_DOUBLE_EQ(layers.strikethroughs[0].width, 0);
    // Its own reveal of 0.5 on a 40-point bar with overhang 2: 22 wide from 2 points before the bar.
    EXPECT_DOUBLE_EQ(layers.strikethroughs[1].width, 22);
    EXPECT_DOUBLE_EQ(layers.strikethroughs[1].centerX, -2 + 11);
}

// The two frames cover 0..20 and 25..45, and with bleed -2..22 and 23..47. The remaining gap of 1
// point does not keep equal boxes apart, so the differing corner radius or the insertion is what
// separates them.
TEST(StyledLineShapes, FillsShareBarsOnlyWithinOneBoxAndOneInsertion) {
    DecoratedText text = styledText();
    text.insertions = {{{5, 9}, 0.25}};
    const auto filled = [](std::string id, IntRange range, CGFloat x, FillBox box) {
        TokenFrame f = styledFrame(std::move(id), range, CGRect(x, 0, 20, 20), {2, 2});
        f.fill = box;
        return f;
    };
    const FillBox round{Color(1, 0, 0), 4};
    const FillBox square{Color(1, 0, 0), 0};
    // Same colour, different corner radius: separate bars.
    EXPECT_EQ(styledLineShapes(text, {filled("0", {0, 4}, 0, round), filled("1", {10, 14}, 25, square)}).fills.size(),
              2u);
    EXPECT_EQ(styledLineShapes(text, {filled("0", {0, 4}, 0, round), filled("1", {10, 14}, 25, round)}).fills.size(),
              1u);
    // A filled word inside the insertion never joins its neighbour outside it, and grows with the reveal.
    const auto split = styledLineShapes(text, {filled("0", {0, 4}, 0, round), filled("1", {5, 9}, 25, round)}).fills;
    ASSERT_EQ(split.size(), 2u);
    EXPECT_DOUBLE_EQ(split[0].width, 24);
    // The second bar is 47 - 23 = 24 wide when fully shown, and a reveal of 0.25 leaves 6. It
    // grows from its left edge at 23, so the centre is at 26.
    EXPECT_DOUBLE_EQ(split[1].width, 0.25 * 24);
    EXPECT_DOUBLE_EQ(split[1].centerX, 23 + 3);
    // An empty range belongs to no insertion.
    EXPECT_EQ(text.insertionIndex({6, 6}), -1);
}

// The same two frames are used both times, and their bled edges meet at 22. The only change is
// whether two spans or one cover the words, so the span decides the grouping and not the distance
// or the look.
TEST(StyledLineShapes, WordsStruckBySeparateSpansGetSeparateBars) {
    DecoratedText text = styledText();
    const DecoratedText::Strikethrough strike{Color(0, 0, 0), 1, 0, std::nullopt};
    text.spans = {{{0, 3}, Decoration::strikethrough(strike)}, {{4, 7}, Decoration::strikethrough(strike)}};
    TokenFrame a = styledFrame("0-strikethrough-0", {0, 3}, CGRect(0, 0, 20, 20), {2, 2});
    a.strikethrough = strike;
    TokenFrame b = styledFrame("1-strikethrough-1", {4, 7}, CGRect(24, 0, 20, 20), {2, 2});
    b.strikethrough = strike;
    EXPECT_EQ(styledLineShapes(text, {a, b}).strikethroughs.size(), 2u);
    text.spans = {{{0, 7}, Decoration::strikethrough(strike)}};
    EXPECT_EQ(styledLineShapes(text, {a, b}).strikethroughs.size(), 1u);
}

std::vector<CGFloat> dotRowCentres(const DotRow& row, CGFloat width) {
    // Each dot is one subpath; its centre is the middle of its points' horizontal extent.
    std::vector<std::pair<CGFloat, CGFloat>> extents;
    // The height of 2 does not affect the result, as only horizontal positions are read.
    const CoreGraphics::CGPath path = row.path(CGRect(0, 0, width, 2));
    for (const auto& e : path.elements()) {
        // A move starts a new dot. The path has to begin with one, because the lines below widen
        // the last entry and there would be none.
        if (e.type == CoreGraphics::CGPathElementType::moveToPoint) extents.push_back({e.points[0].x, e.points[0].x});
        for (std::size_t i = 0; i < e.pointCount(); ++i) {
            // Control points of curves count too. That leaves the centre right as long as they lie
            // evenly on both sides of the dot.
            extents.back().first = std::min(extents.back().first, e.points[i].x);
            extents.back().second = std::max(extents.back().second, e.points[i].x);
        }
    }
    std::vector<CGFloat> centres;
    for (const auto& [lo, hi] : extents) centres.push_back((lo + hi) / 2);
    return centres;
}

TEST(DotRow, FillsItsWidthExactly) {
    // Dots are 2 wide with a wanted pitch of 6. The centres can travel 28 - 2 = 26, which holds 4
    // whole gaps, so there are 5 dots and the pitch stretches to 6.5. The first and last dot then
    // touch the ends of the row.
    const std::vector<CGFloat> five = dotRowCentres(DotRow(2, 6), 28);
    ASSERT_EQ(five.size(), 5u);
    const CGFloat expected[] = {1, 7.5, 14, 20.5, 27};
    for (std::size_t i = 0; i < 5; ++i) EXPECT_NEAR(five[i], expected[i], 1e-9);
    // Pitch smaller than the diameter: dots still never overlap.
    EXPECT_EQ(dotRowCentres(DotRow(4, 1), 20).size(), 5u);
    // As wide as one dot: two dots on one spot; narrower: none.
    EXPECT_EQ(dotRowCentres(DotRow(2, 6), 2), (std::vector<CGFloat>{1, 1}));
    EXPECT_TRUE(dotRowCentres(DotRow(2, 6), 1.5).empty());
    // No diameter and no pitch: nothing to space the dots by, so no dots (and no division by zero).
    EXPECT_TRUE(dotRowCentres(DotRow(0, 0), 20).empty());
    // Negative sizes are treated like zero and draw nothing.
    EXPECT_TRUE(dotRowCentres(DotRow(-1, -3), 20).empty());
}

TEST(DotRow, TinyDotsAreCappedAndStillFillTheRow) {
    // A 300-point row of 1e-4-point dots would otherwise hold three million of them.
    const std::vector<CGFloat> centres = dotRowCentres(DotRow(1e-4, 0), 300);
    // The count stops at the cap, and the cast keeps both sides of the comparison unsigned.
    ASSERT_EQ(centres.size(), static_cast<std::size_t>(DotRow::maximumDotCount));
    EXPECT_NEAR(centres.front(), 0.5e-4, 1e-9);
    // With fewer dots the spacing widens so that the outer ones still sit half a diameter from the
    // ends. The tolerance is far below that half of 0.00005, so a dot centred on the very edge
    // would fail.
    EXPECT_NEAR(centres.back(), 300 - 0.5e-4, 1e-9);
}

}  // namespace
}  // namespace VurizUI

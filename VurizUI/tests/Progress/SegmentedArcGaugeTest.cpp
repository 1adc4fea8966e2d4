/*
 * Checks a gauge made of arc segments, from its normalised counts through its size and segment
 * angles to the strokes it issues. Geometry tests read the computed spans directly. Drawing tests
 * create a graphics context of the gauge's own size, draw one layer into it and inspect the
 * recorded commands, so no pixels are compared.
 */
#include "VurizUI/Progress/SegmentedArcGauge.h"

#include <gtest/gtest.h>

#include <cmath>

#include "DeclarativeUI/Canvas.h"
#include "DeclarativeUI/Paint.h"

namespace VurizUI {
namespace {

using DeclarativeUI::Color;
using DeclarativeUI::GraphicsContext;
using Geometry = SegmentedArcGauge::Geometry;
using Layer = SegmentedArcGauge::Layer;

// The default width of 346 is the arch's full scale, so tests that pass 173 see everything at half
// size.
SegmentedArcGauge gauge(int count, int filled, double width = 346, const Geometry& g = Geometry::arch()) {
    return SegmentedArcGauge(count, filled, width, SegmentedArcGauge::Style::standard(), g);
}

TEST(SegmentedArcGauge, NormalisesItsCounts) {
    struct Case {
        int count, filled, segments, filledOut;
    };
    // The segment count is clamped to 1 to 20 first, and the filled count then to 0 up to that
    // result. So {25, 30} becomes 20 of 20, and {-4, 3} becomes 1 of 1.
    constexpr Case cases[] = {{0, 0, 1, 0}, {25, 30, 20, 20}, {5, -2, 5, 0}, {5, 9, 5, 5}, {-4, 3, 1, 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(gauge(c.count, c.filled).progress, (SegmentedArcGauge::Progress{c.segments, c.filledOut}))
            << c.count << "," << c.filled;
    }
}

TEST(SegmentedArcGauge, ScalesTheArchToTheWidth) {
    EXPECT_EQ(gauge(5, 2, 346).drawingSize(), (CoreGraphics::CGSize{346, 211.21}));
    auto half = gauge(5, 2, 173).drawingSize();
    EXPECT_DOUBLE_EQ(half.height, 105.605);
    const Geometry& a = Geometry::arch();
    // The upper edge of the filled stroke touches the top of the drawing exactly, so the arch is
    // neither cut off nor padded there.
    EXPECT_DOUBLE_EQ(a.centerY - a.centerlineRadius - a.filledStrokeWidth / 2, 0);
    // A width that is zero, negative or NaN gives an empty size instead of passing the bad number
    // on.
    for (double width : {0.0, -5.0, std::nan("")})
        EXPECT_EQ(gauge(5, 2, width).drawingSize(), (CoreGraphics::CGSize{0, 0}));
}

TEST(SegmentedArcGauge, SpacesSegmentsByGapAndCapAngles) {
    auto spans = gauge(5, 2).segments();
    ASSERT_EQ(spans.size(), 5u);
    struct Case {
        int index;
        double start, end;
        bool filled;
    };
    // The arch runs from 170 to 370 degrees, so five slots take 40 degrees each. The outer ends
    // are trimmed by 3.3190 for the round cap, and inner ends by 3.8430, which adds half the gap.
    // Segment 1 has the slot 210 to 250 and so spans 213.8430 to 246.1570.
    constexpr Case cases[] = {
        {0, 173.3190, 206.1570, true}, {1, 213.8430, 246.1570, true}, {4, 333.8430, 366.6810, false}};
    for (const auto& c : cases) {
        EXPECT_NEAR(spans[c.index].startDegrees, c.start, 1e-4);
        EXPECT_NEAR(spans[c.index].endDegrees, c.end, 1e-4);
        EXPECT_EQ(spans[c.index].filled, c.filled);
    }
    auto single = gauge(1, 0).segments();
    ASSERT_EQ(single.size(), 1u);
    // A lone segment has no neighbour, so both ends lose only the cap angle and no gap.
    EXPECT_NEAR(single[0].startDegrees, 170 + 3.3190, 1e-4);
    EXPECT_NEAR(single[0].endDegrees, 370 - 3.3190, 1e-4);
}

TEST(SegmentedArcGauge, SkipsSegmentsTooShortForTheirCaps) {
    Geometry tight = Geometry::ring();
    tight.filledStrokeWidth = 40;  // filled caps longer than a slot
    auto spans = SegmentedArcGauge(6, 2, 64, SegmentedArcGauge::Style::standard(), tight).segments();
    // The two filled segments drop out and the four unfilled ones stay. Their indices still name
    // the original slots, hence the first is 2.
    ASSERT_EQ(spans.size(), 4u);
    EXPECT_EQ(spans.front().index, 2);
    Geometry broken = Geometry::ring();
    broken.centerlineRadius = 0;
    EXPECT_TRUE(SegmentedArcGauge(6, 2, 64, SegmentedArcGauge::Style::standard(), broken).segments().empty());
}

// Counts the commands a layer records; each segment drawn adds one, so the result can be compared
// with a number of segments.
std::size_t strokes(const SegmentedArcGauge& g, Layer layer) {
    GraphicsContext context(g.drawingSize());
    g.drawLayer(layer, context, g.drawingSize());
    return context.commands().size();
}

TEST(SegmentedArcGauge, DrawsEachSegmentInItsLayer) {
    EXPECT_EQ(strokes(gauge(5, 2), Layer::unfilled), 3u);
    EXPECT_EQ(strokes(gauge(5, 2), Layer::filled), 2u);
    EXPECT_EQ(strokes(gauge(5, 2), Layer::filledShadows), 0u);  // the standard style has no shadow
    EXPECT_EQ(strokes(gauge(5, 0), Layer::filled), 0u);
    EXPECT_EQ(strokes(gauge(5, 5), Layer::unfilled), 0u);

    auto half = gauge(5, 2, 173);
    GraphicsContext context(half.drawingSize());
    half.drawLayer(Layer::filled, context, half.drawingSize());
    const auto& first = context.commands().front();
    // The stroke width scales with the drawing, here by 173 / 346 = 0.5.
    EXPECT_DOUBLE_EQ(first.strokeStyle.lineWidth, 9.5);
    EXPECT_EQ(first.strokeStyle.lineCap, CoreGraphics::CGLineCap::round);
}

TEST(SegmentedArcGauge, ShadowsAndGradientsFollowTheStyle) {
    using VurizDesignTokens::VurizColor;
    using VurizDesignTokens::VurizShadow;
    VurizShadow shadow({{VurizColor(UIKit::UIColor::black()), 0, 4, 10, 2, false},
                        {VurizColor(UIKit::UIColor::black()), 0, 1, 2, 0, true}});
    SegmentedArcGauge g(5, 3, 173, SegmentedArcGauge::Style({Color::white(), Color::blue()}, Color::gray(), shadow),
                        Geometry::arch());
    GraphicsContext context(g.drawingSize());
    g.drawLayer(Layer::filledShadows, context, g.drawingSize());
    ASSERT_EQ(context.commands().size(), 3u);  // one non-inset layer per filled segment
    const auto& filter = context.commands().front().filters.at(0);
    EXPECT_EQ(filter.radius, 7);
    // Only the shadow is drawn in this layer, since the segments themselves belong to the filled
    // layer.
    EXPECT_TRUE(filter.options.contains(DeclarativeUI::CanvasShadowOptions::shadowOnly()));
    const auto* linear = context.commands().front().shading.asLinearGradient();
    ASSERT_TRUE(linear);
    // The gradient runs down the middle of the whole drawing, x = 173 / 2, from top to bottom, so
    // all segments share one gradient instead of each starting its own.
    EXPECT_EQ(linear->start, (CoreGraphics::CGPoint{86.5, 0}));
    EXPECT_DOUBLE_EQ(linear->end.y, g.drawingSize().height);

    // With no fill colours there is nothing to shade with, so the filled layer stays empty
    // although three segments count as filled.
    SegmentedArcGauge none(5, 3, 173, SegmentedArcGauge::Style(std::vector<Color>{}, Color::gray()), Geometry::arch());
    EXPECT_EQ(strokes(none, Layer::filled), 0u);
}

}  // namespace
}  // namespace VurizUI

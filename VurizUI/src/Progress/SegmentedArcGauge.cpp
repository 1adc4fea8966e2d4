/*
 * Draws an arc gauge split into segments, of which the leading ones are filled and may cast
 * shadows. Geometry is stated in reference units: segments works out the angles from it, and
 * drawLayer scales radius and stroke width to the canvas. body stacks three canvases that run
 * drawLayer for the unfilled segments, the shadows and the filled segments. They are separate so
 * that the blend mode can apply to the first two and leave the filled segments alone.
 */
#include "VurizUI/Progress/SegmentedArcGauge.h"

#include <algorithm>
#include <cmath>

#include "DeclarativeUI/Paint.h"
#include "DeclarativeUI/Views.h"
#include "VurizDesignTokens/VurizColor.h"

namespace VurizUI {

using namespace DeclarativeUI;
using VurizDesignTokens::VurizColor;

namespace {
constexpr double degreesPerRadian = 57.29577951308232;
constexpr double radiansPerDegree = 0.017453292519943295;
}  // namespace

// filledCount is limited by the already clamped segmentCount member and not by the raw argument,
// so it cannot exceed the segments drawn. This needs segmentCount to be declared before
// filledCount.
SegmentedArcGauge::Progress::Progress(int count, int filled)
    : segmentCount(std::clamp(count, minimumSegmentCount, maximumSegmentCount)),
      filledCount(std::clamp(filled, 0, segmentCount)) {}

SegmentedArcGauge::Style::Style(std::vector<Color> filledColors, Color unfilledColor,
                                std::optional<VurizDesignTokens::VurizShadow> filledShadow,
                                CompositingMode compositingMode)
    : filledColors(std::move(filledColors)),
      unfilledColor(std::move(unfilledColor)),
      filledShadow(std::move(filledShadow)),
      compositingMode(compositingMode) {}

SegmentedArcGauge::Style::Style(Color filledColor, Color unfilledColor,
                                std::optional<VurizDesignTokens::VurizShadow> filledShadow,
                                CompositingMode compositingMode)
    : Style(std::vector<Color>{std::move(filledColor)}, std::move(unfilledColor), std::move(filledShadow),
            compositingMode) {}

const SegmentedArcGauge::Style& SegmentedArcGauge::Style::standard() {
    static const Style style(VurizColor::lightFFFFFFDarkFFFFFFAlt7().color(),
                             VurizColor::light7A879CDark97A3B8().color().opacity(0.25));
    return style;
}

const SegmentedArcGauge::Geometry& SegmentedArcGauge::Geometry::arch() {
    static const Geometry g{346, 211.21, 173.5, 164, 19, 19, 170, 200, 3};
    return g;
}

const SegmentedArcGauge::Geometry& SegmentedArcGauge::Geometry::ring() {
    static const Geometry g{64, 64, 32, 29.33, 5.33, 5.33, 105, 330, 2.5};
    return g;
}

SegmentedArcGauge::SegmentedArcGauge(int segmentCount, int filledCount, double width, Style style, Geometry geometry)
    : progress(segmentCount, filledCount), width(width), style(std::move(style)), geometry(geometry) {}

CGSize SegmentedArcGauge::drawingSize() const {
    // The height keeps the reference proportions: for a reference of 200 × 100, a width of 50
    // gives 25. If either side is zero, negative or not finite, the drawing has no size.
    const double height = width * geometry.referenceHeight / geometry.referenceWidth;
    if (!std::isfinite(width) || !(width > 0) || !std::isfinite(height) || !(height > 0)) return {0, 0};
    return {width, height};
}

std::vector<SegmentedArcGauge::SegmentSpan> SegmentedArcGauge::segments() const {
    const Geometry& g = geometry;
    const int n = progress.segmentCount;
    const double slot = g.sweepDegrees / n;
    // Arc length over radius is an angle in radians. Each of the two neighbours gives up half the
    // gap: a gap of 3 at a radius of 100 is 0.03 radians or about 1.72 degrees, so 0.86 from each.
    const double halfGap = (g.segmentGapArcLength / g.centerlineRadius) * degreesPerRadian * 0.5;
    std::vector<SegmentSpan> spans;
    for (int i = 0; i < n; ++i) {
        const bool filled = i < progress.filledCount;
        const double strokeWidth = filled ? g.filledStrokeWidth : g.unfilledStrokeWidth;
        // Round caps reach half a stroke width beyond the ends of the path, so each end is pulled
        // in by that angle. A stroke of 10 at a radius of 100 takes 0.05 radians, about 2.86
        // degrees.
        const double cap = (strokeWidth * 0.5 / g.centerlineRadius) * degreesPerRadian;
        const double base = g.startDegrees + slot * i;
        // The outer ends of the gauge have no neighbour and lose only the cap. With a start of
        // 170, a sweep of 200 and 4 segments, a slot is 50 degrees and segment 1 has 220...270
        // before the gap and cap are taken off.
        const double start = base + (i > 0 ? halfGap : 0) + cap;
        const double end = base + slot - (i < n - 1 ? halfGap : 0) - cap;
        // A slot too narrow for its gap and caps yields no span, so the result can hold fewer
        // entries than segmentCount; the stored index still names the slot.
        if (start < end) spans.push_back({i, start, end, strokeWidth, filled});  // NaN compares false
    }
    return spans;
}

void SegmentedArcGauge::drawLayer(Layer layer, GraphicsContext& context, CGSize size) const {
    const Geometry& g = geometry;
    // One scale, taken from the width, serves both axes, so the arc stays circular whatever height
    // the canvas has.
    const double scale = size.width / g.referenceWidth;
    const CGPoint centre{size.width / 2, g.centerY * scale};
    const double radius = g.centerlineRadius * scale;
    // A reference width of zero ends here too, as its scale is not finite.
    if (!std::isfinite(scale) || !std::isfinite(radius) || !(radius > 0)) return;

    // With several colours the gradient runs from the top to the bottom of the whole canvas, so
    // the segments share one gradient instead of each starting its own.
    const GraphicsContext::Shading filledShading =
        style.filledColors.size() == 1
            ? GraphicsContext::Shading::color(style.filledColors.front())
            : GraphicsContext::Shading::linearGradient(Gradient(style.filledColors), {size.width / 2, 0},
                                                       {size.width / 2, size.height});
    // The shadow layer works on the filled spans too, so only the unfilled layer takes the others.
    const bool wantsFilled = layer != Layer::unfilled;
    for (const SegmentSpan& span : segments()) {
        if (span.filled != wantsFilled) continue;
        CoreGraphics::CGMutablePath path;
        // The angles grow from start to end, which is what this direction follows; with y pointing
        // down, the arc runs clockwise on screen.
        path.addArc(centre, radius, span.startDegrees * radiansPerDegree, span.endDegrees * radiansPerDegree,
                    CoreGraphics::CGArcDirection::counterclockwise);
        const StrokeStyle stroke{.lineWidth = span.strokeWidth * scale, .lineCap = CoreGraphics::CGLineCap::round};
        if (layer == Layer::unfilled) {
            context.stroke(path, GraphicsContext::Shading::color(style.unfilledColor), stroke);
        } else if (layer == Layer::filled) {
            if (style.filledColors.empty()) continue;  // a gradient without stops shows nothing
            context.stroke(path, filledShading, stroke);
        } else if (style.filledShadow && !style.filledColors.empty()) {
            const auto& layers = style.filledShadow->layers();
            // Painted from last to first, so the first shadow in the list ends up on top. Inset
            // shadows are left out.
            for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
                if (it->inset) continue;
                // The filter goes on a copy, otherwise it would stay in force for the shadows and
                // segments drawn after it.
                GraphicsContext copy = context;
                // The shadow radius is half the blur plus the spread, and at least 0: a blur of 8
                // with a spread of 2 gives 6, a spread of -5 gives 0. Unlike the stroke width,
                // these values are not multiplied by scale.
                copy.addFilter(GraphicsContext::Filter::shadow(it->color.color(),
                                                               std::max(it->blur * 0.5 + it->spread, 0.0), it->x, it->y,
                                                               BlendMode::normal, CanvasShadowOptions::shadowOnly()));
                // With the shadow-only option this stroke leaves just its shadow; the segment
                // itself comes from the filled canvas above.
                copy.stroke(path, filledShading, stroke);
            }
        }
    }
}

View SegmentedArcGauge::body() const {
    const CGSize size = drawingSize();
    const SegmentedArcGauge self = *this;
    const BlendMode blend =
        style.compositingMode == CompositingMode::plusDarker ? BlendMode::plusDarker : BlendMode::normal;
    const CanvasOptions options{
        .opaque = false, .colorMode = CanvasColorMode::nonLinear, .rendersAsynchronously = false};
    auto canvas = [self, options](Layer layer) {
        return Canvas([self, layer](GraphicsContext& g, CGSize s) { self.drawLayer(layer, g, s); }, options);
    };
    return ZStack(Alignment::center(), {canvas(Layer::unfilled).blendMode(blend),
                                        canvas(Layer::filledShadows).blendMode(blend), canvas(Layer::filled)})
        .frame(size.width, size.height);
}

}  // namespace VurizUI

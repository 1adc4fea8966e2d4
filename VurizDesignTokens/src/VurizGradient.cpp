/*
 * Turns a layered gradient and an area size into drawable views. gradientPaints walks the layers
 * backwards and hands each to linearPaint or radialPaint, which work out the geometry or return
 * nothing for a layer that cannot paint. paintView makes a filled rectangle from each result, and
 * VurizGradientView::body stacks these once the geometry reader supplies a size. Gradient tokens
 * are assembled separately, from flat tables of layers and stops.
 */
#include "VurizDesignTokens/VurizGradient.h"

#include <cmath>

#include "DeclarativeUI/Shapes.h"
#include "DeclarativeUI/Views.h"
#include "MainThread.h"
#include "catalogue/GradientTables.h"
#include "catalogue/LazyTokens.h"

namespace VurizDesignTokens {
namespace {

using CoreGraphics::CGFloat;
using CoreGraphics::CGPoint;
using CoreGraphics::CGRect;
using CoreGraphics::CGSize;
using DeclarativeUI::View;

constexpr CGFloat kPi = 3.141592653589793;

// Converts each stop's colour (it stays adaptive and resolves when drawn) and maps its location.
template <class MapLocation>
DeclarativeUI::Gradient frameworkGradient(const std::vector<VurizGradient::Stop>& stops, MapLocation map) {
    std::vector<DeclarativeUI::Gradient::Stop> out;
    out.reserve(stops.size());
    for (const VurizGradient::Stop& stop : stops) {
        requireMainThread("VurizGradientView");
        out.push_back({stop.color.color(), map(stop.location)});
    }
    return DeclarativeUI::Gradient(std::move(out));
}

std::optional<GradientPaint> linearPaint(std::size_t index, const VurizGradient::Layer& layer,
                                         const VurizGradient::Kind::Linear& linear, CGSize size) {
    // Must come before the reads below: front() and back() are undefined on an empty vector.
    if (layer.stops.empty()) return std::nullopt;
    // These are the ends of the list, not its minimum and maximum, since stops are not sorted. A
    // single stop gives first == last and paints nothing.
    const CGFloat first = layer.stops.front().location, last = layer.stops.back().location;
    // Also refuses NaN locations: such a line has no direction.
    if (!(first < last)) return std::nullopt;
    const CGFloat w = size.width, h = size.height;
    const CGFloat t = linear.angleDegrees * kPi / 180;
    const CGFloat s = std::sin(t), c = std::cos(t);
    // The area's extent along the gradient's direction, so that locations 0 and 1 fall level with
    // opposite corners. A 100 × 100 area at 45° gives about 141.4, running from (0, 100) to (100,
    // 0).
    const CGFloat length = std::abs(w * s) + std::abs(h * c);
    auto along = [&](CGFloat location) {
        // The y term is subtracted because y grows downwards: at 0° the cosine is 1 and higher
        // locations lie further up.
        return CGPoint{w / 2 + s * length * (location - 0.5), h / 2 - c * length * (location - 0.5)};
    };
    // The line is cut to the stops' range and the locations are stretched to match, so colours
    // stay where they were: stops at 0.2, 0.6 and 1 become 0, 0.5 and 1 on a line that starts at
    // along(0.2).
    return GradientPaint{
        .layerIndex = index,
        .opacity = layer.opacity,
        .gradient = frameworkGradient(layer.stops, [&](CGFloat l) { return (l - first) / (last - first); }),
        .shading = GradientPaint::Linear{along(first), along(last)},
    };
}

std::optional<GradientPaint> radialPaint(std::size_t index, const VurizGradient::Layer& layer,
                                         const VurizGradient::Kind::Radial& radial, CGSize size) {
    const CGFloat w = size.width, h = size.height;
    const CGFloat x = w * radial.radiusX, y = h * radial.radiusY;
    // Also refuses NaN radii.
    if (!(x > 0) || !(y > 0)) return std::nullopt;
    // A 200 × 100 area with centre and radii all 0.5 gives x = 100 and y = 50, so the vertical
    // scale is 0.5 and the fill rectangle starts at (-100, -100) and measures 200 × 200. Scaling
    // its height by 0.5 gives back the area's 100.
    return GradientPaint{
        .layerIndex = index,
        .opacity = layer.opacity,
        .gradient = frameworkGradient(layer.stops, [](CGFloat l) { return l; }),
        .shading =
            GradientPaint::Radial{
                .translation = {w * radial.centerX, h * radial.centerY},
                .verticalScale = y / x,
                .fillRect = {{-w * radial.centerX, -h * radial.centerY * x / y}, {w, h * x / y}},
                .endRadius = x,
            },
    };
}

// Converts a coordinate to a unit-point fraction; an area with no extent gives 0 instead of a
// division by zero.
CGFloat fraction(CGFloat value, CGFloat whole) { return whole > 0 ? value / whole : 0; }

// One painted layer as a view filling an area of `size`.
View paintView(const GradientPaint& paint, CGSize size) {
    if (const GradientPaint::Linear* linear = paint.asLinear()) {
        const DeclarativeUI::LinearGradient shading{
            paint.gradient,
            {fraction(linear->startPoint.x, size.width), fraction(linear->startPoint.y, size.height)},
            {fraction(linear->endPoint.x, size.width), fraction(linear->endPoint.y, size.height)},
        };
        return DeclarativeUI::Rectangle().fill(shading).frame(size.width, size.height).opacity(paint.opacity);
    }
    // The fill rectangle drawn unscaled, then squeezed onto the area by the vertical scale about its
    // top-leading corner: the circle about the centre becomes the layer's ellipse.
    const GradientPaint::Radial& radial = *paint.asRadial();
    const CGRect& rect = radial.fillRect;
    // The rectangle's origin is the negated centre, so negating it again and dividing by the size
    // gives the centre as a fraction, such as 100 / 200 = 0.5.
    const DeclarativeUI::RadialGradient shading{
        paint.gradient,
        {fraction(-rect.origin.x, rect.size.width), fraction(-rect.origin.y, rect.size.height)},
        0,
        radial.endRadius,
    };
    // The order matters: the first frame gives the circle its unscaled space, the scale flattens
    // it, and the second frame returns the layout to the area's size. Both use the top-leading
    // corner, so the ellipse stays aligned with the area.
    return DeclarativeUI::Rectangle()
        .fill(shading)
        .frame(rect.size.width, rect.size.height)
        .scaleEffect(1, radial.verticalScale, DeclarativeUI::UnitPoint::topLeading())
        .frame(size.width, size.height, DeclarativeUI::Alignment::topLeading())
        .opacity(paint.opacity);
}

}  // namespace

std::vector<GradientPaint> gradientPaints(const VurizGradient& gradient, CGSize size) {
    requireMainThread("VurizGradientView");
    std::vector<GradientPaint> paints;
    const auto& layers = gradient.layers();
    // The test reads i before decrementing it, so the unsigned index reaches 0 without wrapping
    // and an empty list ends at once.
    for (std::size_t i = layers.size(); i-- > 0;) {
        const VurizGradient::Layer& layer = layers[i];
        // A kind holds one of two cases, so a null asLinear() means asRadial() is not null.
        std::optional<GradientPaint> paint = layer.kind.asLinear()
                                                 ? linearPaint(i, layer, *layer.kind.asLinear(), size)
                                                 : radialPaint(i, layer, *layer.kind.asRadial(), size);
        if (paint) paints.push_back(std::move(*paint));
    }
    return paints;
}

View VurizGradientView::body() const {
    // The closure copies the gradient, so it does not depend on this view struct staying alive.
    return DeclarativeUI::GeometryReader([gradient = gradient](const DeclarativeUI::GeometryProxy& proxy) {
        const CGSize size = proxy.size();
        std::vector<View> layers;
        // Later children of the stack are drawn over earlier ones, which puts layer 0, returned
        // last, on top.
        for (const GradientPaint& paint : gradientPaints(gradient, size)) layers.push_back(paintView(paint, size));
        return DeclarativeUI::ZStack(DeclarativeUI::Alignment::topLeading(), std::move(layers));
    });
}

namespace catalogue {

const VurizGradient& gradientToken(std::size_t index) {
    static auto& tokens = lazyTokens<VurizGradient>(kGradientCount, [](std::size_t index) {
        std::vector<VurizGradient::Layer> layers;
        for (const GradientLayerSpec& spec : kGradientLayers) {
            // Rows of all tokens share one table; the matching ones keep their table order, so a
            // token's first row is its top layer.
            if (spec.token != static_cast<int>(index)) continue;
            std::vector<VurizGradient::Stop> stops;
            // A layer's stops are one contiguous run: firstStop 4 with stopCount 3 reads entries
            // 4, 5 and 6.
            for (int s = spec.firstStop; s < spec.firstStop + spec.stopCount; ++s) {
                const GradientStopSpec& stop = kGradientStops[s];
                // A stop with an accessor shares that colour token's adaptive colour; one without
                // gets a new colour that is the same in both styles.
                stops.push_back({stop.token ? stop.token() : VurizColor(fixedColor(stop.fixed)), stop.location});
            }
            const double* g = spec.geometry;
            // A linear row uses only g[0], the angle; a radial row uses four values, centre x and
            // y, then radius x and y.
            layers.push_back({spec.kind == GradientLayerSpec::Kind::linear
                                  ? VurizGradient::Kind::linear(g[0])
                                  : VurizGradient::Kind::radial(g[0], g[1], g[2], g[3]),
                              spec.opacity, std::move(stops)});
        }
        return VurizGradient(std::move(layers));
    });
    return tokens[index].get();
}

}  // namespace catalogue
}  // namespace VurizDesignTokens

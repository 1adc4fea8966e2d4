/*
 * Supplies gradients and artwork placement that adapt to the area they are given. The elliptical
 * gradient is a circular one drawn in a large square, then squashed, turned and moved into place
 * using the numbers from placement. The angled linear gradient is computed for a fixed reference
 * box and returned as unit points, so it stretches with the view.
 */
#include "StreakCountdownActivity/StreakCountdownDrawing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "DeclarativeUI/Views.h"

namespace StreakCountdownActivity {

using namespace DeclarativeUI;

EllipticalGradientPlacement EllipticalRadialGradient::placement(CGSize size) const {
    // The width is a divisor and must be above zero, while a zero height is a valid flat ellipse.
    // Unusable radii give k = 1, a circle.
    const bool usable =
        std::isfinite(radii.width) && radii.width > 0 && std::isfinite(radii.height) && radii.height >= 0;
    const CGFloat k = usable ? radii.height / radii.width : 1;
    // A flat ellipse (k = 0) would need an endless square; the smallest positive scale stands in.
    const CGFloat m = std::max(std::min(k, CGFloat(1)), CGFloat(1e-6));
    // For a 300 by 400 area and radii 100 by 50, k is 0.5 and the side is 2 * 500 / 0.5 = 2000.
    // Squashed to 1000 high, the square still covers the area at any rotation about a centre
    // inside it.
    return {2 * std::hypot(size.width, size.height) / m, k, CGPoint{center.x * size.width, center.y * size.height}};
}

View EllipticalRadialGradient::body() const {
    const EllipticalRadialGradient gradient = *this;
    return GeometryReader([gradient](const GeometryProxy& proxy) -> View {
               const EllipticalGradientPlacement p = gradient.placement(proxy.size());
               const CGFloat endRadius = std::isfinite(gradient.radii.width) ? gradient.radii.width : 0;
               // Scaling comes before rotation, so the finished ellipse is turned; the other order
               // would squash it along the view's own vertical axis.
               return View(RadialGradient{Gradient(gradient.stops), UnitPoint::center(), 0, endRadius})
                   .frame(p.side, p.side)
                   .scaleEffect(1, p.verticalScale)
                   .rotationEffect(gradient.angle)
                   .position(p.center.x, p.center.y);
           })
        .clipped();
}

View TrailingArtwork::body() const {
    const CGFloat fromTrailing = centerFromTrailing;
    const CGFloat fromTop = centerFromTop;
    const View placed = content;
    return GeometryReader([fromTrailing, fromTop, placed](const GeometryProxy& proxy) -> View {
        // Positions count from the leading edge: 60 from the trailing edge of a 381 wide area is x
        // = 321.
        return placed.position(proxy.size().width - fromTrailing, fromTop);
    });
}

std::pair<UnitPoint, UnitPoint> angledLinearGradientPoints(double degrees) {
    constexpr double width = 381;
    constexpr double height = 160;
    const double theta = degrees * std::numbers::pi / 180;
    const double s = std::sin(theta);
    const double c = std::cos(theta);
    // Zero degrees points up and angles run clockwise. At 0 the length is 160 and the line runs
    // from (0.5, 1) to (0.5, 0); at 90 it is 381 and runs from (0, 0.5) to (1, 0.5).
    const double length = std::abs(width * s) + std::abs(-height * c);
    const double dx = s * length * 0.5 / width;
    const double dy = c * length * 0.5 / -height;
    return {UnitPoint{0.5 - dx, 0.5 - dy}, UnitPoint{0.5 + dx, 0.5 + dy}};
}

LinearGradient angledLinearGradient(std::vector<Gradient::Stop> stops, double degrees) {
    const auto [start, end] = angledLinearGradientPoints(degrees);
    return LinearGradient{Gradient(std::move(stops)), start, end};
}

}  // namespace StreakCountdownActivity

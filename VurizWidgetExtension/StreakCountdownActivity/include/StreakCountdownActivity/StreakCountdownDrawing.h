// The drawing primitives of the streak-countdown backgrounds and pictures.
//
// `EllipticalRadialGradient` paints a radial gradient squeezed into an ellipse (radii in points)
// and rotated, centred at a unit point of the area it is offered, and clipped to that area; past
// its end radius it keeps its last colour, so it covers the whole area. `TrailingArtwork` places its
// content with its centre measured from the trailing and top edges of its area, without clipping.
// `angledLinearGradient` turns an angle into a linear gradient's unit points the way a style-sheet
// linear gradient does, for a reference box of 381 × 160 whatever the real size: 0° runs from
// bottom to top, 90° from left to right, 180° from top to bottom. All are plain values, built on
// the main thread like every view.
//   EllipticalRadialGradient{stops, {0.68, 0.8}, {216.4, 178.3}, Angle::degrees(-25.39)}
#pragma once

#include <utility>
#include <vector>

#include "DeclarativeUI/Geometry.h"
#include "DeclarativeUI/Paint.h"
#include "DeclarativeUI/View.h"

namespace StreakCountdownActivity {

// How an elliptical gradient is laid over an area: a square of `side` points, centred at `center`
// (points), scaled vertically by `verticalScale` and rotated.
struct EllipticalGradientPlacement {
    DeclarativeUI::CGFloat side = 0;
    DeclarativeUI::CGFloat verticalScale = 1;
    DeclarativeUI::CGPoint center;
    friend bool operator==(const EllipticalGradientPlacement&, const EllipticalGradientPlacement&) = default;
};

struct EllipticalRadialGradient {
    std::vector<DeclarativeUI::Gradient::Stop> stops;
    DeclarativeUI::UnitPoint center;
    DeclarativeUI::CGSize radii;  // width: horizontal radius; height: vertical radius
    DeclarativeUI::Angle angle;

    // Returns the placement over an area of `size`: k = ry / rx, side = 2 × hypot(W, H) ÷ min(k, 1).
    // A horizontal radius that is not positive and finite counts as a circle (k = 1).
    EllipticalGradientPlacement placement(DeclarativeUI::CGSize size) const;
    DeclarativeUI::View body() const;
};

struct TrailingArtwork {
    DeclarativeUI::CGFloat centerFromTrailing = 0;
    DeclarativeUI::CGFloat centerFromTop = 0;
    DeclarativeUI::View content;

    DeclarativeUI::View body() const;
};

// Returns the start and end unit points of a linear gradient at `degrees`.
std::pair<DeclarativeUI::UnitPoint, DeclarativeUI::UnitPoint> angledLinearGradientPoints(double degrees);
// Returns the linear gradient of `stops` at `degrees`.
DeclarativeUI::LinearGradient angledLinearGradient(std::vector<DeclarativeUI::Gradient::Stop> stops, double degrees);

}  // namespace StreakCountdownActivity

// Geometry the tooltip outline needs beyond path recording: flattening curves into polygons and the
// boolean union and intersection of filled paths (non-zero winding). Results are polygons (move,
// lines, close) in points; curves are flattened to within `tooltipFlatness` of the true curve.
#pragma once

#include <vector>

#include "CoreGraphics/CGPath.h"

namespace VurizUI::TooltipGeometry {

// The largest distance between a curve and its flattened polygon, in points.
inline constexpr double tooltipFlatness = 0.05;

// Returns each subpath of `path` as a polygon (closed or not, as the path leaves it implied).
std::vector<std::vector<CoreGraphics::CGPoint>> flatten(const CoreGraphics::CGPath& path,
                                                        double flatness = tooltipFlatness);

// Returns the area filled by `a` or `b` (each filled with the non-zero rule).
CoreGraphics::CGPath unionOf(const CoreGraphics::CGPath& a, const CoreGraphics::CGPath& b);
// Returns the area filled by both `a` and `b`.
CoreGraphics::CGPath intersectionOf(const CoreGraphics::CGPath& a, const CoreGraphics::CGPath& b);

// Returns whether `point` lies in the area `path` fills with the non-zero rule (its curves flattened).
bool containsNonZero(const CoreGraphics::CGPath& path, CoreGraphics::CGPoint point);

}  // namespace VurizUI::TooltipGeometry

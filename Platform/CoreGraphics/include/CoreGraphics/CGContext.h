// CGContext: a drawing destination that fills areas with a colour.
//
// An interface: bitmap contexts (the UIKit image contexts) implement it. Coordinates are in points
// with the origin at the top left; the context maps them to its pixels. Not thread-safe: a context
// belongs to the thread that draws into it.
//   context.setFillColor(1, 0, 0, 1); context.fill(CGRect{0, 0, 10, 10});
#pragma once

#include "CoreGraphics/CGGeometry.h"
#include "CoreGraphics/CGPath.h"

namespace CoreGraphics {

class CGContext {
public:
    virtual ~CGContext() = default;

    // Sets the colour later fills use (extended sRGB components; drawing clamps them to 0...1).
    virtual void setFillColor(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha) = 0;
    // Fills the rectangle with the fill colour, blended over what is there.
    virtual void fill(const CGRect& rect) = 0;
    // Fills the inside of the path (non-zero winding) with the fill colour.
    virtual void fill(const CGPath& path) = 0;
    // Replaces the rectangle's pixels with transparent black.
    virtual void clear(const CGRect& rect) = 0;
};

}  // namespace CoreGraphics

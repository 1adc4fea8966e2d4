// CGPath and CGMutablePath: a recorded list of path elements (move, line, quadratic and cubic
// curves, close), the form a renderer replays and tests inspect.
//
// Paths are values (copying copies the elements). Arcs, rounded rectangles and ellipses are stored as
// cubic curves, as the platform does. Angles are in radians measured from the x axis towards the
// y axis; `CGArcDirection::clockwise` sweeps towards decreasing angles, as the platform's
// `clockwise: true` does. Every builder takes an optional transform applied to its points.
//   CGMutablePath p; p.move(to: {0, 0}) ... p.addLine({10, 0}); p.closeSubpath();
//   for (const CGPathElement& e : p.elements()) ...
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <vector>

#include "CoreGraphics/CGAffineTransform.h"
#include "CoreGraphics/CGGeometry.h"

namespace CoreGraphics {

enum class CGPathElementType {
    moveToPoint,          // starts a subpath at points[0]
    addLineToPoint,       // straight line to points[0]
    addQuadCurveToPoint,  // quadratic curve: control points[0], end points[1]
    addCurveToPoint,      // cubic curve: controls points[0] and points[1], end points[2]
    closeSubpath,         // line back to the subpath's start; no points
};

struct CGPathElement {
    CGPathElementType type = CGPathElementType::moveToPoint;
    std::array<CGPoint, 3> points{};

    // Returns how many entries of `points` the element uses (0 to 3).
    std::size_t pointCount() const;
    friend bool operator==(const CGPathElement& l, const CGPathElement& r);
};

// Direction in which an arc sweeps from its start angle to its end angle.
enum class CGArcDirection {
    counterclockwise,  // towards increasing angles
    clockwise,         // towards decreasing angles
};

// How the ends of open strokes are drawn.
enum class CGLineCap {
    butt,    // squared off at the end point
    round,   // a half circle around the end point
    square,  // squared off half the line width past the end point
};

// How stroked segments meet.
enum class CGLineJoin {
    miter,  // sharp corner, limited by the miter limit
    round,  // rounded corner
    bevel,  // cut-off corner
};

class CGPath {
public:
    CGPath() = default;

    // Returns a closed rectangle path (move to the min corner, three lines, close).
    static CGPath rect(const CGRect& rect, const CGAffineTransform& t = CGAffineTransform::identity());
    // Returns a closed ellipse inscribed in `rect`.
    static CGPath ellipse(const CGRect& rect, const CGAffineTransform& t = CGAffineTransform::identity());
    // Returns a closed rectangle with elliptical corners (radii clamped to half the sides).
    static CGPath roundedRect(const CGRect& rect, CGFloat cornerWidth, CGFloat cornerHeight,
                              const CGAffineTransform& t = CGAffineTransform::identity());

    // Returns the recorded elements in order.
    const std::vector<CGPathElement>& elements() const { return elements_; }
    // Returns whether the path has no elements.
    bool isEmpty() const { return elements_.empty(); }
    // Returns the end point of the last element (the subpath start after a close); zero when empty.
    CGPoint currentPoint() const;
    // Returns the box of every point, control points included; null when empty.
    CGRect boundingBox() const;
    // Returns the tight box of the drawn outline (curve extrema, not control points); null when empty.
    CGRect boundingBoxOfPath() const;
    // Returns a copy with every point mapped by `t`.
    CGPath transformed(const CGAffineTransform& t) const;

    friend bool operator==(const CGPath&, const CGPath&) = default;

protected:
    std::vector<CGPathElement> elements_;
    CGPoint subpathStart_{};
};

class CGMutablePath : public CGPath {
public:
    CGMutablePath() = default;
    explicit CGMutablePath(const CGPath& path) : CGPath(path) {}

    // Starts a new subpath at `point`.
    void move(CGPoint point, const CGAffineTransform& t = CGAffineTransform::identity());
    // Adds a line to `point` (a move when the path is empty).
    void addLine(CGPoint point, const CGAffineTransform& t = CGAffineTransform::identity());
    // Adds a line through each point: a move to the first, then lines.
    void addLines(std::span<const CGPoint> points, const CGAffineTransform& t = CGAffineTransform::identity());
    // Adds a quadratic curve to `point` with one control point.
    void addQuadCurve(CGPoint point, CGPoint control, const CGAffineTransform& t = CGAffineTransform::identity());
    // Adds a cubic curve to `point` with two control points.
    void addCurve(CGPoint point, CGPoint control1, CGPoint control2,
                  const CGAffineTransform& t = CGAffineTransform::identity());
    // Adds an arc of a circle; a line joins the current point to the arc's start (a move when the
    // path is empty). A full turn or more draws the whole circle.
    void addArc(CGPoint center, CGFloat radius, CGFloat startAngle, CGFloat endAngle, CGArcDirection direction,
                const CGAffineTransform& t = CGAffineTransform::identity());
    // Adds an arc of `delta` radians starting at `startAngle` (positive delta: increasing angles).
    void addRelativeArc(CGPoint center, CGFloat radius, CGFloat startAngle, CGFloat delta,
                        const CGAffineTransform& t = CGAffineTransform::identity());
    // Adds a line and an arc of `radius` tangent to the lines current point → tangent1End and
    // tangent1End → tangent2End. Collinear points or a zero radius add a line to tangent1End.
    void addArc(CGPoint tangent1End, CGPoint tangent2End, CGFloat radius,
                const CGAffineTransform& t = CGAffineTransform::identity());
    // Adds a closed rectangle subpath.
    void addRect(const CGRect& rect, const CGAffineTransform& t = CGAffineTransform::identity());
    // Adds one closed rectangle subpath per rectangle.
    void addRects(std::span<const CGRect> rects, const CGAffineTransform& t = CGAffineTransform::identity());
    // Adds a closed rounded rectangle subpath; corner radii are clamped to half the sides and
    // a zero radius gives a plain rectangle.
    void addRoundedRect(const CGRect& rect, CGFloat cornerWidth, CGFloat cornerHeight,
                        const CGAffineTransform& t = CGAffineTransform::identity());
    // Adds a closed ellipse subpath inscribed in `rect`, starting at its right-most point.
    void addEllipse(const CGRect& rect, const CGAffineTransform& t = CGAffineTransform::identity());
    // Appends every element of `path`.
    void addPath(const CGPath& path, const CGAffineTransform& t = CGAffineTransform::identity());
    // Closes the current subpath (nothing happens when the path is empty or already closed).
    void closeSubpath();

private:
    void appendArc(CGPoint center, CGFloat radius, CGFloat startAngle, CGFloat sweep, const CGAffineTransform& t);
};

}  // namespace CoreGraphics

#include "DeclarativeUI/Shapes.h"

#include <algorithm>

#include "core/Leaves.h"

namespace DeclarativeUI {

Shape::~Shape() = default;

std::string_view shapeTypeName(const std::type_info& type) { return detail::typeName(type); }

namespace {

using Paint = detail::ShapeNode::Paint;

View shapeView(const Shape& s, Paint paint, const ShapeStyle& style, FillStyle fill, StrokeStyle stroke) {
    return View(std::make_shared<detail::ShapeNode>(s.share(), paint, style, fill, std::move(stroke)));
}

// Continuous ("smooth") corners. A corner of radius r runs from the point `extent × r` before the
// corner along one edge to the same distance along the next, as two cubic curves meeting on the
// diagonal. Each curve starts with its first two control points on the edge, so the curvature grows
// from zero out of the straight edge instead of jumping as a circular arc does. The numbers are in
// units of r, in corner coordinates: s along the incoming edge (back from the corner), t along the
// outgoing one. When the rectangle is too small for the full extent the corner blends towards the
// circular quarter arc (extent 1), which a capsule therefore gets.
struct CornerCurve {
    CGFloat extent;    // where the corner leaves the edge
    CGFloat control1;  // first control point, on the edge
    CGPoint control2;  // second control point
    CGPoint middle;    // the point on the diagonal
};
constexpr CornerCurve kSmoothCorner{1.528, 1.02, {0.6, 0.0}, {0.3, 0.3}};
// A quarter circle as two 45° cubics (handle length 4/3 · tan(11.25°)).
constexpr CornerCurve kCircularCorner{
    1.0, 1.0 - 0.265216, {0.292893 + 0.187538, 0.292893 - 0.187538}, {0.292893, 0.292893}};

CornerCurve blend(CGFloat k) {
    auto mix = [k](CGFloat a, CGFloat b) { return a + (b - a) * k; };
    auto mixP = [&](CGPoint a, CGPoint b) { return CGPoint{mix(a.x, b.x), mix(a.y, b.y)}; };
    return {mix(kCircularCorner.extent, kSmoothCorner.extent), mix(kCircularCorner.control1, kSmoothCorner.control1),
            mixP(kCircularCorner.control2, kSmoothCorner.control2), mixP(kCircularCorner.middle, kSmoothCorner.middle)};
}

// How smooth a corner of radius r can be when `room` is available along its edges (1: fully).
CGFloat smoothness(CGFloat r, CGFloat room) {
    if (r <= 0) return 0;
    return std::clamp((room / r - 1) / (kSmoothCorner.extent - 1), CGFloat(0), CGFloat(1));
}

// One corner of a path running clockwise: `corner` is the rectangle's corner, `in` the unit vector
// from it back along the incoming edge and `out` along the outgoing edge; ra and rb are the radii
// along them. The path must already stand at the corner's start.
void addSmoothCorner(CGMutablePath& p, CGPoint corner, CGPoint in, CGPoint out, CGFloat ra, CGFloat rb,
                     const CornerCurve& c) {
    auto at = [&](CGFloat s, CGFloat t) {
        return CGPoint{corner.x + in.x * s * ra + out.x * t * rb, corner.y + in.y * s * ra + out.y * t * rb};
    };
    p.addCurve(at(c.middle.x, c.middle.y), at(c.control1, 0), at(c.control2.x, c.control2.y));
    p.addCurve(at(0, c.extent), at(c.control2.y, c.control2.x), at(0, c.control1));
}

// A rectangle with continuous corners; radii are (horizontal, vertical) per corner, clamped to half
// the sides.
CGPath smoothRect(const CGRect& rect, CGSize tl, CGSize tr, CGSize br, CGSize bl) {
    const CGRect r = rect.standardized();
    const CGFloat hw = r.size.width / 2, hh = r.size.height / 2;
    auto clampSize = [&](CGSize s) {
        return CGSize{std::clamp(s.width, CGFloat(0), hw), std::clamp(s.height, CGFloat(0), hh)};
    };
    tl = clampSize(tl), tr = clampSize(tr), br = clampSize(br), bl = clampSize(bl);
    auto curve = [&](CGSize s) { return blend(std::min(smoothness(s.width, hw), smoothness(s.height, hh))); };
    const CornerCurve ctl = curve(tl), ctr = curve(tr), cbr = curve(br), cbl = curve(bl);
    CGMutablePath p;
    p.move({r.minX() + tl.width * ctl.extent, r.minY()});
    p.addLine({r.maxX() - tr.width * ctr.extent, r.minY()});
    if (tr.width > 0 && tr.height > 0)
        addSmoothCorner(p, {r.maxX(), r.minY()}, {-1, 0}, {0, 1}, tr.width, tr.height, ctr);
    p.addLine({r.maxX(), r.maxY() - br.height * cbr.extent});
    if (br.width > 0 && br.height > 0)
        addSmoothCorner(p, {r.maxX(), r.maxY()}, {0, -1}, {-1, 0}, br.height, br.width, cbr);
    p.addLine({r.minX() + bl.width * cbl.extent, r.maxY()});
    if (bl.width > 0 && bl.height > 0)
        addSmoothCorner(p, {r.minX(), r.maxY()}, {1, 0}, {0, -1}, bl.width, bl.height, cbl);
    p.addLine({r.minX(), r.minY() + tl.height * ctl.extent});
    if (tl.width > 0 && tl.height > 0)
        addSmoothCorner(p, {r.minX(), r.minY()}, {0, 1}, {1, 0}, tl.height, tl.width, ctl);
    p.closeSubpath();
    return p;
}

class InsetShape final : public ShapeBase<InsetShape> {
public:
    InsetShape(std::shared_ptr<const Shape> base, CGFloat amount) : base_(std::move(base)), amount_(amount) {}
    CGPath path(const CGRect& rect) const override {
        CGRect r = rect.standardized();
        const CGFloat a = std::min({amount_, r.size.width / 2, r.size.height / 2});
        return base_->path(CGRect(r.origin.x + a, r.origin.y + a, r.size.width - 2 * a, r.size.height - 2 * a));
    }
    std::string_view typeName() const override { return base_->typeName(); }

private:
    std::shared_ptr<const Shape> base_;
    CGFloat amount_;
};

}  // namespace

View Shape::fill(const ShapeStyle& style, FillStyle fillStyle) const {
    return shapeView(*this, Paint::fill, style, fillStyle, {});
}
View Shape::stroke(const ShapeStyle& style, const StrokeStyle& strokeStyle) const {
    return shapeView(*this, Paint::stroke, style, {}, strokeStyle);
}
View Shape::stroke(const ShapeStyle& style, CGFloat lineWidth) const {
    return stroke(style, StrokeStyle{.lineWidth = lineWidth});
}
View Shape::strokeBorder(const ShapeStyle& style, const StrokeStyle& strokeStyle) const {
    InsetShape inset(share(), strokeStyle.lineWidth / 2);
    return View(
        std::make_shared<detail::ShapeNode>(inset.share(), Paint::strokeBorder, style, FillStyle{}, strokeStyle));
}
View Shape::strokeBorder(const ShapeStyle& style, CGFloat lineWidth) const {
    return strokeBorder(style, StrokeStyle{.lineWidth = lineWidth});
}
std::shared_ptr<const Shape> Shape::inset(CGFloat amount) const {
    return std::make_shared<const InsetShape>(share(), amount);
}

CGPath Rectangle::path(const CGRect& rect) const { return CGPath::rect(rect); }

CGPath RoundedRectangle::path(const CGRect& rect) const {
    if (style == RoundedCornerStyle::continuous)
        return smoothRect(rect, cornerSize, cornerSize, cornerSize, cornerSize);
    return CGPath::roundedRect(rect, cornerSize.width, cornerSize.height);
}

CGPath UnevenRoundedRectangle::path(const CGRect& rect) const {
    const CGRect r = rect.standardized();
    const CGFloat limit = std::min(r.size.width, r.size.height) / 2;
    auto clampR = [&](CGFloat v) { return std::clamp(v, CGFloat(0), limit); };
    const CGFloat tl = clampR(radii.topLeading), tr = clampR(radii.topTrailing);
    const CGFloat br = clampR(radii.bottomTrailing), bl = clampR(radii.bottomLeading);
    if (style == RoundedCornerStyle::continuous) return smoothRect(r, {tl, tl}, {tr, tr}, {br, br}, {bl, bl});
    CGMutablePath p;
    p.move({r.minX() + tl, r.minY()});
    p.addLine({r.maxX() - tr, r.minY()});
    if (tr > 0) p.addArc({r.maxX(), r.minY()}, {r.maxX(), r.minY() + tr}, tr);
    p.addLine({r.maxX(), r.maxY() - br});
    if (br > 0) p.addArc({r.maxX(), r.maxY()}, {r.maxX() - br, r.maxY()}, br);
    p.addLine({r.minX() + bl, r.maxY()});
    if (bl > 0) p.addArc({r.minX(), r.maxY()}, {r.minX(), r.maxY() - bl}, bl);
    p.addLine({r.minX(), r.minY() + tl});
    if (tl > 0) p.addArc({r.minX(), r.minY()}, {r.minX() + tl, r.minY()}, tl);
    p.closeSubpath();
    return p;
}

CGPath Capsule::path(const CGRect& rect) const {
    const CGRect r = rect.standardized();
    const CGFloat radius = std::min(r.size.width, r.size.height) / 2;
    // Continuous capsules end in half circles too: there is no room left to smooth them.
    return CGPath::roundedRect(r, radius, radius);
}

CGPath Circle::path(const CGRect& rect) const {
    const CGRect r = rect.standardized();
    const CGFloat d = std::min(r.size.width, r.size.height);
    return CGPath::ellipse(CGRect(r.midX() - d / 2, r.midY() - d / 2, d, d));
}

CGPath Ellipse::path(const CGRect& rect) const { return CGPath::ellipse(rect); }

namespace detail {

std::string_view ShapeNode::typeName() const { return viewName.empty() ? shape->typeName() : viewName; }

CGSize ShapeNode::sizeThatFits(const ProposedViewSize& p, const LeafContext&) const {
    return p.replacingUnspecifiedDimensions();
}

}  // namespace detail
}  // namespace DeclarativeUI

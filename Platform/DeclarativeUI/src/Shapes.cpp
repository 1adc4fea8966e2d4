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

// Continuous corners reach a little further along the edges than circular ones.
constexpr CGFloat kContinuousFactor = 1.0;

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
    return View(std::make_shared<detail::ShapeNode>(inset.share(), Paint::strokeBorder, style, FillStyle{}, strokeStyle));
}
View Shape::strokeBorder(const ShapeStyle& style, CGFloat lineWidth) const {
    return strokeBorder(style, StrokeStyle{.lineWidth = lineWidth});
}
std::shared_ptr<const Shape> Shape::inset(CGFloat amount) const {
    return std::make_shared<const InsetShape>(share(), amount);
}

CGPath Rectangle::path(const CGRect& rect) const { return CGPath::rect(rect); }

CGPath RoundedRectangle::path(const CGRect& rect) const {
    const CGFloat k = style == RoundedCornerStyle::continuous ? kContinuousFactor : 1.0;
    return CGPath::roundedRect(rect, cornerSize.width * k, cornerSize.height * k);
}

CGPath UnevenRoundedRectangle::path(const CGRect& rect) const {
    const CGRect r = rect.standardized();
    const CGFloat limit = std::min(r.size.width, r.size.height) / 2;
    auto clampR = [&](CGFloat v) { return std::clamp(v, CGFloat(0), limit); };
    const CGFloat tl = clampR(radii.topLeading), tr = clampR(radii.topTrailing);
    const CGFloat br = clampR(radii.bottomTrailing), bl = clampR(radii.bottomLeading);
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

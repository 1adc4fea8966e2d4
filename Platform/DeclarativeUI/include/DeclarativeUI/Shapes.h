// Shapes: views drawn from a path that fits the frame they are given (they take all offered space).
//
// Built-in shapes cover rectangles, rounded and capsule shapes, circles and ellipses; a custom shape
// derives from `ShapeBase<Self>` and implements `path(in)`. A shape used as a view is filled with
// the foreground style; `fill`, `stroke` and `strokeBorder` choose the paint.
//   RoundedRectangle(12, RoundedCornerStyle::continuous).fill(Color::white())
//   struct Wedge : ShapeBase<Wedge> { CGPath path(const CGRect& r) const override; };
#pragma once

#include <memory>
#include <string_view>
#include <type_traits>

#include "CoreGraphics/CGPath.h"
#include "DeclarativeUI/Paint.h"
#include "DeclarativeUI/View.h"

namespace DeclarativeUI {

using CoreGraphics::CGMutablePath;
using CoreGraphics::CGPath;

enum class RoundedCornerStyle {
    circular,    // quarter-circle corners
    continuous,  // smoothed corners: curvature grows out of the edges (two cubics per corner)
};

class Shape {
public:
    virtual ~Shape();
    // Returns the outline of the shape in `rect`.
    virtual CGPath path(const CGRect& rect) const = 0;
    // Returns the name tests find the shape by ("Circle", a custom shape's type name).
    virtual std::string_view typeName() const = 0;
    // Returns a shared copy of this shape.
    virtual std::shared_ptr<const Shape> share() const = 0;

    View fill(const ShapeStyle& style = ShapeStyle::foreground(), FillStyle fillStyle = {}) const;
    View stroke(const ShapeStyle& style, const StrokeStyle& strokeStyle) const;
    View stroke(const ShapeStyle& style, CGFloat lineWidth = 1) const;
    // Strokes inside the frame (the shape is inset by half the line width first).
    View strokeBorder(const ShapeStyle& style, const StrokeStyle& strokeStyle) const;
    View strokeBorder(const ShapeStyle& style, CGFloat lineWidth = 1) const;
    // Returns this shape inset by `amount` on every side.
    std::shared_ptr<const Shape> inset(CGFloat amount) const;

    operator View() const { return fill(); }  // NOLINT(implicit)
};

std::string_view shapeTypeName(const std::type_info& type);

template <class Self>
class ShapeBase : public Shape {
public:
    std::shared_ptr<const Shape> share() const override {
        // A shape without data of its own (a rectangle, a capsule) is the same whichever copy is
        // shared: one copy serves every view that uses it, instead of one allocated per view.
        if constexpr (sizeof(Self) == sizeof(Shape) && std::is_default_constructible_v<Self>) {
            static const std::shared_ptr<const Shape> only = std::make_shared<const Self>();
            return only;
        } else {
            return std::make_shared<const Self>(static_cast<const Self&>(*this));
        }
    }
    std::string_view typeName() const override { return shapeTypeName(typeid(Self)); }
};

class Rectangle final : public ShapeBase<Rectangle> {
public:
    CGPath path(const CGRect& rect) const override;
};

class RoundedRectangle final : public ShapeBase<RoundedRectangle> {
public:
    explicit RoundedRectangle(CGFloat cornerRadius, RoundedCornerStyle style = RoundedCornerStyle::continuous)
        : cornerSize{cornerRadius, cornerRadius}, style(style) {}
    RoundedRectangle(CGSize cornerSize, RoundedCornerStyle style = RoundedCornerStyle::continuous)
        : cornerSize(cornerSize), style(style) {}
    CGPath path(const CGRect& rect) const override;
    CGSize cornerSize;
    RoundedCornerStyle style;
};

struct RectangleCornerRadii {
    CGFloat topLeading = 0;
    CGFloat bottomLeading = 0;
    CGFloat bottomTrailing = 0;
    CGFloat topTrailing = 0;
    friend bool operator==(const RectangleCornerRadii&, const RectangleCornerRadii&) = default;
};

class UnevenRoundedRectangle final : public ShapeBase<UnevenRoundedRectangle> {
public:
    explicit UnevenRoundedRectangle(RectangleCornerRadii radii,
                                    RoundedCornerStyle style = RoundedCornerStyle::continuous)
        : radii(radii), style(style) {}
    CGPath path(const CGRect& rect) const override;
    RectangleCornerRadii radii;
    RoundedCornerStyle style;
};

class Capsule final : public ShapeBase<Capsule> {
public:
    explicit Capsule(RoundedCornerStyle style = RoundedCornerStyle::continuous) : style(style) {}
    CGPath path(const CGRect& rect) const override;
    RoundedCornerStyle style;
};

// The largest circle centred in the frame.
class Circle final : public ShapeBase<Circle> {
public:
    CGPath path(const CGRect& rect) const override;
};

class Ellipse final : public ShapeBase<Ellipse> {
public:
    CGPath path(const CGRect& rect) const override;
};

}  // namespace DeclarativeUI

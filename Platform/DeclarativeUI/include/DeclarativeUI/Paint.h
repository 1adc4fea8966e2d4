// Paint: what fills and strokes use — colours and gradients (`ShapeStyle`), and stroke styles.
//
// Gradients are views too (they fill their frame). Unit points place gradient ends relative to the
// frame: (0, 0) top-leading, (1, 1) bottom-trailing.
//   LinearGradient{Gradient({Color::white(), Color::blue()}), UnitPoint::top(), UnitPoint::bottom()}
#pragma once

#include <optional>
#include <variant>
#include <vector>

#include "CoreGraphics/CGPath.h"
#include "DeclarativeUI/Color.h"
#include "DeclarativeUI/Geometry.h"
#include "DeclarativeUI/View.h"

namespace DeclarativeUI {

struct Gradient {
    struct Stop {
        Color color;
        CGFloat location = 0;
        friend bool operator==(const Stop&, const Stop&) = default;
    };
    // Returns stops spread evenly from 0 to 1.
    explicit Gradient(const std::vector<Color>& colors);
    explicit Gradient(std::vector<Stop> stops) : stops(std::move(stops)) {}
    std::vector<Stop> stops;
    friend bool operator==(const Gradient&, const Gradient&) = default;
};

struct LinearGradient {
    Gradient gradient;
    UnitPoint startPoint = UnitPoint::top();
    UnitPoint endPoint = UnitPoint::bottom();
    operator View() const;  // NOLINT(implicit): fills its frame
    friend bool operator==(const LinearGradient&, const LinearGradient&) = default;
};

struct RadialGradient {
    Gradient gradient;
    UnitPoint center = UnitPoint::center();
    CGFloat startRadius = 0;
    CGFloat endRadius = 0;
    operator View() const;  // NOLINT(implicit)
    friend bool operator==(const RadialGradient&, const RadialGradient&) = default;
};

// A radial gradient stretched to the frame: radii are fractions of the frame's size.
struct EllipticalGradient {
    Gradient gradient;
    UnitPoint center = UnitPoint::center();
    CGFloat startRadiusFraction = 0;
    CGFloat endRadiusFraction = 0.5;
    operator View() const;  // NOLINT(implicit)
    friend bool operator==(const EllipticalGradient&, const EllipticalGradient&) = default;
};

// A fill or stroke paint. `foreground()` is the environment's foreground colour (primary by default).
class ShapeStyle {
public:
    ShapeStyle(Color color) : value_(std::move(color)) {}       // NOLINT(implicit)
    ShapeStyle(LinearGradient g) : value_(std::move(g)) {}      // NOLINT(implicit)
    ShapeStyle(RadialGradient g) : value_(std::move(g)) {}      // NOLINT(implicit)
    ShapeStyle(EllipticalGradient g) : value_(std::move(g)) {}  // NOLINT(implicit)
    static ShapeStyle foreground() { return ShapeStyle(Foreground{}); }

    bool isForeground() const { return std::holds_alternative<Foreground>(value_); }
    const Color* asColor() const { return std::get_if<Color>(&value_); }
    const LinearGradient* asLinearGradient() const { return std::get_if<LinearGradient>(&value_); }
    const RadialGradient* asRadialGradient() const { return std::get_if<RadialGradient>(&value_); }
    const EllipticalGradient* asEllipticalGradient() const { return std::get_if<EllipticalGradient>(&value_); }
    friend bool operator==(const ShapeStyle&, const ShapeStyle&) = default;

private:
    struct Foreground {
        friend bool operator==(const Foreground&, const Foreground&) = default;
    };
    explicit ShapeStyle(Foreground f) : value_(f) {}
    std::variant<Foreground, Color, LinearGradient, RadialGradient, EllipticalGradient> value_;
};

// How drawing combines with what is already drawn below it.
enum class BlendMode {
    normal,
    multiply,
    screen,
    overlay,
    darken,
    lighten,
    colorDodge,
    colorBurn,
    softLight,
    hardLight,
    difference,
    exclusion,
    hue,
    saturation,
    color,
    luminosity,
    sourceAtop,
    destinationOver,
    destinationOut,
    plusDarker,   // sum of the darknesses: max(0, 1 - ((1 - below) + (1 - drawn)))
    plusLighter,  // sum of the colours, clamped
};

enum class FillRule {
    nonZero,
    evenOdd,
};

struct FillStyle {
    FillRule rule = FillRule::nonZero;
    bool antialiased = true;
    friend bool operator==(const FillStyle&, const FillStyle&) = default;
};

struct StrokeStyle {
    CGFloat lineWidth = 1;
    CoreGraphics::CGLineCap lineCap = CoreGraphics::CGLineCap::butt;
    CoreGraphics::CGLineJoin lineJoin = CoreGraphics::CGLineJoin::miter;
    CGFloat miterLimit = 10;
    std::vector<CGFloat> dash;
    CGFloat dashPhase = 0;
    friend bool operator==(const StrokeStyle&, const StrokeStyle&) = default;
};

}  // namespace DeclarativeUI

// Canvas: an immediate-mode drawing view, and the GraphicsContext its renderer draws into.
//
// A canvas takes the space it is offered. When it is drawn (or `recordCanvas` asks), its renderer
// runs with a fresh context for the laid-out size; every call is recorded as a `Command` with the
// context's state at that moment (transform, opacity, blend mode, filters, clips), and the renderer
// replays the commands with cairo. A GraphicsContext is a value: a copy carries the state, and
// changing the copy (a filter, a transform) leaves the original as it was; both record into the same
// drawing. Gradient points are in the context's coordinates.
//   Canvas([](GraphicsContext& g, CGSize size) {
//       g.fill(CGPath::rect({0, 0, size.width, 4}), GraphicsContext::Shading::color(Color::blue()));
//   })
#pragma once

#include <functional>
#include <memory>
#include <variant>
#include <vector>

#include "CoreGraphics/CGAffineTransform.h"
#include "CoreGraphics/CGPath.h"
#include "DeclarativeUI/Paint.h"
#include "DeclarativeUI/View.h"

namespace DeclarativeUI {

class ViewRef;

// Options of a canvas shadow filter (bit set).
struct CanvasShadowOptions {
    unsigned bits = 0;
    // Draws only the shadow, not the shape that casts it.
    static constexpr CanvasShadowOptions shadowOnly() { return {1}; }
    constexpr bool contains(CanvasShadowOptions o) const { return (bits & o.bits) == o.bits && o.bits != 0; }
    friend constexpr bool operator==(const CanvasShadowOptions&, const CanvasShadowOptions&) = default;
};

class GraphicsContext {
public:
    using CGAffineTransform = CoreGraphics::CGAffineTransform;
    using CGPath = CoreGraphics::CGPath;

    // The paint of a fill or stroke.
    class Shading {
    public:
        struct Linear {
            Gradient gradient;
            CGPoint start;
            CGPoint end;
            friend bool operator==(const Linear&, const Linear&) = default;
        };
        struct Radial {
            Gradient gradient;
            CGPoint center;
            CGFloat startRadius = 0;
            CGFloat endRadius = 0;
            friend bool operator==(const Radial&, const Radial&) = default;
        };
        static Shading color(Color color) { return Shading(std::move(color)); }
        static Shading linearGradient(Gradient gradient, CGPoint start, CGPoint end) {
            return Shading(Linear{std::move(gradient), start, end});
        }
        static Shading radialGradient(Gradient gradient, CGPoint center, CGFloat startRadius, CGFloat endRadius) {
            return Shading(Radial{std::move(gradient), center, startRadius, endRadius});
        }
        const Color* asColor() const { return std::get_if<Color>(&value_); }
        const Linear* asLinearGradient() const { return std::get_if<Linear>(&value_); }
        const Radial* asRadialGradient() const { return std::get_if<Radial>(&value_); }
        friend bool operator==(const Shading&, const Shading&) = default;

    private:
        explicit Shading(std::variant<Color, Linear, Radial> v) : value_(std::move(v)) {}
        std::variant<Color, Linear, Radial> value_;
    };

    using ShadowOptions = CanvasShadowOptions;

    // A filter applied to what is drawn after it is added: a shadow (radius and offset in the
    // canvas's points, whatever the context's transform).
    struct Filter {
        Color color = Color::black();
        CGFloat radius = 0;
        CGFloat x = 0;
        CGFloat y = 0;
        BlendMode blendMode = BlendMode::normal;
        ShadowOptions options;
        static Filter shadow(Color color, CGFloat radius, CGFloat x = 0, CGFloat y = 0,
                             BlendMode blendMode = BlendMode::normal, ShadowOptions options = {}) {
            return {std::move(color), radius, x, y, blendMode, options};
        }
        friend bool operator==(const Filter&, const Filter&) = default;
    };

    // One recorded operation.
    struct Command {
        enum class Kind {
            fill,    // `path` filled with `shading`
            stroke,  // `path` stroked with `shading` and `strokeStyle`
            layer,   // `layer` drawn as one group, then composited
        };
        Kind kind = Kind::fill;
        CGPath path;
        // Maps the context's coordinates (those of `path`) to the canvas's.
        CGAffineTransform transform;
        Shading shading = Shading::color(Color::clear());
        FillStyle fillStyle;
        StrokeStyle strokeStyle;
        double opacity = 1;
        BlendMode blendMode = BlendMode::normal;
        std::vector<Filter> filters;
        // Clip paths in canvas coordinates, all of which apply.
        std::vector<CGPath> clips;
        std::vector<Command> layer;
    };

    // A context for a canvas of `size`, recording into a new drawing.
    explicit GraphicsContext(CGSize size);

    // Applied to every later call's drawing.
    double opacity = 1;
    BlendMode blendMode = BlendMode::normal;

    CGSize size() const { return size_; }
    const CGAffineTransform& transform() const { return transform_; }
    // The transforms apply before the current one (the next drawing is moved, then transformed).
    void translateBy(CGFloat x, CGFloat y);
    void scaleBy(CGFloat x, CGFloat y);
    void rotate(Angle angle);
    void concatenate(const CGAffineTransform& t);
    void addFilter(Filter filter);
    // Limits later drawing to `path` (in the context's current coordinates).
    void clip(const CGPath& path);

    void fill(const CGPath& path, const Shading& shading, FillStyle style = {});
    void stroke(const CGPath& path, const Shading& shading, const StrokeStyle& style);
    void stroke(const CGPath& path, const Shading& shading, CGFloat lineWidth = 1);
    // Draws `content` into a new layer (a context with this one's transform and clips), composited
    // with this context's opacity, blend mode and filters.
    void drawLayer(const std::function<void(GraphicsContext&)>& content);

    // Returns the commands recorded into this context's drawing so far.
    const std::vector<Command>& commands() const { return *drawing_; }

private:
    Command record(Command::Kind kind) const;
    CGSize size_;
    CGAffineTransform transform_;
    std::vector<Filter> filters_;
    std::vector<CGPath> clips_;
    std::shared_ptr<std::vector<Command>> drawing_;
};

enum class CanvasColorMode {
    nonLinear,       // sRGB values blended as they are
    linear,          // blended in linear light (recorded; drawn as nonLinear)
    extendedLinear,  // as linear, beyond 0...1 (recorded; drawn as nonLinear)
};

struct CanvasOptions {
    // Whether the canvas promises to cover every pixel of its frame (recorded).
    bool opaque = false;
    CanvasColorMode colorMode = CanvasColorMode::nonLinear;
    // Whether drawing may happen off the main thread (recorded; drawing is synchronous here).
    bool rendersAsynchronously = false;
};

// Returns a canvas view that draws with `renderer` at the size it is laid out at.
View Canvas(std::function<void(GraphicsContext&, CGSize)> renderer, CanvasOptions options = {});

// Returns the commands a laid-out canvas draws (none for other views or an unplaced canvas).
std::vector<GraphicsContext::Command> recordCanvas(const ViewRef& canvas);
// Returns the options a canvas was made with (null for other views).
const CanvasOptions* canvasOptions(const ViewRef& canvas);

}  // namespace DeclarativeUI

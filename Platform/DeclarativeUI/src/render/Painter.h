// Painter: draws a laid-out element tree with cairo (private).
//
// One painter per drawing. Modifier layers are drawn outside-in (RenderCairo.cpp); leaves (shapes,
// text, images, symbols and canvases) in RenderLeaves.cpp. Effects that need pixels (blur, shadows,
// brightness, some blend modes) draw their content into an offscreen image at device resolution.
#pragma once

#include <cairo.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "DeclarativeUI/Availability.h"
#include "DeclarativeUI/Canvas.h"
#include "DeclarativeUI/Element.h"
#include "DeclarativeUI/Paint.h"
#include "DeclarativeUI/Render.h"
#include "DeclarativeUI/ViewHost.h"
#include "render/PixelEffects.h"

namespace UIKit {
class UIView;
}

namespace DeclarativeUI::detail {

class ShapeNode;
class TextNode;
class ImageNode;
class CanvasNode;
class HostedUIViewNode;

// Returns whether a system symbol points along the reading direction (mirrored right to left).
bool isDirectionalSymbol(std::string_view name);

// Paints a drawing of `width` × `height` device pixels with `paint` into premultiplied ARGB pixels,
// or into a PNG, SVG or PDF file (throws std::runtime_error when the file cannot be written). The
// file is made whole in memory and then written under a temporary name and renamed, so a failure
// never leaves a cut or empty picture (FileManager::writeOutputFile).
UIKit::UIImagePixels paintToPixels(int width, int height, const std::function<void(cairo_t*)>& paint);
void paintToFile(const std::filesystem::path& path, ImageFormat format, int width, int height,
                 const std::function<void(cairo_t*)>& paint);
// Writes the image surface `surface` as a PNG file at `path` the same way (throws std::runtime_error).
void writeSurfaceToPNG(cairo_surface_t* surface, const std::filesystem::path& path);

// Appends a path to the cairo context's current path.
void addPath(cairo_t* cr, const CoreGraphics::CGPath& path);

// An image surface holding part of the drawing, at device resolution.
struct Offscreen {
    cairo_surface_t* surface = nullptr;
    int x = 0;  // device position of the top-left pixel
    int y = 0;
    Offscreen() = default;
    Offscreen(const Offscreen&) = delete;
    Offscreen& operator=(const Offscreen&) = delete;
    ~Offscreen();
    PixelBuffer pixels() const;
};

// Returns the device pixels per user unit of the context's current matrix.
double deviceScaleOf(cairo_t* cr);
// Draws `draw` into an offscreen image covering `rect` grown by `margin` (user units), limited to
// the current clip; `cr` points at the offscreen context while `draw` runs, and the target origin
// (when given) is moved by the offscreen's device position meanwhile. Null when nothing of it is
// visible.
std::unique_ptr<Offscreen> rasterizeRegion(cairo_t*& cr, const CGRect& rect, double margin,
                                           const std::function<void()>& draw, double* targetOriginX = nullptr,
                                           double* targetOriginY = nullptr);
// Draws a hosted UIKit view's layer tree with its top-left corner at `origin`, in the colours of
// `scheme`.
void drawHostedUIView(cairo_t* cr, UIKit::UIView& view, CGPoint origin, ColorScheme scheme);

// Paints an offscreen image back at its device position (shifted by `dx`, `dy` device units); with
// `only`, just that part of it (the rest being clear).
void paintOffscreen(cairo_t* cr, const Offscreen& image, BlendMode mode = BlendMode::normal, double dx = 0,
                    double dy = 0, const std::optional<PixelRect>& only = std::nullopt);
// Ends the group pushed last on `cr` and paints it at `alpha` with the current operator. Where the
// group is an image and the operator is over, only the part of it holding ink is composited: a group
// is as large as the clip (a whole picture for a button's title), and painting its clear rest over
// the target changes nothing.
void paintGroupWithAlpha(cairo_t* cr, double alpha);
// Paints the drop shadow of what `image` holds (which it changes): its coverage in a colour
// (non-premultiplied components and opacity 0...1) blurred with a gaussian of `sigma` device pixels,
// `dx`, `dy` device units away. Only the part the blur reaches is blurred and painted.
void paintShadow(cairo_t* cr, const Offscreen& image, double red, double green, double blue, double alpha, double sigma,
                 double dx, double dy);

struct Painter {
    const ViewHost& host;
    cairo_t* cr;
    // Whether the content being drawn is marked accentable.
    bool accentable = false;
    // The opacity of an opacity layer right around the blur layer being drawn, which the blur applies
    // to its pixels before rounding them (1 otherwise).
    double blurOpacity = 1;
    // The image the drawing is composited on, which backdrops read (null for vector output), and the
    // device position of the current target's origin on it (offscreen images sit elsewhere).
    cairo_surface_t* backdropSource = nullptr;
    double targetOriginX = 0;
    double targetOriginY = 0;

    // Views still leaving with their removal transition, and while one is drawn, its old frames.
    std::vector<ViewHost::LeavingView> leaving;
    const LayoutResult* removedFrames = nullptr;

    std::optional<CGRect> frameOf(const Element& e, std::size_t layer) const;
    // Whether an element is drawn: placed, or holding something placed.
    bool isShown(const Element& e) const;
    Color::Resolved resolve(const Color& c, const EnvironmentValues& env) const;
    Color accentColor(const EnvironmentValues& env) const;
    // The one colour of a group in the accented widget style: the accent colour for the accent
    // group, the widget's primary accented colour for the default group.
    Color::Resolved accentedGroupColor(const EnvironmentValues& env, bool accentGroup) const;
    Color foreground(const EnvironmentValues& env) const;
    void setColor(const Color& c, const EnvironmentValues& env);
    // Sets the paint for a shape style over `rect`; returns a pattern to release (or null).
    cairo_pattern_t* setStyle(const ShapeStyle& style, const CGRect& rect, const EnvironmentValues& env);
    // Adds a gradient's stops to a cairo gradient pattern, in the environment's colours.
    void addStops(cairo_pattern_t* pattern, const Gradient& gradient, const EnvironmentValues& env);
    // Fills the current path, or strokes it when `stroke` is given.
    void paintPath(const FillStyle& fill, const StrokeStyle* stroke);
    // Sets a blend mode as cairo operator; returns false for modes cairo cannot express.
    static bool setOperator(cairo_t* cr, BlendMode mode);

    void drawElement(const Element& e);
    // Draws the views leaving over `anchor` (after its own content).
    void drawLeaving(const Element& anchor);
    // Draws `draw` moved, scaled and faded as a transition has it.
    void drawWithTransition(const ViewHost::TransitionEffect& fx, const CGRect& frame,
                            const std::function<void()>& draw);
    void drawLayer(const Element& e, std::size_t layer);
    void drawBase(const Element& e);

    void drawShape(const ShapeNode& s, const CGRect& frame, const EnvironmentValues& env);
    void drawText(const TextNode& t, const CGRect& frame, const EnvironmentValues& env);
    void drawImage(const ImageNode& i, const CGRect& frame, const EnvironmentValues& env);
    void drawSymbol(const ImageNode& i, const CGRect& frame, const EnvironmentValues& env);
    void drawCanvas(const CanvasNode& c, const CGRect& frame, const EnvironmentValues& env);
    // Draws recorded canvas commands; `bounds` is the canvas in the current user space.
    void replay(const std::vector<GraphicsContext::Command>& commands, const CGRect& bounds,
                const EnvironmentValues& env);

    // Mirrors what is drawn next about the vertical centre line of `frame`.
    void mirror(const CGRect& frame);
    // Returns the device pixels per user unit.
    double deviceScale() const;
    // Draws `draw` into an offscreen image covering `rect` grown by `margin` (user units), limited
    // to the current clip. Null when nothing of it is visible.
    std::unique_ptr<Offscreen> rasterize(const CGRect& rect, double margin, const std::function<void()>& draw);
    // Paints an offscreen image back at its device position (shifted by `dx`, `dy` device units).
    void paint(const Offscreen& image, BlendMode mode = BlendMode::normal, double dx = 0, double dy = 0);
    // Paints the composited drawing behind `frame` into it, unchanged.
    void drawBackdrop(const CGRect& frame);
    // Draws a glass material in `shape` over `frame`: a soft shadow, a milky fill (tinted when the
    // glass has a tint) and a bright rim.
    void drawGlass(const Glass& glass, const Shape& shape, const CGRect& frame, const EnvironmentValues& env);
    // Draws `draw`, then a blurred shadow of it below, as a shadow modifier does.
    void drawWithShadow(const CGRect& frame, const Color& color, CGFloat radius, CGFloat x, CGFloat y,
                        const EnvironmentValues& env, const std::function<void()>& draw, bool shadowOnly = false);
};

}  // namespace DeclarativeUI::detail

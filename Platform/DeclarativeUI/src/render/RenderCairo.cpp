// Draws a laid-out element tree with cairo: modifier layers, offscreen effects and the entry points.
#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "DeclarativeUI/Availability.h"
#include "DeclarativeUI/Backdrop.h"
#include "DeclarativeUI/Modifiers.h"
#include "DeclarativeUI/Render.h"
#include "DeclarativeUI/SafeAreaInset.h"
#include "DeclarativeUI/ViewHost.h"
#include "Foundation/FileManager.h"
#include "UIKit/SymbolGlyph.h"
#include "UIKit/UIImage.h"
#include "UIKit/UIView.h"
#include "core/Leaves.h"
#include "layout/LayoutEngine.h"
#include "layout/StackLayout.h"
#include "render/Painter.h"

namespace DeclarativeUI {

namespace detail {

namespace {
// The largest offscreen side, in device pixels (bigger effects are cut to it).
constexpr int kMaxOffscreenSide = 8192;
}  // namespace

// Only puts the path on the context. The caller then fills, strokes or clips it, as drawGlass and
// the clip-shape branch of drawLayer do.
void addPath(cairo_t* cr, const CoreGraphics::CGPath& path) { UIKit::addCairoPath(cr, path); }

// An Offscreen owns its surface. When rasterizeRegion gives up on a surface in an error state,
// this is also what releases it, since dropping the unique_ptr runs the destructor.
Offscreen::~Offscreen() {
    if (surface) cairo_surface_destroy(surface);
}

// The flush brings pending cairo drawing into memory before the pixels are read. The returned view
// borrows that memory, so it must not outlive the Offscreen, and whoever writes through it has to
// call cairo_surface_mark_dirty before cairo uses the surface again. Cairo counts the stride in
// bytes, hence the division by 4: 400 bytes a row are 100 pixels.
PixelBuffer Offscreen::pixels() const {
    cairo_surface_flush(surface);
    return {reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(surface)),
            cairo_image_surface_get_width(surface), cairo_image_surface_get_height(surface),
            cairo_image_surface_get_stride(surface) / 4};
}

// Layer 0 is the bare element and layer modifiers().size() the outermost modifier. Normally the
// host supplies the frame; while a leaving view is drawn, removedFrames is set and the frames
// recorded for that view are used instead.
std::optional<CGRect> Painter::frameOf(const Element& e, std::size_t layer) const {
    if (!removedFrames) return ViewRef(&host, &e).frame(layer);
    if (const CGRect* f = removedFrames->frame(e, layer)) return *f;
    // Wrappers laid out through their children: the union of the children's frames.
    if (e.kind() != ElementKind::wrapper) return std::nullopt;
    // Children are measured at their outermost layer and those without a frame are skipped, so the
    // result stays nullopt when none has one. Whichever layer of the wrapper was asked for, the
    // same union comes back.
    std::optional<CGRect> u;
    for (const Element* c : e.children()) {
        if (auto f = frameOf(*c, c->modifiers().size())) u = u ? u->unionWith(*f) : *f;
    }
    return u;
}

// For a leaving view, an element counts as shown when it has a recorded base frame or when some
// descendant does. The search goes down the children because a wrapper may have no frame of its
// own and must still be walked to reach them.
bool Painter::isShown(const Element& e) const {
    if (!removedFrames) return ViewRef(&host, &e).isLive();
    if (removedFrames->frame(e, 0)) return true;
    return std::any_of(e.children().begin(), e.children().end(), [&](const Element* c) { return isShown(*c); });
}

Color Painter::accentColor(const EnvironmentValues& env) const { return env.tint.value_or(Color::white()); }

Color::Resolved Painter::accentedGroupColor(const EnvironmentValues& env, bool accentGroup) const {
    const Color::Resolved a = accentColor(env).resolve(env.colorScheme);
    if (accentGroup) return a;
    // The default group: the accent colour taken most of the way to white, so that the two groups
    // stay apart and both read on the system's dark tinted glass.
    constexpr double kLift = 0.75;
    // Each component moves three quarters of the way to 1: 0.2 becomes 0.2 + 0.8 * 0.75 = 0.8, 0
    // becomes 0.75 and 1 stays 1. Opacity is left alone.
    return {a.red + (1 - a.red) * kLift, a.green + (1 - a.green) * kLift, a.blue + (1 - a.blue) * kLift, a.opacity};
}

// Turns a colour into the components to paint for the widget rendering mode. setColor, addStops
// and drawWithShadow go through here, so solid fills, gradient stops and shadows follow the mode
// alike; a colour resolved directly would escape it.
Color::Resolved Painter::resolve(const Color& c, const EnvironmentValues& env) const {
    Color::Resolved r = c.resolve(env.colorScheme);
    switch (env.widgetRenderingMode) {
        case WidgetRenderingMode::fullColor:
            return r;
        case WidgetRenderingMode::accented: {
            // Every colour becomes its group's colour, keeping only its opacity: a dark text on a
            // background the style removed stays as readable as a light one.
            const Color::Resolved g = accentedGroupColor(env, accentable);
            // The opacities multiply: black at 0.5 in a group whose colour has opacity 0.8 is
            // painted in the group's colour at 0.4.
            return {g.red, g.green, g.blue, r.opacity * g.opacity};
        }
        case WidgetRenderingMode::vibrant: {
            // The weights add up to 1, so white stays 1 and black 0, while pure green becomes a
            // grey of 0.7152.
            const double l = 0.2126 * r.red + 0.7152 * r.green + 0.0722 * r.blue;
            return {l, l, l, r.opacity};
        }
    }
    return r;
}

Color Painter::foreground(const EnvironmentValues& env) const { return env.foregroundColor.value_or(Color::primary()); }

void Painter::setColor(const Color& c, const EnvironmentValues& env) {
    const Color::Resolved r = resolve(c, env);
    cairo_set_source_rgba(cr, r.red, r.green, r.blue, r.opacity);
}

// Makes the style the source of cr, with `rect` as the frame its unit points refer to. A gradient
// is returned as a pattern the caller must destroy (cairo holds its own reference while it is the
// source); a plain colour returns null. Cairo fixes a pattern to the transform in force when it is
// set, so scaling or mirroring has to come before this call.
cairo_pattern_t* Painter::setStyle(const ShapeStyle& style, const CGRect& rect, const EnvironmentValues& env) {
    // Maps a unit point into the rectangle: x = 0.5 in a frame starting at 10 and 100 wide gives
    // 60.
    auto at = [&](UnitPoint u) {
        return CGPoint{rect.origin.x + u.x * rect.size.width, rect.origin.y + u.y * rect.size.height};
    };
    if (const Color* c = style.asColor()) {
        setColor(*c, env);
        return nullptr;
    }
    if (const LinearGradient* g = style.asLinearGradient()) {
        const CGPoint a = at(g->startPoint), b = at(g->endPoint);
        cairo_pattern_t* p = cairo_pattern_create_linear(a.x, a.y, b.x, b.y);
        addStops(p, g->gradient, env);
        cairo_set_source(cr, p);
        return p;
    }
    if (const RadialGradient* g = style.asRadialGradient()) {
        const CGPoint c = at(g->center);
        // These radii are lengths in user units, while the elliptical gradient below takes
        // fractions of the frame's size.
        cairo_pattern_t* p = cairo_pattern_create_radial(c.x, c.y, g->startRadius, c.x, c.y, g->endRadius);
        addStops(p, g->gradient, env);
        cairo_set_source(cr, p);
        return p;
    }
    if (const EllipticalGradient* g = style.asEllipticalGradient()) {
        // A unit circle stretched to the frame.
        cairo_pattern_t* p = cairo_pattern_create_radial(0, 0, g->startRadiusFraction, 0, 0, g->endRadiusFraction);
        addStops(p, g->gradient, env);
        const CGPoint c = at(g->center);
        cairo_matrix_t m;
        cairo_matrix_init_translate(&m, c.x, c.y);
        // With a 200 by 100 frame, a radius fraction of 0.5 reaches 100 units sideways and 50 up
        // and down. The tiny lower bound keeps the matrix invertible when the frame has no width
        // or height.
        cairo_matrix_scale(&m, std::max(rect.size.width, 1e-9), std::max(rect.size.height, 1e-9));
        // The matrix was built from the unit circle to the frame, but cairo wants a pattern's
        // matrix to go from user space to pattern space, so it is turned round.
        cairo_matrix_invert(&m);
        cairo_pattern_set_matrix(p, &m);
        cairo_set_source(cr, p);
        return p;
    }
    // A style that is none of the kinds above is painted in the foreground colour.
    setColor(foreground(env), env);
    return nullptr;
}

// Stops are resolved one by one, so in the accented mode a gradient ends up with one colour
// throughout and only its opacities still vary.
void Painter::addStops(cairo_pattern_t* pattern, const Gradient& gradient, const EnvironmentValues& env) {
    for (const auto& s : gradient.stops) {
        const Color::Resolved r = resolve(s.color, env);
        cairo_pattern_add_color_stop_rgba(pattern, s.location, r.red, r.green, r.blue, r.opacity);
    }
}

// Paints the path already on cr with the source already set, and uses the path up. With a stroke,
// `fill` is ignored. The fill rule, antialiasing and line settings stay on cr until a surrounding
// restore.
void Painter::paintPath(const FillStyle& fill, const StrokeStyle* stroke) {
    if (!stroke) {
        cairo_set_fill_rule(cr, fill.rule == FillRule::evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
        cairo_set_antialias(cr, fill.antialiased ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
        cairo_fill(cr);
        return;
    }
    using Cap = CoreGraphics::CGLineCap;
    using Join = CoreGraphics::CGLineJoin;
    cairo_set_line_width(cr, stroke->lineWidth);
    cairo_set_line_cap(cr, stroke->lineCap == Cap::round    ? CAIRO_LINE_CAP_ROUND
                           : stroke->lineCap == Cap::square ? CAIRO_LINE_CAP_SQUARE
                                                            : CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(cr, stroke->lineJoin == Join::round   ? CAIRO_LINE_JOIN_ROUND
                            : stroke->lineJoin == Join::bevel ? CAIRO_LINE_JOIN_BEVEL
                                                              : CAIRO_LINE_JOIN_MITER);
    cairo_set_miter_limit(cr, stroke->miterLimit);
    // An empty dash list passes a count of 0, which cairo takes as a solid line.
    cairo_set_dash(cr, stroke->dash.data(), static_cast<int>(stroke->dash.size()), stroke->dashPhase);
    cairo_stroke(cr);
}

// Sets the operator for `mode` and tells whether cairo has it. False comes back for plusDarker
// alone, with multiply already set, so a caller that cannot work on pixels can go on and paint.
// The operator stays on cr, so call this between a save and a restore.
bool Painter::setOperator(cairo_t* cr, BlendMode mode) {
    cairo_operator_t op = CAIRO_OPERATOR_OVER;
    switch (mode) {
        case BlendMode::normal:
            op = CAIRO_OPERATOR_OVER;
            break;
        case BlendMode::multiply:
            op = CAIRO_OPERATOR_MULTIPLY;
            break;
        case BlendMode::screen:
            op = CAIRO_OPERATOR_SCREEN;
            break;
        case BlendMode::overlay:
            op = CAIRO_OPERATOR_OVERLAY;
            break;
        case BlendMode::darken:
            op = CAIRO_OPERATOR_DARKEN;
            break;
        case BlendMode::lighten:
            op = CAIRO_OPERATOR_LIGHTEN;
            break;
        case BlendMode::colorDodge:
            op = CAIRO_OPERATOR_COLOR_DODGE;
            break;
        case BlendMode::colorBurn:
            op = CAIRO_OPERATOR_COLOR_BURN;
            break;
        case BlendMode::softLight:
            op = CAIRO_OPERATOR_SOFT_LIGHT;
            break;
        case BlendMode::hardLight:
            op = CAIRO_OPERATOR_HARD_LIGHT;
            break;
        case BlendMode::difference:
            op = CAIRO_OPERATOR_DIFFERENCE;
            break;
        case BlendMode::exclusion:
            op = CAIRO_OPERATOR_EXCLUSION;
            break;
        case BlendMode::hue:
            op = CAIRO_OPERATOR_HSL_HUE;
            break;
        case BlendMode::saturation:
            op = CAIRO_OPERATOR_HSL_SATURATION;
            break;
        case BlendMode::color:
            op = CAIRO_OPERATOR_HSL_COLOR;
            break;
        case BlendMode::luminosity:
            op = CAIRO_OPERATOR_HSL_LUMINOSITY;
            break;
        case BlendMode::sourceAtop:
            op = CAIRO_OPERATOR_ATOP;
            break;
        case BlendMode::destinationOver:
            op = CAIRO_OPERATOR_DEST_OVER;
            break;
        case BlendMode::destinationOut:
            op = CAIRO_OPERATOR_DEST_OUT;
            break;
        case BlendMode::plusLighter:
            op = CAIRO_OPERATOR_ADD;
            break;
        case BlendMode::plusDarker:
            // No cairo operator; the closest one stands in where pixels cannot be reached.
            cairo_set_operator(cr, CAIRO_OPERATOR_MULTIPLY);
            return false;
    }
    cairo_set_operator(cr, op);
    return true;
}

// Measures how long one user unit along x is in device pixels: under a scale of 2 and a quarter
// turn, (1, 0) becomes (0, 2), whose length is 2. Under uneven scaling the answer is that of the x
// axis. The lower bound lets drawWithShadow divide by it.
double deviceScaleOf(cairo_t* cr) {
    double x = 1, y = 0;
    cairo_user_to_device_distance(cr, &x, &y);
    return std::max(1e-9, std::hypot(x, y));
}

double Painter::deviceScale() const { return deviceScaleOf(cr); }

// Hands over the painter's own cr by reference, so whatever `draw` paints through the painter
// lands in the offscreen image, and lets the target origin follow, which drawBackdrop needs to
// find its place.
std::unique_ptr<Offscreen> Painter::rasterize(const CGRect& rect, double margin, const std::function<void()>& draw) {
    return rasterizeRegion(cr, rect, margin, draw, &targetOriginX, &targetOriginY);
}

// dx and dy are device pixels, not user units.
void Painter::paint(const Offscreen& image, BlendMode mode, double dx, double dy) {
    paintOffscreen(cr, image, mode, dx, dy);
}

// Runs `draw` with cr pointing at a new clear image that covers `rect` grown by `margin` (user
// units), at device resolution. Returns null without calling `draw` when nothing of it is visible,
// its bounds are not finite or the surface cannot be made, so callers must test the result.
// Because cr is a reference, `draw` has to paint through that same variable and not through a copy
// taken earlier.
std::unique_ptr<Offscreen> rasterizeRegion(cairo_t*& cr, const CGRect& rect, double margin,
                                           const std::function<void()>& draw, double* targetOriginX,
                                           double* targetOriginY) {
    double unusedX = 0, unusedY = 0;
    if (!targetOriginX) targetOriginX = &unusedX;
    if (!targetOriginY) targetOriginY = &unusedY;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    // The image is cut to what the clip can show: a rect from 0 to 100 with a margin of 20, under
    // a clip from 0 to 90, gives 0 to 90 instead of -20 to 120.
    cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
    const CGRect grown(rect.minX() - margin, rect.minY() - margin, rect.size.width + 2 * margin,
                       rect.size.height + 2 * margin);
    const double left = std::max(grown.minX(), x1), top = std::max(grown.minY(), y1);
    const double right = std::min(grown.maxX(), x2), bottom = std::min(grown.maxY(), y2);
    // The test is written as a negation so that a NaN edge, for which each comparison is false,
    // also ends here.
    if (!(right > left && bottom > top)) return nullptr;
    // The device bounding box of the visible part.
    double dx[4] = {left, right, left, right}, dy[4] = {top, top, bottom, bottom};
    double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    // Each corner is transformed, since under a rotation any of them can be the outermost: a unit
    // square turned by 45 degrees spans about -0.707 to 0.707 in x and 0 to 1.414 in y.
    for (int i = 0; i < 4; ++i) {
        cairo_user_to_device(cr, &dx[i], &dy[i]);
        minX = std::min(minX, dx[i]), maxX = std::max(maxX, dx[i]);
        minY = std::min(minY, dy[i]), maxY = std::max(maxY, dy[i]);
    }
    // The casts to int below are undefined for infinities and NaN, so such bounds stop here.
    if (!std::isfinite(minX) || !std::isfinite(minY) || !std::isfinite(maxX) || !std::isfinite(maxY)) return nullptr;
    auto image = std::make_unique<Offscreen>();
    image->x = static_cast<int>(std::floor(minX));
    image->y = static_cast<int>(std::floor(minY));
    // Rounding outward keeps partly covered pixels: 10.3 to 20.2 gives x = 10 and a width of 21 -
    // 10 = 11. The origin stays where it is, so an oversized image loses its right and bottom
    // parts.
    const int w = std::clamp(static_cast<int>(std::ceil(maxX)) - image->x, 1, kMaxOffscreenSide);
    const int h = std::clamp(static_cast<int>(std::ceil(maxY)) - image->y, 1, kMaxOffscreenSide);
    image->surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    if (cairo_surface_status(image->surface) != CAIRO_STATUS_SUCCESS) return nullptr;
    cairo_t* sub = cairo_create(image->surface);
    cairo_matrix_t m;
    // The image gets the transform of cr shifted by its own origin, so content falls on the same
    // pixel grid: what was at device (110, 60) lands at (10, 10) of an image whose origin is (100,
    // 50). Clip and operator are not carried over; the new context starts with cairo's defaults.
    cairo_get_matrix(cr, &m);
    m.x0 -= image->x;
    m.y0 -= image->y;
    cairo_set_matrix(sub, &m);
    cairo_t* saved = cr;
    cr = sub;
    *targetOriginX += image->x;
    *targetOriginY += image->y;
    // While `draw` runs, the target origin includes this image's position. It is added and not
    // assigned, so nested images sum up: one at 20 inside one at 100 sits at 120 on the final
    // surface.
    draw();
    *targetOriginX -= image->x;
    *targetOriginY -= image->y;
    cr = saved;
    cairo_destroy(sub);
    cairo_surface_flush(image->surface);
    return image;
}

// Paints an offscreen image back at the place it was taken from, shifted by dx and dy device
// pixels. `only` limits the work to a part given in the image's own pixels, such as the region a
// blur returned.
void paintOffscreen(cairo_t* cr, const Offscreen& image, BlendMode mode, double dx, double dy,
                    const std::optional<PixelRect>& only) {
    // An empty part means there is nothing to paint, while no part at all means the whole image.
    if (only && only->empty()) return;
    cairo_save(cr);
    // The image already holds device pixels, so the current transform must not scale or turn it a
    // second time. The caller's clip still holds.
    cairo_identity_matrix(cr);
    if (only) {
        // Whole pixels around the part (shifted, and one more for the filter's reach when the shift
        // has a fraction), so what is painted is what painting all of it paints.
        const double left = image.x + only->x + dx, top = image.y + only->y + dy;
        const double x0 = std::floor(left) - 1, y0 = std::floor(top) - 1;
        // With the image at 10, the part at 5 and dx = 0.4, left is 15.4 and x0 is 14; a part 20
        // wide ends at 35.4, rounded up to 36 plus 1, so the clip runs from 14 to 37.
        cairo_rectangle(cr, x0, y0, std::ceil(left + only->width) + 1 - x0, std::ceil(top + only->height) + 1 - y0);
        cairo_clip(cr);
    }
    // Plus-darker is worked out on the pixels when the target is an image surface. On other
    // targets, such as SVG or PDF, control falls through to the ordinary paint with the multiply
    // operator that setOperator left behind.
    if (!Painter::setOperator(cr, mode) && mode == BlendMode::plusDarker) {
        cairo_surface_t* target = cairo_get_group_target(cr);
        if (cairo_surface_get_type(target) == CAIRO_SURFACE_TYPE_IMAGE) {
            double ox = 0, oy = 0;
            // Inside a pushed group the target is the group's own surface, and its device offset
            // takes device coordinates to pixels of that surface.
            cairo_surface_get_device_offset(target, &ox, &oy);
            cairo_surface_flush(target);
            const PixelBuffer src = image.pixels();
            const int tw = cairo_image_surface_get_width(target), th = cairo_image_surface_get_height(target);
            // Pixels are combined one to one here, so a fractional shift is rounded to whole
            // pixels.
            const int tx = image.x + static_cast<int>(std::lround(ox + dx));
            const int ty = image.y + static_cast<int>(std::lround(oy + dy));
            // Cuts the copy to the target: with tx = -5, a source 20 wide and a target 100 wide,
            // sx is 5 and w is min(20, 105) - 5 = 15, so source column 5 lands in target column 0.
            const int sx = std::max(0, -tx), sy = std::max(0, -ty);
            const int w = std::min(src.width, tw - tx) - sx, h = std::min(src.height, th - ty) - sy;
            if (w > 0 && h > 0) {
                auto* base = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(target));
                const int stride = cairo_image_surface_get_stride(target) / 4;
                compositePlusDarker({src.pixels + sy * src.stride + sx, w, h, src.stride},
                                    {base + (ty + sy) * stride + (tx + sx), w, h, stride});
            }
            // The pixels were changed behind cairo's back, so it has to be told before it draws on
            // this surface again.
            cairo_surface_mark_dirty(target);
            cairo_restore(cr);
            return;
        }
    }
    cairo_set_source_surface(cr, image.surface, image.x + dx, image.y + dy);
    cairo_paint(cr);
    cairo_restore(cr);
}

// Ends a group begun with cairo_push_group and paints it at `alpha`. It first clips to the pixels
// the group really holds, which spares compositing a mostly clear full-size group; the picture is
// the same. Each call must match one push.
void paintGroupWithAlpha(cairo_t* cr, double alpha) {
    cairo_pattern_t* group = cairo_pop_group(cr);
    cairo_save(cr);
    cairo_surface_t* surface = nullptr;
    cairo_matrix_t toUser;
    cairo_pattern_get_matrix(group, &toUser);
    // The shortcut holds for the over operator, where clear source pixels leave the target
    // untouched, and needs ARGB32 pixels to search. The inversion comes last because it changes
    // toUser, which from then on maps pattern space to user space. If a test fails, the whole
    // group is painted.
    if (cairo_get_operator(cr) == CAIRO_OPERATOR_OVER &&
        cairo_pattern_get_surface(group, &surface) == CAIRO_STATUS_SUCCESS &&
        cairo_surface_get_type(surface) == CAIRO_SURFACE_TYPE_IMAGE &&
        cairo_image_surface_get_format(surface) == CAIRO_FORMAT_ARGB32 &&
        cairo_matrix_invert(&toUser) == CAIRO_STATUS_SUCCESS) {
        cairo_surface_flush(surface);
        const PixelRect ink =
            inkBounds({reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(surface)),
                       cairo_image_surface_get_width(surface), cairo_image_surface_get_height(surface),
                       cairo_image_surface_get_stride(surface) / 4});
        if (ink.empty()) {
            cairo_restore(cr);
            cairo_pattern_destroy(group);
            return;
        }
        // The ink's pixels in the group's pattern space (its pixels less the surface's device offset),
        // taken to the current user space and clipped there. One clear pixel more on each side keeps
        // every inked pixel whole inside the clip whatever rounding the inverse brings.
        double ox = 0, oy = 0;
        cairo_surface_get_device_offset(surface, &ox, &oy);
        cairo_matrix_t user;
        cairo_get_matrix(cr, &user);
        cairo_transform(cr, &toUser);
        // With a device offset of -30 and ink starting at pixel 5, the rectangle starts at 5 + 30
        // - 1 = 34 in pattern space.
        cairo_rectangle(cr, ink.x - ox - 1, ink.y - oy - 1, ink.width + 2, ink.height + 2);
        // Cairo transforms points as they are added to the path, so the rectangle stays put. The
        // old transform has to be back before the group becomes the source, or the group would be
        // placed by the wrong one.
        cairo_set_matrix(cr, &user);
        cairo_clip(cr);
    }
    cairo_set_source(cr, group);
    cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
    cairo_pattern_destroy(group);
}

// Uses up the image: castShadow overwrites its content with the shadow, so it cannot be painted as
// content afterwards. sigma, dx and dy are in device pixels.
void paintShadow(cairo_t* cr, const Offscreen& image, double red, double green, double blue, double alpha, double sigma,
                 double dx, double dy) {
    const PixelRect region = castShadow(image.pixels(), red, green, blue, alpha, sigma);
    if (region.empty()) return;
    cairo_surface_mark_dirty(image.surface);
    paintOffscreen(cr, image, BlendMode::normal, dx, dy, region);
}

// Paints what has already been drawn on the final surface behind `frame`, wherever the painter is
// drawing now. It does nothing when the final target is not an image, since paintHost then leaves
// backdropSource null. The whole surface is copied on each call.
void Painter::drawBackdrop(const CGRect& frame) {
    if (!backdropSource) return;
    // A copy, so the drawing never reads the surface it is painting on.
    cairo_surface_flush(backdropSource);
    const int w = cairo_image_surface_get_width(backdropSource), h = cairo_image_surface_get_height(backdropSource);
    cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* copier = cairo_create(copy);
    cairo_set_source_surface(copier, backdropSource, 0, 0);
    cairo_set_operator(copier, CAIRO_OPERATOR_SOURCE);
    cairo_paint(copier);
    cairo_destroy(copier);
    cairo_save(cr);
    cairo_rectangle(cr, frame.origin.x, frame.origin.y, frame.size.width, frame.size.height);
    cairo_clip(cr);
    // User space to the composited image: the current transform, then the target's offset on it.
    cairo_matrix_t toImage;
    cairo_get_matrix(cr, &toImage);
    toImage.x0 += targetOriginX;
    toImage.y0 += targetOriginY;
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(copy);
    // This matrix already goes from user space to the copy's pixels, the direction cairo expects,
    // so it needs no inversion. If the current target sits at 100 on the final image, its pixel 10
    // reads pixel 110 of the copy.
    cairo_pattern_set_matrix(pattern, &toImage);
    cairo_set_source(cr, pattern);
    cairo_paint(cr);
    cairo_pattern_destroy(pattern);
    cairo_surface_destroy(copy);
    cairo_restore(cr);
}

// Draws the content into an offscreen image, turns that into the shadow, and then draws the
// content itself on top unless shadowOnly is set. `draw` can therefore run twice. The radius is
// the blur's standard deviation in user units, and x and y are user units too.
void Painter::drawWithShadow(const CGRect& frame, const Color& color, CGFloat radius, CGFloat x, CGFloat y,
                             const EnvironmentValues& env, const std::function<void()>& draw, bool shadowOnly) {
    const double scale = deviceScale();
    const double sigma = std::max(0.0, radius) * scale;
    // The shadow lands within the frame grown by the blur's reach; the offset moves it, so the part
    // of it that the clip shows may lie that much farther out.
    const double reach = std::max(3 * std::max(0.0, radius), (blurReach(sigma) + 1) / scale);
    // For a radius of 6 and an offset of (0, 2), the reach is at least 18 and the margin at least
    // 20 units. The blur's reach is counted in pixels, hence its division by the scale above.
    const double margin = reach + std::max(std::fabs(x), std::fabs(y));
    if (auto shadow = rasterize(frame, margin, draw)) {
        const Color::Resolved c = resolve(color, env);
        double ddx = x, ddy = y;
        // Converted as a distance, the offset is scaled and turned with the view but not
        // translated: (0, 2) at scale 2 becomes 4 pixels down.
        cairo_user_to_device_distance(cr, &ddx, &ddy);
        paintShadow(cr, *shadow, c.red, c.green, c.blue, c.opacity, sigma, ddx, ddy);
    }
    if (!shadowOnly) draw();
}

// Builds the glass from back to front: shadow, milky fill, optional tint, bright rim. The colours
// pass through setColor or drawWithShadow and so follow the widget rendering mode.
void Painter::drawGlass(const Glass& glass, const Shape& shape, const CGRect& frame, const EnvironmentValues& env) {
    const bool dark = env.colorScheme == ColorScheme::dark;
    const CoreGraphics::CGPath path = shape.path(frame);
    // The black here only supplies coverage for the shadow and is never seen, as shadowOnly is set
    // below. The lambda reads the painter's cr when it runs, by which time rasterize has pointed
    // it at the offscreen image.
    auto fillShape = [&] {
        addPath(cr, path);
        cairo_set_source_rgba(cr, 0, 0, 0, 1);
        cairo_fill(cr);
    };
    drawWithShadow(frame, Color::black().opacity(dark ? 0.35 : 0.12), 6, 0, 2, env, fillShape, true);
    const double milk = glass.variant == Glass::Variant::clear ? 0.25 : 0.6;
    addPath(cr, path);
    // The white's opacity is 0.6 in light and 0.6 * 0.3 = 0.18 in dark; for the clear variant it
    // is 0.25 and 0.075.
    setColor(Color::white().opacity(dark ? milk * 0.3 : milk), env);
    cairo_fill(cr);
    if (glass.tintColor) {
        addPath(cr, path);
        setColor(glass.tintColor->opacity(0.5), env);
        cairo_fill(cr);
    }
    addPath(cr, shape.path(frame.insetBy(0.5, 0.5)));
    setColor(Color::white().opacity(dark ? 0.25 : 0.8), env);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

// Applies a transition's offset, scale and opacity around `draw`. Cairo applies the transform
// given last first, so points are scaled about the anchor and then moved, and the scale does not
// affect the offset.
void Painter::drawWithTransition(const ViewHost::TransitionEffect& fx, const CGRect& frame,
                                 const std::function<void()>& draw) {
    cairo_save(cr);
    cairo_translate(cr, fx.offset.x, fx.offset.y);
    const double ax = frame.origin.x + fx.anchor.x * frame.size.width;
    const double ay = frame.origin.y + fx.anchor.y * frame.size.height;
    cairo_translate(cr, ax, ay);
    // A scale of 0 would make the matrix singular and put the context into an error state that
    // lasts, so nothing after it would be drawn. The tiny value shows nothing and keeps the
    // context working.
    cairo_scale(cr, fx.scale == 0 ? 1e-9 : fx.scale, fx.scale == 0 ? 1e-9 : fx.scale);
    cairo_translate(cr, -ax, -ay);
    // The group makes the view fade as one picture; drawn part by part at reduced opacity,
    // overlapping parts would show through each other.
    cairo_push_group(cr);
    draw();
    paintGroupWithAlpha(cr, std::clamp(fx.opacity, 0.0, 1.0));
    cairo_restore(cr);
}

// Draws one element from its outermost layer inward, with drawLayer calling itself down to the
// base. The save and restore here also undo the clips and mirroring that drawBase leaves on cr.
void Painter::drawElement(const Element& e) {
    if (!isShown(e)) return;
    cairo_save(cr);
    // A modifier inside may change accentable for the rest of this element; putting it back keeps
    // the change from reaching the siblings.
    const bool saved = accentable;
    const auto fx = removedFrames ? std::nullopt : host.presentedTransition(e);
    if (fx) {
        // A view coming in with its transition.
        drawWithTransition(*fx, frameOf(e, e.modifiers().size()).value_or(CGRect{}),
                           [&] { drawLayer(e, e.modifiers().size()); });
    } else {
        drawLayer(e, e.modifiers().size());
    }
    // Views leaving next to a leaf are drawn here, outside the leaf's modifiers. For other
    // elements drawBase does it, inside their modifiers.
    if (e.kind() == ElementKind::leaf) drawLeaving(e);
    accentable = saved;
    cairo_restore(cr);
}

// Draws the removed views anchored to this element while their transitions run. Several may share
// an anchor, so the loop goes on after a match.
void Painter::drawLeaving(const Element& anchor) {
    // drawLayer reaches this method again through the removed view's own elements. A set
    // removedFrames stops it there, which prevents nested drawing of leaving views.
    if (leaving.empty() || removedFrames) return;
    for (const ViewHost::LeavingView& view : leaving) {
        if (view.anchorIdentity != anchor.identity()) continue;
        // From here frameOf and isShown answer from the view's recorded frames, so this has to
        // precede the frameOf call below. The reset afterwards returns the painter to the host's
        // frames.
        removedFrames = view.frames;
        drawWithTransition(view.effect, frameOf(*view.element, view.element->modifiers().size()).value_or(CGRect{}),
                           [&] { drawLayer(*view.element, view.element->modifiers().size()); });
        removedFrames = nullptr;
    }
}

// Draws the modifier at modifiers()[layer - 1] around the layers inside it. For the modifiers
// background, opacity it starts at layer 2 with the opacity, whose inner() draws layer 1, the
// background, whose inner() draws layer 0, the element itself. A branch decides what is painted
// before, after or instead of inner().
void Painter::drawLayer(const Element& e, std::size_t layer) {
    if (layer == 0) {
        drawBase(e);
        return;
    }
    // A clip, transform or mirror set for this layer reaches the layers inside it, never the
    // backgrounds and overlays of the layers around it.
    cairo_save(cr);
    // A guard object, because the method returns from more than one place. It holds the context
    // that was saved, since the painter's cr is redirected while offscreen images are drawn.
    const struct RestoreOnReturn {
        cairo_t* cr;
        ~RestoreOnReturn() { cairo_restore(cr); }
    } restore{cr};
    const AppliedModifier& am = e.modifiers()[layer - 1];
    const Modifier* m = am.modifier.get();
    const auto frame = frameOf(e, layer).value_or(CGRect{});
    auto inner = [&] { drawLayer(e, layer - 1); };
    auto attachments = [&] {
        for (const Element* a : am.attachments) drawElement(*a);
    };
    // Leaves out this layer's content and all that lies inside it. Layers farther out, such as a
    // background added later, are still drawn.
    if (dynamic_cast<const HiddenModifier*>(m)) return;
    if (auto* cb = dynamic_cast<const ContainerBackgroundModifier*>(m)) {
        // In the accented and vibrant styles the system shows its own background in place of the
        // widget's.
        const bool removed = cb->placement == ContainerBackgroundPlacement::widget &&
                             e.environment().widgetRenderingMode != WidgetRenderingMode::fullColor;
        if (!removed) attachments();
        inner();
    } else if (dynamic_cast<const BackgroundModifier*>(m)) {
        attachments();
        inner();
    } else if (dynamic_cast<const OverlayModifier*>(m) || dynamic_cast<const SafeAreaInsetModifier*>(m)) {
        // An inset bar is drawn over the content that scrolls under it. The content's own clip (a
        // scroll view's) stays with the content.
        cairo_save(cr);
        inner();
        cairo_restore(cr);
        attachments();
    } else if (dynamic_cast<const MaskModifier*>(m)) {
        // Content and mask are drawn into a group each, and cairo_mask then paints the content
        // through the mask's alpha; the mask's colours have no effect.
        cairo_push_group(cr);
        inner();
        cairo_pattern_t* content = cairo_pop_group(cr);
        cairo_push_group(cr);
        attachments();
        cairo_pattern_t* mask = cairo_pop_group(cr);
        cairo_set_source(cr, content);
        cairo_mask(cr, mask);
        cairo_pattern_destroy(mask);
        cairo_pattern_destroy(content);
    } else if (auto* o = dynamic_cast<const OpacityModifier*>(m)) {
        const double opacity = std::clamp(host.presentedValue(e, layer, 0, o->opacity), 0.0, 1.0);
        // This modifier sits at index layer - 1, so the next one inside is at layer - 2: for layer
        // 3 those are 2 and 1. The test for layer >= 2 keeps the index from wrapping below zero.
        if (layer >= 2 && dynamic_cast<const BlurModifier*>(e.modifiers()[layer - 2].modifier.get())) {
            // A blur paints one image: it takes the opacity into its pixels before rounding them, so
            // they are rounded once and a faded soft glow keeps the fractions of its levels.
            blurOpacity = opacity;
            inner();
            blurOpacity = 1;
        } else {
            cairo_push_group(cr);
            inner();
            paintGroupWithAlpha(cr, opacity);
        }
    } else if (dynamic_cast<const ClippedModifier*>(m)) {
        // The clip is intersected with the one already set and lasts until the guard restores cr,
        // so it covers the layers inside.
        cairo_rectangle(cr, frame.origin.x, frame.origin.y, frame.size.width, frame.size.height);
        cairo_clip(cr);
        inner();
    } else if (auto* c = dynamic_cast<const ClipShapeModifier*>(m)) {
        // Right to left, a clip shape's path is mirrored as a drawn shape's is, so a shape clipped
        // by itself keeps all of its outline (a tooltip's tail near one corner).
        cairo_matrix_t unmirrored;
        cairo_get_matrix(cr, &unmirrored);
        if (e.environment().layoutDirection == LayoutDirection::rightToLeft) mirror(frame);
        addPath(cr, c->shape->path(frame));
        // The path was transformed as it was added and stays mirrored. The transform goes back so
        // that the content is not flipped too; drawBase mirrors what needs it by itself, and a
        // second flip would cancel that.
        cairo_set_matrix(cr, &unmirrored);
        cairo_set_fill_rule(cr,
                            c->style.rule == FillRule::evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
        cairo_set_antialias(cr, c->style.antialiased ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
        cairo_clip(cr);
        // Cairo uses the same fill rule and antialiasing for clips and fills, so both go back to
        // their defaults before the content is drawn.
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
        inner();
    } else if (auto* flip = dynamic_cast<const FlipsForRightToLeftModifier*>(m)) {
        if (flip->enabled && e.environment().layoutDirection == LayoutDirection::rightToLeft) mirror(frame);
        inner();
    } else if (auto* s = dynamic_cast<const ScaleEffectModifier*>(m)) {
        const double ax = frame.origin.x + s->anchor.x * frame.size.width;
        const double ay = frame.origin.y + s->anchor.y * frame.size.height;
        // Moving the anchor to the origin, scaling and moving back keeps the anchor in place: with
        // ax = 50 and a scale of 2, x = 60 goes to 70 and 50 stays at 50.
        cairo_translate(cr, ax, ay);
        const double sx = host.presentedValue(e, layer, 0, s->x);
        const double sy = host.presentedValue(e, layer, 1, s->y);
        cairo_scale(cr, sx == 0 ? 1e-9 : sx, sy == 0 ? 1e-9 : sy);
        cairo_translate(cr, -ax, -ay);
        inner();
    } else if (auto* r = dynamic_cast<const RotationEffectModifier*>(m)) {
        const double ax = frame.origin.x + r->anchor.x * frame.size.width;
        const double ay = frame.origin.y + r->anchor.y * frame.size.height;
        cairo_translate(cr, ax, ay);
        // Cairo's y axis points down here, so a positive angle turns clockwise.
        cairo_rotate(cr, host.presentedValue(e, layer, 0, r->angle.radians));
        cairo_translate(cr, -ax, -ay);
        inner();
    } else if (auto* g = dynamic_cast<const GlassEffectModifier*>(m)) {
        if (g->shape && g->glass.variant != Glass::Variant::identity)
            drawGlass(g->glass, *g->shape, frame, e.environment());
        inner();
    } else if (dynamic_cast<const BackdropModifier*>(m)) {
        drawBackdrop(frame);
        inner();
    } else if (auto* sh = dynamic_cast<const ShadowModifier*>(m)) {
        // Passes inner as the drawing to repeat, so what lies inside is drawn once for the shadow
        // and once for itself, and stacked shadows multiply that work.
        drawWithShadow(frame, sh->color, sh->radius, sh->x, sh->y, e.environment(), inner);
    } else if (auto* b = dynamic_cast<const BlurModifier*>(m)) {
        // Three standard deviations for the blur, plus half the longer side for content that
        // reaches out of its frame: 200 by 100 with a radius of 10 gives 30 + 100 = 130 units.
        const double margin = 3 * std::max<CGFloat>(0, b->radius) + std::max(frame.size.width, frame.size.height) / 2;
        // Takes the opacity left by the surrounding opacity layer and resets it before inner runs,
        // so that another blur deeper inside does not apply it again.
        const double opacity = std::exchange(blurOpacity, 1);
        if (auto image = rasterize(frame, margin, inner)) {
            // The image is in device pixels, so the radius is scaled to match: 10 at a scale of 2
            // blurs with a sigma of 20.
            const double sigma = std::max<CGFloat>(0, b->radius) * deviceScale();
            if (b->opaque) {
                gaussianBlur(image->pixels(), sigma, BlurEdges::extend, {image->x, image->y, opacity});
                cairo_surface_mark_dirty(image->surface);
                paint(*image);
            } else if (const PixelRect region = gaussianBlurInk(image->pixels(), sigma, opacity); !region.empty()) {
                cairo_surface_mark_dirty(image->surface);
                paintOffscreen(cr, *image, BlendMode::normal, 0, 0, region);
            }
        }
    } else if (auto* br = dynamic_cast<const BrightnessModifier*>(m)) {
        // Leaves room for content outside the frame, up to half the longer side; what reaches
        // farther is cut off.
        if (auto image = rasterize(frame, std::max(frame.size.width, frame.size.height) / 2, inner)) {
            addBrightness(image->pixels(), std::clamp(br->amount, -1.0, 1.0));
            cairo_surface_mark_dirty(image->surface);
            paint(*image);
        }
    } else if (auto* bm = dynamic_cast<const BlendModeModifier*>(m)) {
        // The normal mode needs no offscreen image. For the others the content is first drawn into
        // one and blended as a whole, so its own parts do not blend with each other.
        if (bm->mode == BlendMode::normal) {
            inner();
        } else if (auto image = rasterize(frame, std::max(frame.size.width, frame.size.height) / 2, inner)) {
            paint(*image, bm->mode);
        }
    } else if (auto* w = dynamic_cast<const WidgetAccentableModifier*>(m)) {
        // Holds for the layers and children drawn from here on, until drawElement puts the former
        // value back.
        accentable = w->accentable;
        inner();
    } else {
        // A modifier without a branch above paints nothing of its own here.
        inner();
    }
}

// Draws the element without its modifiers: a container's children, or a leaf's content. It sets
// clips and mirroring without saving cr and relies on the caller's restore.
void Painter::drawBase(const Element& e) {
    const auto frame = frameOf(e, 0);
    if (e.kind() != ElementKind::leaf) {
        const auto* clipOff = e.modifier<ScrollClipDisabledModifier>();
        // Scroll containers clip their children to the frame unless that is switched off. A
        // container without a frame still draws its children, just without the clip.
        if (auto* c = e.nodeAs<ContainerNode>();
            c && frame && dynamic_cast<const ScrollLayout*>(c->layout.get()) && !(clipOff && clipOff->disabled)) {
            cairo_rectangle(cr, frame->origin.x, frame->origin.y, frame->size.width, frame->size.height);
            cairo_clip(cr);
        }
        for (const Element* child : e.children()) drawElement(*child);
        // Comes after the children, so views on their way out lie above them, and within the
        // scroll clip when one is set.
        drawLeaving(e);
        return;
    }
    if (!frame) return;
    const EnvironmentValues& env = e.environment();
    if (!env.redactionReasons.isEmpty()) {
        // Placeholder: text and images become rounded bars in a faded foreground.
        if (e.nodeAs<TextNode>() || e.nodeAs<ImageNode>()) {
            addPath(cr, CoreGraphics::CGPath::roundedRect(*frame, 4, 4));
            setColor(foreground(env).opacity(0.16), env);
            cairo_fill(cr);
            return;
        }
    }
    // Right to left, shapes, gradients, canvases and directional symbols are drawn mirrored (text and
    // other images only under `flipsForRightToLeftLayoutDirection`).
    const auto* image = e.nodeAs<ImageNode>();
    const bool directional =
        image && image->data.source == Image::Data::Source::systemSymbol && isDirectionalSymbol(image->data.name);
    if (env.layoutDirection == LayoutDirection::rightToLeft &&
        (e.nodeAs<ShapeNode>() || e.nodeAs<CanvasNode>() || directional)) {
        mirror(*frame);
    }
    if (auto* s = e.nodeAs<ShapeNode>()) return drawShape(*s, *frame, env);
    if (auto* t = e.nodeAs<TextNode>()) return drawText(*t, *frame, env);
    if (image) return drawImage(*image, *frame, env);
    if (auto* c = e.nodeAs<CanvasNode>()) return drawCanvas(*c, *frame, env);
    if (auto* h = e.nodeAs<HostedUIViewNode>()) {
        // The node holds a weak reference; if the view is gone nothing is drawn, and the lock
        // keeps it alive while it is.
        if (auto view = h->view.lock()) {
            // The view is drawn at the size its place in the tree has: a reader evaluated while the
            // tree was only being measured may have left another size on it.
            if (view->frame().size != frame->size) view->setFrame(CGRect(view->frame().origin, frame->size));
            drawHostedUIView(cr, *view, frame->origin, env.colorScheme);
        }
    }
}

// Flips x about the frame's middle: x becomes 2 * midX - x, so in a frame from 10 to 110 the point
// 20 goes to 100 and the frame covers itself. Mirroring twice about the same middle cancels out.
void Painter::mirror(const CGRect& frame) {
    cairo_translate(cr, frame.midX(), 0);
    cairo_scale(cr, -1, 1);
    cairo_translate(cr, -frame.midX(), 0);
}

// Looks for the words anywhere in the name, so chevron.forward is mirrored right to left while
// chevron.right is drawn as it is.
bool isDirectionalSymbol(std::string_view name) {
    return name.find("forward") != std::string_view::npos || name.find("backward") != std::string_view::npos;
}

}  // namespace detail

namespace {

// Draws the whole host on cr, scaled from points to pixels. The background is resolved for the
// colour scheme alone, so the widget rendering mode does not recolour it. The backdrop source and
// the leaving views have to be set before drawElement, which reads them on its way down.
void paintHost(const ViewHost& host, cairo_t* cr, const RenderOptions& options) {
    cairo_scale(cr, options.scale, options.scale);
    if (options.background) {
        const Color::Resolved r = options.background->resolve(host.environment().colorScheme);
        cairo_set_source_rgba(cr, r.red, r.green, r.blue, r.opacity);
        cairo_paint(cr);
    }
    detail::Painter painter{host, cr};
    if (cairo_surface_get_type(cairo_get_target(cr)) == CAIRO_SURFACE_TYPE_IMAGE)
        painter.backdropSource = cairo_get_target(cr);
    painter.leaving = host.presentedRemovals();
    painter.drawElement(host.root().element());
}

std::pair<int, int> pixelSize(const ViewHost& host, const RenderOptions& options) {
    const CGSize s = host.size();
    auto px = [&](double v) {
        // Rounds up so that a partly covered pixel is kept: 100.2 at a scale of 2 gives 201.
        // Taking off 1e-9 first keeps a rounding error from adding a pixel, so 300.0000000001
        // gives 300. Zero, infinite and NaN sizes give 1, since a picture needs at least one
        // pixel.
        return std::isfinite(v) ? std::max(1, static_cast<int>(std::ceil(v * options.scale - 1e-9))) : 1;
    };
    return {px(s.width), px(s.height)};
}

}  // namespace

namespace detail {

// Cairo draws straight into the returned pixels' own memory, without a copy. The surface therefore
// has to be flushed and destroyed before px leaves the function.
UIKit::UIImagePixels paintToPixels(int width, int height, const std::function<void(cairo_t*)>& paint) {
    UIKit::UIImagePixels px = UIKit::UIImagePixels::transparent(width, height);
    cairo_surface_t* s = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(px.argb.data()),
                                                             CAIRO_FORMAT_ARGB32, width, height, width * 4);
    cairo_t* cr = cairo_create(s);
    paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(s);
    cairo_surface_destroy(s);
    return px;
}

namespace {

// cairo's write function: an exception must not unwind through cairo, whose surface would be left
// half written. A failed append is cairo's write error, which the surface then reports.
cairo_status_t appendToString(void* closure, const unsigned char* data, unsigned int length) noexcept {
    try {
        // Cairo delivers the document in pieces, so each is added to the end of the string.
        static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
        return CAIRO_STATUS_SUCCESS;
    } catch (const std::exception&) { return CAIRO_STATUS_WRITE_ERROR; }
}

// Looks at the drawing's status before touching the file, so a failed drawing does not overwrite
// an existing picture. Either failure throws with the path in the message.
void writePicture(const std::filesystem::path& path, cairo_status_t status, std::string_view bytes) {
    if (status != CAIRO_STATUS_SUCCESS) {
        throw std::runtime_error("cannot write " + path.string() + ": " + cairo_status_to_string(status));
    }
    if (const std::error_code error = Foundation::FileManager::defaultManager().writeOutputFile(bytes, path.string())) {
        throw std::runtime_error("cannot write " + path.string() + ": " + error.message());
    }
}

}  // namespace

// Draws with `paint` and writes the file once the picture is complete in memory. Failures arrive
// as exceptions. The string must outlive the SVG or PDF surface, which writes to it until it is
// finished.
void paintToFile(const std::filesystem::path& path, ImageFormat format, int width, int height,
                 const std::function<void(cairo_t*)>& paint) {
    std::string bytes;
    cairo_surface_t* s = nullptr;
    switch (format) {
        case ImageFormat::png:
            s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
            break;
        case ImageFormat::svg:
            s = cairo_svg_surface_create_for_stream(appendToString, &bytes, width, height);
            break;
        case ImageFormat::pdf:
            s = cairo_pdf_surface_create_for_stream(appendToString, &bytes, width, height);
            break;
    }
    // If the surface could not be made, cairo gives a context that ignores drawing and keeps the
    // error, which shows up in the status checked later.
    cairo_t* cr = cairo_create(s);
    paint(cr);
    cairo_destroy(cr);
    if (format == ImageFormat::png) {
        try {
            writeSurfaceToPNG(s, path);
        } catch (...) {
            // The surface is a plain pointer, so it has to be released by hand before the
            // exception goes on.
            cairo_surface_destroy(s);
            throw;
        }
        cairo_surface_destroy(s);
        return;
    }
    // Finishing makes cairo send the rest of the document to the string; without it the bytes
    // would be incomplete. The status is read after that, to include write errors, and before the
    // surface is destroyed.
    cairo_surface_finish(s);
    const cairo_status_t status = cairo_surface_status(s);
    cairo_surface_destroy(s);
    writePicture(path, status, bytes);
}

// Encodes the surface and writes it; the surface stays the caller's to destroy. Failures along the
// way are gathered in `status`, so that writePicture is the one place that throws for them.
void writeSurfaceToPNG(cairo_surface_t* surface, const std::filesystem::path& path) {
    cairo_surface_flush(surface);
    cairo_status_t status = cairo_surface_status(surface);
    // The encoder gets raw bytes without a format, so a surface with another pixel layout is
    // refused instead of being misread.
    if (status == CAIRO_STATUS_SUCCESS && cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32) {
        status = CAIRO_STATUS_INVALID_FORMAT;
    }
    std::optional<std::vector<std::uint8_t>> png;
    if (status == CAIRO_STATUS_SUCCESS) {
        png = UIKit::encodePNG(cairo_image_surface_get_data(surface), cairo_image_surface_get_width(surface),
                               cairo_image_surface_get_height(surface),
                               static_cast<std::size_t>(cairo_image_surface_get_stride(surface)));
        if (!png) status = CAIRO_STATUS_WRITE_ERROR;
    }
    // The empty view goes along only with a failed status, for which writePicture throws before it
    // looks at the bytes.
    writePicture(path, status,
                 png ? std::string_view(reinterpret_cast<const char*>(png->data()), png->size()) : std::string_view());
}

}  // namespace detail

UIKit::UIImagePixels renderToPixels(const ViewHost& host, const RenderOptions& options) {
    const auto [w, h] = pixelSize(host, options);
    return detail::paintToPixels(w, h, [&](cairo_t* cr) { paintHost(host, cr, options); });
}

// SVG and PDF targets are not image surfaces, so backdrops draw nothing there, and plus-darker
// painted directly on them falls back to multiply.
void renderToFile(const ViewHost& host, const std::filesystem::path& path, ImageFormat format,
                  const RenderOptions& options) {
    const auto [w, h] = pixelSize(host, options);
    detail::paintToFile(path, format, w, h, [&](cairo_t* cr) { paintHost(host, cr, options); });
}

}  // namespace DeclarativeUI

/*
 * Draws into off-screen cairo bitmaps and hands the result back as images. Contexts sit on a
 * per-thread stack: begin pushes one, end pops it, and the top is where UIColor::setFill and
 * callers of the current context draw. The image renderer pushes its own context while its actions
 * run, so both ways of drawing share that stack.
 */
#include "UIKit/UIGraphics.h"

#include <cairo.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "UIKit/UIColor.h"

namespace UIKit {
namespace {

using CoreGraphics::CGFloat;
using CoreGraphics::CGPath;
using CoreGraphics::CGPathElementType;
using CoreGraphics::CGRect;
using CoreGraphics::CGSize;

// The limit is in pixels, after scaling, and also keeps the casts to int in makeContext within
// range.
constexpr int kMaxSide = 1 << 15;

// A cairo-backed bitmap context. Points map to pixels through the scale.
class BitmapContext final : public CoreGraphics::CGContext {
public:
    BitmapContext(int pixelWidth, int pixelHeight, double scale)
        : scale_(scale),
          surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixelWidth, pixelHeight)),
          cr_(cairo_create(surface_)) {
        // Callers draw in points: at scale 2, a rectangle 10 points wide covers 20 pixels.
        cairo_scale(cr_, scale, scale);
        cairo_set_source_rgba(cr_, 0, 0, 0, 1);
    }
    ~BitmapContext() override {
        cairo_destroy(cr_);
        cairo_surface_destroy(surface_);
    }
    // A copy would release the same cairo objects twice.
    BitmapContext(const BitmapContext&) = delete;
    BitmapContext& operator=(const BitmapContext&) = delete;

    void setFillColor(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha) override {
        cairo_set_source_rgba(cr_, red, green, blue, alpha);
    }

    void fill(const CGRect& rect) override {
        if (rect.isNull()) return;
        cairo_rectangle(cr_, rect.minX(), rect.minY(), rect.width(), rect.height());
        cairo_fill(cr_);
    }

    void fill(const CGPath& path) override {
        // Drops any path left from earlier calls, which would otherwise be filled along with this
        // one.
        cairo_new_path(cr_);
        CoreGraphics::CGPoint current{};
        for (const auto& e : path.elements()) {
            switch (e.type) {
                case CGPathElementType::moveToPoint:
                    cairo_move_to(cr_, e.points[0].x, e.points[0].y);
                    current = e.points[0];
                    break;
                case CGPathElementType::addLineToPoint:
                    cairo_line_to(cr_, e.points[0].x, e.points[0].y);
                    current = e.points[0];
                    break;
                case CGPathElementType::addQuadCurveToPoint: {
                    const auto q = e.points[0], end = e.points[1];
                    // Cairo has no quadratic curve, so it is raised to a cubic whose controls lie
                    // two thirds of the way from each end to the quadratic's control. From (0, 0)
                    // through (3, 3) to (6, 0), the controls are (2, 2) and (4, 2).
                    cairo_curve_to(cr_, current.x + 2.0 / 3.0 * (q.x - current.x),
                                   current.y + 2.0 / 3.0 * (q.y - current.y), end.x + 2.0 / 3.0 * (q.x - end.x),
                                   end.y + 2.0 / 3.0 * (q.y - end.y), end.x, end.y);
                    current = end;
                    break;
                }
                case CGPathElementType::addCurveToPoint:
                    cairo_curve_to(cr_, e.points[0].x, e.points[0].y, e.points[1].x, e.points[1].y, e.points[2].x,
                                   e.points[2].y);
                    current = e.points[2];
                    break;
                case CGPathElementType::closeSubpath: {
                    cairo_close_path(cr_);
                    double x = 0, y = 0;
                    // Closing moves cairo's point to the subpath's start; reading it back gives a
                    // following quadratic the right origin.
                    cairo_get_current_point(cr_, &x, &y);
                    current = {x, y};
                    break;
                }
            }
        }
        cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
        cairo_fill(cr_);
    }

    void clear(const CGRect& rect) override {
        if (rect.isNull()) return;
        // Save and restore confine the clear operator to this call, so later fills paint normally.
        cairo_save(cr_);
        cairo_set_operator(cr_, CAIRO_OPERATOR_CLEAR);
        cairo_rectangle(cr_, rect.minX(), rect.minY(), rect.width(), rect.height());
        cairo_fill(cr_);
        cairo_restore(cr_);
    }

    UIImage snapshot() const {
        // Cairo requires a flush before the pixels are read directly, so that pending drawing
        // reaches them.
        cairo_surface_flush(surface_);
        const int width = cairo_image_surface_get_width(surface_), height = cairo_image_surface_get_height(surface_);
        const int stride = cairo_image_surface_get_stride(surface_);
        const unsigned char* data = cairo_image_surface_get_data(surface_);
        UIImagePixels pixels = UIImagePixels::transparent(width, height);
        if (data) {
            for (int y = 0; y < height; ++y) {
                // Copied row by row because cairo's stride may be wider than width × 4 bytes,
                // while the image's rows are packed.
                std::memcpy(pixels.argb.data() + static_cast<std::size_t>(y) * width,
                            data + static_cast<std::size_t>(y) * stride, static_cast<std::size_t>(width) * 4);
            }
        }
        return UIImage(std::move(pixels), scale_);
    }

    // cairo_create on a failed surface returns a context in an error state, so this one check
    // covers both objects.
    bool isValid() const { return cairo_status(cr_) == CAIRO_STATUS_SUCCESS; }

private:
    double scale_;
    // Must stay declared before cr_: members are initialized in declaration order, and cr_ is
    // created from this surface.
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

// The per-thread stack of image contexts; the top one is current.
thread_local std::vector<std::unique_ptr<BitmapContext>> contextStack;

std::unique_ptr<BitmapContext> makeContext(CGSize size, double scale) {
    // The negated comparison catches NaN as well as zero and negative scales.
    if (!(scale > 0) || !std::isfinite(scale)) scale = 1;
    // Rounded up so that a partial pixel is kept: 10.5 points at scale 1 take 11 pixels.
    const double w = std::ceil(size.width * scale), h = std::ceil(size.height * scale);
    if (!(w >= 1 && h >= 1 && w <= kMaxSide && h <= kMaxSide)) return nullptr;
    auto context = std::make_unique<BitmapContext>(static_cast<int>(w), static_cast<int>(h), scale);
    if (!context->isValid()) return nullptr;
    return context;
}

}  // namespace

void UIGraphicsBeginImageContext(CGSize size) {
    if (auto context = makeContext(size, 1)) contextStack.push_back(std::move(context));
}

CoreGraphics::CGContext* UIGraphicsGetCurrentContext() {
    // The stack keeps ownership, so the pointer is good until its context is popped.
    return contextStack.empty() ? nullptr : contextStack.back().get();
}

std::optional<UIImage> UIGraphicsGetImageFromCurrentImageContext() {
    if (contextStack.empty()) return std::nullopt;
    return contextStack.back()->snapshot();
}

void UIGraphicsEndImageContext() {
    if (!contextStack.empty()) contextStack.pop_back();
}

UIImage UIGraphicsImageRenderer::image(const std::function<void(UIGraphicsImageRendererContext&)>& actions) const {
    auto context = makeContext(size_, format_.scale);
    if (!context) return UIImage();
    // Stays valid if the actions push further contexts: growing the vector moves the unique_ptrs,
    // not the contexts they own.
    BitmapContext* raw = context.get();
    contextStack.push_back(std::move(context));
    // Pops on an exception as well. On a normal return the snapshot is taken before this
    // destructor runs, while the context still exists.
    struct Pop {
        ~Pop() { contextStack.pop_back(); }
    } pop;
    UIGraphicsImageRendererContext rendererContext(*raw);
    if (actions) actions(rendererContext);
    return raw->snapshot();
}

void UIColor::setFill() const {
    // With no current context the call does nothing.
    if (CoreGraphics::CGContext* context = UIGraphicsGetCurrentContext()) {
        const RGBA c = rgba();
        context->setFillColor(c.red, c.green, c.blue, c.alpha);
    }
}

}  // namespace UIKit

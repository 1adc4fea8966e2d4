// Bitmap image contexts: draw with a CGContext, then take the result as a UIImage.
//
// Two forms, as on the platform. The function family keeps a per-thread stack of image contexts:
// UIGraphicsBeginImageContext pushes one (scale 1, transparent), UIGraphicsGetCurrentContext returns
// the top one (null when none), UIGraphicsGetImageFromCurrentImageContext snapshots it and
// UIGraphicsEndImageContext pops it. UIGraphicsImageRenderer runs a drawing block against a fresh
// context (current for the block's duration) and returns the image. `UIColor::setFill` sets the
// current context's fill colour. A size with no whole pixel gives no context and an empty image.
//   UIGraphicsImageRenderer renderer({100, 100});
//   UIImage image = renderer.image([](UIGraphicsImageRendererContext& c) {
//       UIColor::systemGray().withAlphaComponent(0.3).setFill(); c.fill({0, 0, 100, 100}); });
#pragma once

#include <functional>
#include <optional>

#include "CoreGraphics/CGContext.h"
#include "CoreGraphics/CGGeometry.h"
#include "UIKit/UIImage.h"

namespace UIKit {

// Pushes a new transparent image context of `size` points at scale 1 on this thread's stack. A size
// smaller than one pixel pushes nothing (the current context is then unchanged).
void UIGraphicsBeginImageContext(CoreGraphics::CGSize size);
// Returns this thread's current drawing context, or null when there is none.
CoreGraphics::CGContext* UIGraphicsGetCurrentContext();
// Returns the current image context's content as an image, or nothing without an image context.
std::optional<UIImage> UIGraphicsGetImageFromCurrentImageContext();
// Pops the current image context (nothing happens when there is none).
void UIGraphicsEndImageContext();

struct UIGraphicsImageRendererFormat {
    double scale = 1;  // pixels per point
};

// The drawing context handed to a renderer's block.
class UIGraphicsImageRendererContext {
public:
    explicit UIGraphicsImageRendererContext(CoreGraphics::CGContext& context) : context_(context) {}
    CoreGraphics::CGContext& cgContext() const { return context_; }
    // Fills the rectangle with the context's fill colour.
    void fill(const CoreGraphics::CGRect& rect) const { context_.fill(rect); }

private:
    CoreGraphics::CGContext& context_;
};

class UIGraphicsImageRenderer {
public:
    explicit UIGraphicsImageRenderer(CoreGraphics::CGSize size, UIGraphicsImageRendererFormat format = {})
        : size_(size), format_(format) {}
    // Runs `actions` with a fresh transparent context (also made current) and returns the image;
    // an empty image when the size holds no whole pixel.
    UIImage image(const std::function<void(UIGraphicsImageRendererContext&)>& actions) const;

private:
    CoreGraphics::CGSize size_;
    UIGraphicsImageRendererFormat format_;
};

}  // namespace UIKit

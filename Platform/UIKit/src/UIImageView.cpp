/*
 * Works out where the image lands in the view's bounds for the current content mode; with no
 * image, or one without area, the rectangle is empty.
 */
#include "UIKit/UIImageView.h"

#include <algorithm>

namespace UIKit {

CGRect UIImageView::imageRect() const {
    if (!image_) return {};
    const CGRect b = bounds();
    const CGSize s = image_->size();
    if (s.width <= 0 || s.height <= 0) return {};
    switch (contentMode_) {
        case UIViewContentMode::scaleToFill:
            return b;
        case UIViewContentMode::scaleAspectFit:
        case UIViewContentMode::scaleAspectFill: {
            const double sx = b.size.width / s.width, sy = b.size.height / s.height;
            // A 100x50 image in 200x200 bounds has sx 2 and sy 4: fit gives 200x100, fill gives
            // 400x200 and overhangs both sides.
            const double k = contentMode_ == UIViewContentMode::scaleAspectFit ? std::min(sx, sy) : std::max(sx, sy);
            const double w = s.width * k, h = s.height * k;
            return {b.midX() - w / 2, b.midY() - h / 2, w, h};
        }
        case UIViewContentMode::center:
            return {b.midX() - s.width / 2, b.midY() - s.height / 2, s.width, s.height};
    }
    return b;
}

}  // namespace UIKit

// UIEdgeInsets: distances inward from the four edges of a rectangle, in points.
//
// A plain value: top, left, bottom, right. `inset(rect, insets)` shrinks a rectangle by them (negative
// insets grow it).
//   UIEdgeInsets{8, 16, 8, 16}  // 8 above and below, 16 on each side
#pragma once

#include "CoreGraphics/CGGeometry.h"

namespace UIKit {

struct UIEdgeInsets {
    CoreGraphics::CGFloat top = 0;
    CoreGraphics::CGFloat left = 0;
    CoreGraphics::CGFloat bottom = 0;
    CoreGraphics::CGFloat right = 0;

    static constexpr UIEdgeInsets zero() { return {}; }
    friend constexpr bool operator==(const UIEdgeInsets&, const UIEdgeInsets&) = default;
};

// Returns `rect` moved in by the insets on each side (its size may go negative).
constexpr CoreGraphics::CGRect inset(const CoreGraphics::CGRect& rect, const UIEdgeInsets& insets) {
    return {rect.origin.x + insets.left, rect.origin.y + insets.top, rect.size.width - insets.left - insets.right,
            rect.size.height - insets.top - insets.bottom};
}

}  // namespace UIKit

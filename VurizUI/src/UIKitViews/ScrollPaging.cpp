/*
 * Turns the offset and velocity of a scroll into the offset of the page to rest on.
 */
#include "VurizUI/UIKitViews/ScrollPaging.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace VurizUI {

int CustomScrollViewPaging::pageIndex(UIKit::CGFloat offset, UIKit::CGFloat velocity) const {
    const UIKit::CGFloat width = pageWidth();
    if (!(width > 0) || !std::isfinite(offset)) return 0;
    const double page = offset / width;
    // Movement decides the direction: with pages 300 wide and an offset of 320, a positive
    // velocity gives page 2 and a negative one page 1; at rest the nearest page, 1, wins.
    const double rounded = velocity > 0 ? std::ceil(page) : velocity < 0 ? std::floor(page) : std::round(page);
    if (!std::isfinite(rounded)) return 0;
    return static_cast<int>(std::clamp(rounded, static_cast<double>(std::numeric_limits<int>::min()),
                                       static_cast<double>(std::numeric_limits<int>::max())));
}

UIKit::CGFloat CustomScrollViewPaging::contentOffset(int page, const UIKit::UIScrollView& scrollView) const {
    const auto inset = scrollView.contentInset();
    const UIKit::CGFloat x = page * pageWidth() - inset.left;
    const UIKit::CGFloat upper = scrollView.contentSize().width - scrollView.bounds().size.width + inset.right;
    // With content 900 wide in a view of 375 and no insets, page 2 stops at 525, not 600. The
    // lower bound is applied last, so content narrower than the view rests at its left edge.
    return std::max(std::min(x, upper), -inset.left);
}

UIKit::CGFloat CustomScrollViewPaging::targetContentOffset(UIKit::CGFloat offset, UIKit::CGFloat velocity,
                                                           const UIKit::UIScrollView& scrollView) const {
    return contentOffset(pageIndex(offset, velocity), scrollView);
}

}  // namespace VurizUI

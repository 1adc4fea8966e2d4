// CustomScrollViewPaging: page snapping for a horizontally paged scroll view whose pages are
// `pageWidth()` apart (rather than the scroll view's own width): the page a drag ends on, given its
// velocity, and that page's content offset, limited to the scrollable range. Main-thread only.
//   void scrollViewWillEndDragging(UIScrollView& scrollView, CGFloat velocity, CGFloat& target) {
//       target = targetContentOffset(scrollView.contentOffset().x, velocity, scrollView);
//   }
#pragma once

#include "UIKit/UIScrollView.h"

namespace VurizUI {

class CustomScrollViewPaging {
public:
    virtual ~CustomScrollViewPaging() = default;

    // The distance between neighbouring pages; must be above zero.
    virtual UIKit::CGFloat pageWidth() const = 0;
    // Told the page a drag settles on (nothing by default).
    virtual void pagingWillSettle(int /*page*/) {}

    // Returns the page for `offset`: rounded up while moving forward (velocity above 0), down while
    // moving back, to the nearest page otherwise (halves away from zero). A page width that is not
    // above zero, or an offset that is not finite, gives page 0; pages beyond the int range are
    // limited to it.
    int pageIndex(UIKit::CGFloat forContentOffset, UIKit::CGFloat velocity) const;
    // Returns page × `pageWidth()` − the left inset, limited to at most content width − bounds width
    // + the right inset, then to at least − the left inset (so narrow content rests at − the left
    // inset).
    UIKit::CGFloat contentOffset(int forPage, const UIKit::UIScrollView& in) const;
    // Returns the limited offset of the page chosen for `offset` and `velocity`.
    UIKit::CGFloat targetContentOffset(UIKit::CGFloat forContentOffset, UIKit::CGFloat velocity,
                                       const UIKit::UIScrollView& in) const;
};

}  // namespace VurizUI

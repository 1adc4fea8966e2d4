/*
 * Feeds a scroll view's position and scrollable distance into a bar that slides with scrolling.
 */
#include "VurizUI/UIKitExtensions/ScrollAwayBarSlideExt.h"

namespace VurizUI::ScrollAwayBarSlideExt {

namespace {

// Measured from the resting top: an offset of -91 with a top inset of 91 gives 0.
CoreGraphics::CGFloat scrollAwayPosition(const UIKit::UIScrollView& scrollView) {
    return scrollView.contentOffset().y + scrollView.adjustedContentInset().top;
}

}  // namespace

void update(ScrollAwayBarSlide& slide, const UIKit::UIScrollView& scrollView) {
    const auto inset = scrollView.adjustedContentInset();
    // The full scroll distance: 1000 of content, insets of 91 and 34 and bounds of 800 give 325.
    const CoreGraphics::CGFloat hide =
        scrollView.contentSize().height + inset.top + inset.bottom - scrollView.bounds().height();
    slide.update(scrollAwayPosition(scrollView), hide);
}

void reset(ScrollAwayBarSlide& slide, const UIKit::UIScrollView& scrollView) {
    slide.reset(scrollAwayPosition(scrollView));
}

}  // namespace VurizUI::ScrollAwayBarSlideExt

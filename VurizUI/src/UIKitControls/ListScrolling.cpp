/*
 * Asks for the next page once scrolling brings the visible bottom close enough to the end of the
 * content, provided there are more pages and loading is neither blocked nor running.
 */
#include "VurizUI/UIKitControls/ListScrolling.h"

namespace VurizUI {

bool InfiniteScrollPageLoadingProtocol::shouldLoadNextPage() const {
    return hasMorePages() && !isPageLoadingBlocked() && !isLoadingPage();
}

void InfiniteScrollPageLoadingProtocol::loadNextPageIfNeeded(const UIKit::UIScrollView& scrollView,
                                                             UIKit::CGPoint contentOffset) {
    const UIKit::UIEdgeInsets safe = scrollView.safeAreaInsets();
    // With an offset of 1000, a height of 800 and safe insets of 50 and 30, this gives 1720.
    const double visibleBottom = contentOffset.y + scrollView.bounds().size.height - (safe.top + safe.bottom);
    if (scrollView.contentSize().height - pageLoadingThreshold < visibleBottom && shouldLoadNextPage()) {
        loadNextPage();
    }
}

}  // namespace VurizUI

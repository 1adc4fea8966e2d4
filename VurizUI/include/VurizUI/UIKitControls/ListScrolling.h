// Scrolling interfaces of list screens: scrolling a screen's content back to its top, and loading
// the next page of a list when the user nears its end.
//
// `InfiniteScrollPageLoadingProtocol::loadNextPageIfNeeded` asks for the next page when the visible
// bottom (offset + height less the vertical safe-area insets) is past the content's height less
// 200 pt, and the adopter has more pages, is not blocked and is not loading (in that order).
// Main-thread only.
//   void scrollViewDidScroll(UIKit::UIScrollView& s) { loadNextPageIfNeeded(s, s.contentOffset()); }
#pragma once

#include <concepts>
#include <memory>

#include "UIKit/UIScrollView.h"

namespace VurizUI {

template <class ScrollView = UIKit::UIScrollView>
    requires std::derived_from<ScrollView, UIKit::UIScrollView>
class ContentScrollViewProvidable {
public:
    virtual ~ContentScrollViewProvidable() = default;
    virtual std::shared_ptr<ScrollView> contentScrollView() const = 0;
    // Scrolls the content to its top, above the adjusted top inset, animated.
    virtual void scrollToTop() {
        if (const auto scroll = contentScrollView())
            scroll->setContentOffset({0, -scroll->adjustedContentInset().top}, UIKit::Animated::yes);
    }

protected:
    ContentScrollViewProvidable() = default;
    ContentScrollViewProvidable(const ContentScrollViewProvidable&) = default;
    ContentScrollViewProvidable& operator=(const ContentScrollViewProvidable&) = default;
};

class InfiniteScrollPageLoadingProtocol {
public:
    // How close to the end of the content the next page is asked for.
    static constexpr double pageLoadingThreshold = 200;

    virtual ~InfiniteScrollPageLoadingProtocol() = default;
    virtual bool hasMorePages() const = 0;
    virtual bool isLoadingPage() const = 0;
    virtual bool isPageLoadingBlocked() const = 0;
    virtual void loadNextPage() = 0;

    // Whether a next page may be asked for now, wherever the list is scrolled.
    bool shouldLoadNextPage() const;
    // Asks for the next page when the visible bottom at `contentOffset` is near the content's end.
    void loadNextPageIfNeeded(const UIKit::UIScrollView& scrollView, UIKit::CGPoint contentOffset);

protected:
    InfiniteScrollPageLoadingProtocol() = default;
    InfiniteScrollPageLoadingProtocol(const InfiniteScrollPageLoadingProtocol&) = default;
    InfiniteScrollPageLoadingProtocol& operator=(const InfiniteScrollPageLoadingProtocol&) = default;
};

}  // namespace VurizUI

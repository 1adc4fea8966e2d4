// UIScrollView: a view whose content is larger than its bounds and moves under them.
//
// Holds the content size, the content offset (the content point at the bounds' origin), the content
// inset and the pan recognizer the platform scrolls with. Scrolling is not simulated: tests set the
// offset and drive the pan recognizer. The adjusted content inset is the content inset (no automatic
// safe-area adjustment). Main-thread only; hold it by `std::shared_ptr`.
//   auto scroll = std::make_shared<UIKit::UIScrollView>(CGRect{0, 0, 320, 400});
//   scroll->setContentSize({320, 900});
//   scroll->setContentOffset({0, 120}, UIKit::Animated::no);
#pragma once

#include <memory>

#include "UIKit/UIEdgeInsets.h"
#include "UIKit/UIGestureRecognizer.h"
#include "UIKit/UIView.h"
#include "UIKit/UIViewController.h"

namespace UIKit {

class UIScrollView : public UIView {
public:
    UIScrollView();
    explicit UIScrollView(CGRect frame);

    std::string className() const override { return "UIScrollView"; }

    CGSize contentSize() const { return contentSize_; }
    void setContentSize(CGSize size) { contentSize_ = size; }
    CGPoint contentOffset() const { return contentOffset_; }
    // Moves the content; an animated move is recorded as such and lands at once.
    void setContentOffset(CGPoint offset, Animated animated = Animated::no);
    // Whether the last offset change asked for an animation.
    bool lastOffsetChangeWasAnimated() const { return lastAnimated_ == Animated::yes; }
    UIEdgeInsets contentInset() const { return contentInset_; }
    void setContentInset(UIEdgeInsets inset) { contentInset_ = inset; }
    UIEdgeInsets adjustedContentInset() const { return contentInset_; }
    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool enabled) { scrollEnabled_ = enabled; }
    // Returns the scroll view's own pan recognizer (attached on first use).
    const std::shared_ptr<UIPanGestureRecognizer>& panGestureRecognizer();

private:
    CGSize contentSize_;
    CGPoint contentOffset_;
    UIEdgeInsets contentInset_;
    bool scrollEnabled_ = true;
    Animated lastAnimated_ = Animated::no;
    std::shared_ptr<UIPanGestureRecognizer> pan_;
};

}  // namespace UIKit

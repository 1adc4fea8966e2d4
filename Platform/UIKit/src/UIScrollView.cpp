/*
 * Stores the scroll position and creates the pan recognizer on first request.
 */
#include "UIKit/UIScrollView.h"

namespace UIKit {

UIScrollView::UIScrollView() = default;

UIScrollView::UIScrollView(CGRect frame) : UIView(frame) {}

void UIScrollView::setContentOffset(CGPoint offset, Animated animated) {
    // The new offset applies at once; the animation choice is only recorded beside it.
    contentOffset_ = offset;
    lastAnimated_ = animated;
}

const std::shared_ptr<UIPanGestureRecognizer>& UIScrollView::panGestureRecognizer() {
    if (!pan_) {
        pan_ = std::make_shared<UIPanGestureRecognizer>();
        addGestureRecognizer(pan_);
    }
    return pan_;
}

}  // namespace UIKit

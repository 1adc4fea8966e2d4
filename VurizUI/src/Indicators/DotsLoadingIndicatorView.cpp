#include "VurizUI/Indicators/DotsLoadingIndicatorView.h"

namespace VurizUI {

DotsLoadingIndicatorView::DotsLoadingIndicatorView(UIKit::CGRect frame) : UIView(frame) {}

DotsLoadingIndicatorView::DotsLoadingIndicatorView(const UIKit::NSCoder&) {}

const std::shared_ptr<UIDotLoadingIndicator>& DotsLoadingIndicatorView::dotsView() {
    if (!dotsView_) {
        dotsView_ = std::make_shared<UIDotLoadingIndicator>(bounds());
        dotsView_->setTintColor(UIKit::UIColor::white().withAlphaComponent(0.5));
        dotsView_->setActiveTintColor(UIKit::UIColor::white());
        addSubview(dotsView_);
    }
    return dotsView_;
}

void DotsLoadingIndicatorView::configure(UIKit::UIColor tintColor, UIKit::UIColor activeTintColor) {
    dotsView()->setTintColor(std::move(tintColor));
    dotsView()->setActiveTintColor(std::move(activeTintColor));
}

void DotsLoadingIndicatorView::startAnimating(UIKit::Animated animated, Completion completion) {
    dotsView()->startAnimating();
    if (animated == UIKit::Animated::no) {
        setAlpha(1);
        if (completion) completion(true);
        return;
    }
    std::weak_ptr<UIView> weakSelf = weak_from_this();
    UIView::animate(
        fadeDuration,
        [weakSelf] {
            if (auto self = weakSelf.lock()) self->setAlpha(1);
        },
        std::move(completion));
}

void DotsLoadingIndicatorView::stopAnimating(UIKit::Animated animated, Completion completion) {
    if (animated == UIKit::Animated::no) {
        setAlpha(0);
        dotsView()->stopAnimating();
        if (completion) completion(true);
        return;
    }
    std::weak_ptr<UIView> weakSelf = weak_from_this();
    UIView::animate(
        fadeDuration,
        [weakSelf] {
            if (auto self = weakSelf.lock()) self->setAlpha(0);
        },
        [weakSelf, completion = std::move(completion)](bool finished) {
            if (auto self = std::static_pointer_cast<DotsLoadingIndicatorView>(weakSelf.lock())) {
                self->dotsView()->stopAnimating();
            }
            if (completion) completion(finished);
        });
}

void DotsLoadingIndicatorView::layoutSubviews() {
    UIView::layoutSubviews();
    dotsView()->setFrame(bounds());
}

}  // namespace VurizUI

/*
 * Wraps a dot indicator in a view that fades in when the animation starts and fades out when it
 * stops. The dots are created on first use by whichever method needs them first, and both start
 * and stop go through fade, which also reports completion.
 */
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
    // The resting colour goes first: setting the active colour restarts the pulse, which reads
    // both.
    dotsView()->setTintColor(std::move(tintColor));
    dotsView()->setActiveTintColor(std::move(activeTintColor));
}

void DotsLoadingIndicatorView::startAnimating(UIKit::Animated animated, Completion completion) {
    dotsView()->startAnimating();
    fade(1, animated, false, std::move(completion));
}

void DotsLoadingIndicatorView::stopAnimating(UIKit::Animated animated, Completion completion) {
    // The dots stop after the fade, so they keep pulsing while they disappear.
    fade(0, animated, true, std::move(completion));
}

void DotsLoadingIndicatorView::fade(double alpha, UIKit::Animated animated, bool thenStopsDots, Completion completion) {
    // Without animation everything happens before the call returns, and completion receives true.
    if (animated == UIKit::Animated::no) {
        setAlpha(alpha);
        if (thenStopsDots) dotsView()->stopAnimating();
        if (completion) completion(true);
        return;
    }
    // The callbacks hold the view weakly, so a fade doesn't keep it alive; completion is still
    // called if the view is gone.
    std::weak_ptr<UIView> weakSelf = weak_from_this();
    UIView::animate(
        fadeDuration,
        [weakSelf, alpha] {
            if (auto self = weakSelf.lock()) self->setAlpha(alpha);
        },
        [weakSelf, thenStopsDots, completion = std::move(completion)](bool finished) {
            if (thenStopsDots) {
                if (auto self = std::static_pointer_cast<DotsLoadingIndicatorView>(weakSelf.lock())) {
                    self->dotsView()->stopAnimating();
                }
            }
            if (completion) completion(finished);
        });
}

void DotsLoadingIndicatorView::layoutSubviews() {
    UIView::layoutSubviews();
    dotsView()->setFrame(bounds());
}

}  // namespace VurizUI

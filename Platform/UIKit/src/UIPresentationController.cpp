/*
 * Ties a presented view controller to the one presenting it and runs dismissals started by the
 * user. It holds both controllers weakly, so the methods that need one lock it first and cope with
 * its absence. A dismissal goes from the permission check through the will-dismiss call to the
 * driver, whose completion sends the did-dismiss call.
 */
#include "UIKit/UIPresentationController.h"

#include "UIKit/UIWindow.h"
#include "transition/PresentationDriver.h"

namespace UIKit {

UIPresentationController::UIPresentationController(const std::shared_ptr<UIViewController>& presented,
                                                   const std::shared_ptr<UIViewController>& presenting)
    : presented_(presented), presenting_(presenting) {}

UIPresentationController::~UIPresentationController() = default;

std::shared_ptr<UIView> UIPresentationController::presentedView() const {
    auto presented = presented_.lock();
    return presented ? presented->view() : nullptr;
}

CGRect UIPresentationController::frameOfPresentedViewInContainerView() const {
    return container_ ? container_->bounds() : CGRect();
}

UITraitCollection UIPresentationController::traitCollection() const {
    if (container_) return container_->traitCollection();
    if (auto presenting = presenting_.lock()) return presenting->traitCollection();
    return UITraitCollection();
}

void UIPresentationController::layoutContainerView() {
    if (!container_) return;
    // Layout can run code that drops the last outside reference to this controller; the local one
    // keeps it alive until the call returns.
    auto keep = shared_from_this();
    container_->setNeedsLayout();
    container_->layoutIfNeeded();
}

bool UIPresentationController::performUserDismissal(Animated animated) {
    auto presented = presented_.lock();
    auto presenting = presenting_.lock();
    // Turns away a dismissal that comes too late, when the presenter is gone or now presents
    // something else.
    if (!presented || !presenting || presenting->presentedViewController() != presented) return false;
    auto keep = shared_from_this();
    auto delegate = delegate_.lock();
    // A modal presentation refuses without asking the delegate; a delegate that does not implement
    // the question counts as consent.
    const bool allowed = !presented->isModalInPresentation() &&
                         (!delegate || !delegate->respondsTo("presentationControllerShouldDismiss") ||
                          delegate->presentationControllerShouldDismiss(*this));
    if (!allowed) {
        if (delegate && delegate->respondsTo("presentationControllerDidAttemptToDismiss")) {
            delegate->presentationControllerDidAttemptToDismiss(*this);
        }
        return false;
    }
    if (delegate && delegate->respondsTo("presentationControllerWillDismiss")) {
        delegate->presentationControllerWillDismiss(*this);
    }
    // The completion may run after this method has returned. Holding the controller weakly lets it
    // go away in the meantime, in which case the did-dismiss call is skipped.
    std::weak_ptr<UIPresentationController> weakSelf = keep;
    detail::PresentationDriver::dismissOne(presenting, presented, animated, [weakSelf] {
        auto self = weakSelf.lock();
        if (!self) return;
        auto delegate = self->delegate_.lock();
        if (delegate && delegate->respondsTo("presentationControllerDidDismiss")) {
            delegate->presentationControllerDidDismiss(*self);
        }
    });
    // True means the dismissal was handed to the driver, not that an animation has finished.
    return true;
}

}  // namespace UIKit

// UIPresentationController: the object that lays out one presentation — its container view, the
// presented view's frame — and hears the presentation's and dismissal's start and end.
//
// Made by the presentation driver for each presentation (or supplied by a transitioning delegate for
// the custom style); subclasses override the hooks. A reference object held by `std::shared_ptr`;
// main-thread only. The driver calls, in order: `presentationTransitionWillBegin` (the container
// view exists), `containerViewWillLayoutSubviews` / `containerViewDidLayoutSubviews` around each
// layout of the container, `presentationTransitionDidEnd(completed)`; then for the dismissal
// `dismissalTransitionWillBegin` and `dismissalTransitionDidEnd(completed)`.
// `performUserDismissal()` is what a swipe down or a tap outside does: it asks the delegate and the
// presented controller's `isModalInPresentation` first.
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "UIKit/UIViewController.h"

namespace UIKit {

class UIPresentationController;

// The presentation controller's delegate. Every method is optional: the base answers as the
// platform does without a delegate method.
class UIAdaptivePresentationControllerDelegate {
public:
    virtual ~UIAdaptivePresentationControllerDelegate() = default;
    // Returns whether the user may dismiss now; the base answers true.
    virtual bool presentationControllerShouldDismiss(UIPresentationController&) { return true; }
    virtual void presentationControllerWillDismiss(UIPresentationController&) {}
    virtual void presentationControllerDidDismiss(UIPresentationController&) {}
    // Called when the user tried to dismiss and was refused.
    virtual void presentationControllerDidAttemptToDismiss(UIPresentationController&) {}
    // Returns whether the class overrides the method named `selector` ("presentationControllerShouldDismiss",
    // "presentationControllerWillDismiss", "presentationControllerDidDismiss",
    // "presentationControllerDidAttemptToDismiss"); the base answers true for every one, so an adopter
    // that implements only some overrides this to say which.
    virtual bool respondsTo(std::string_view /*selector*/) const { return true; }
};

class UIPresentationController : public std::enable_shared_from_this<UIPresentationController> {
public:
    UIPresentationController(const std::shared_ptr<UIViewController>& presented,
                             const std::shared_ptr<UIViewController>& presenting);
    virtual ~UIPresentationController();
    UIPresentationController(const UIPresentationController&) = delete;
    UIPresentationController& operator=(const UIPresentationController&) = delete;

    std::shared_ptr<UIViewController> presentedViewController() const { return presented_.lock(); }
    std::shared_ptr<UIViewController> presentingViewController() const { return presenting_.lock(); }
    // Returns the container view while the presentation lasts, else null.
    std::shared_ptr<UIView> containerView() const { return container_; }
    // Returns the presented controller's view (what the animator moves).
    virtual std::shared_ptr<UIView> presentedView() const;
    // Returns the frame the presented view has in the container at the end of the presentation;
    // the base fills the container.
    virtual CGRect frameOfPresentedViewInContainerView() const;
    // Returns whether the presenter's view leaves the window once the presentation ends (true for
    // full-screen and current-context presentations).
    virtual bool shouldRemovePresentersView() const { return removesPresentersView_; }
    // Returns the style the presentation shows in.
    UIModalPresentationStyle presentationStyle() const { return style_; }
    // Returns the traits of the presentation (those of the container, else of the presenter).
    UITraitCollection traitCollection() const;

    // Delegate, held weakly as on the platform.
    std::shared_ptr<UIAdaptivePresentationControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<UIAdaptivePresentationControllerDelegate>& delegate) {
        delegate_ = delegate;
    }

    // Hooks; the base ones do nothing.
    virtual void presentationTransitionWillBegin() {}
    virtual void presentationTransitionDidEnd(bool /*completed*/) {}
    virtual void dismissalTransitionWillBegin() {}
    virtual void dismissalTransitionDidEnd(bool /*completed*/) {}
    virtual void containerViewWillLayoutSubviews() {}
    virtual void containerViewDidLayoutSubviews() {}

    // Lays out the container now (the container's layout pass runs between the two container hooks).
    void layoutContainerView();
    // Does what a user's swipe down or tap outside does. Refused when the presented controller is
    // modal in presentation or the delegate answers false: then the delegate hears
    // `presentationControllerDidAttemptToDismiss` and this returns false. Otherwise the delegate
    // hears `presentationControllerWillDismiss`, the presented controller is dismissed (animated),
    // `presentationControllerDidDismiss` follows the dismissal's end, and this returns true.
    bool performUserDismissal(Animated animated = Animated::yes);

private:
    friend struct detail::PresentationDriver;
    std::weak_ptr<UIViewController> presented_;
    std::weak_ptr<UIViewController> presenting_;
    std::weak_ptr<UIAdaptivePresentationControllerDelegate> delegate_;
    std::shared_ptr<UIView> container_;
    UIModalPresentationStyle style_ = UIModalPresentationStyle::fullScreen;
    bool removesPresentersView_ = false;  // set by the driver for the system styles
};

}  // namespace UIKit

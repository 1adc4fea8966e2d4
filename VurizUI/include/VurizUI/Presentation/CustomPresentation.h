// Custom presentation: what the kit's bottom panel and rounded modal share.
//
// - `CustomPresentable`: a view controller shown this way adopts it (derive from both
//   `UIKit::UIViewController` and `CustomPresentable`). It keeps its transitioning delegate strongly,
//   since UIKit's `transitioningDelegate` is weak.
// - `CustomPresentationController`: the presentation controller both kinds derive from. It puts a
//   black backdrop at 0.6 alpha behind the presented view (faded in and out with the transition), and
//   a tap on the backdrop dismisses, animated, unless dismissal is switched off, the screen is modal
//   in presentation or its presentation delegate vetoes; a refused tap is reported to the delegate of
//   the presented screen's presentation controller as an attempt to dismiss.
// - The small protocols through which the presentation controllers, the swipe-to-dismiss controller
//   and the presented screen talk.
// Main-thread only.
//   class Message : public UIKit::UIViewController, public VurizUI::CustomPresentable { ... };
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "UIKit/UIGestureRecognizer.h"
#include "UIKit/UIPresentationController.h"
#include "UIKit/UIViewController.h"
#include "UIKit/UIViewControllerTransitioning.h"

namespace UIKit {
class UIScrollView;
}

namespace VurizUI {

using CoreGraphics::CGFloat;

// A controller shown as a bottom panel or a rounded modal. Adopted only by `UIViewController`
// subclasses.
class CustomPresentable {
public:
    virtual ~CustomPresentable() = default;

    // Holds the transitioning delegate strongly for the controller's lifetime.
    virtual std::shared_ptr<UIKit::UIViewControllerTransitioningDelegate> transitionHandlingDelegate() const = 0;
    virtual void setTransitionHandlingDelegate(
        std::shared_ptr<UIKit::UIViewControllerTransitioningDelegate> delegate) = 0;
    // A scroll view inside the screen whose scrolling yields to the swipe-to-dismiss drag; none by
    // default.
    virtual std::shared_ptr<UIKit::UIScrollView> dismissalScrollView() const { return nullptr; }
    // True stops the bottom panel from stretching during transitions and upward drags.
    virtual bool disablesBottomPanelStretch() const { return false; }
    // Lays the presentation out again after the content changed size: at once, or with a 0.3 s
    // critically damped spring; `completion` gets whether the layout finished.
    virtual void updatePresentationLayout(UIKit::Animated animated, std::function<void(bool)> completion = nullptr);

    // Returns the controller that adopts this protocol.
    UIKit::UIViewController& presentableViewController();
    // Returns the height `content` needs at its current width, limited to the presentation's
    // maximum height less the part of the controller's view that is not `content` (`currentHeight`
    // being the content's current height).
    CGFloat fittingContentHeight(UIKit::UIView& content, std::optional<CGFloat> currentHeight);
};

// Returns `controller` as a custom presentable, or null.
std::shared_ptr<CustomPresentable> asCustomPresentable(const std::shared_ptr<UIKit::UIViewController>& controller);

// A presentation with a dimming view behind the presented view.
class DimmedBackgroundPresentable {
public:
    virtual ~DimmedBackgroundPresentable() = default;
    virtual bool dismissOnDimmedBackgroundTouch() const = 0;
    virtual void setDismissOnDimmedBackgroundTouch(bool dismiss) = 0;
    virtual std::shared_ptr<UIKit::UIView> dimmedBackgroundView() const = 0;
    virtual void setDimmedBackgroundView(std::shared_ptr<UIKit::UIView> view) = 0;
    // Makes the dimming view in `container` with the backdrop's tap recognizer attached.
    virtual std::shared_ptr<UIKit::UIView> makeDimmedBackgroundView(
        const std::shared_ptr<UIKit::UIView>& container,
        const std::shared_ptr<UIKit::UITapGestureRecognizer>& tapGestureRecognizer) = 0;
};

// A presentation that limits the presented view's height.
class MaximumHeightPresentation {
public:
    virtual ~MaximumHeightPresentation() = default;
    // The tallest frame allowed; none while there is no container view.
    virtual std::optional<CGFloat> maximumPresentedHeight() const = 0;
};

// A presentation that follows the swipe-to-dismiss drag itself.
class SwipeInteractionAwareness {
public:
    virtual ~SwipeInteractionAwareness() = default;
    // Takes how far the presented view is dragged (positive downward) and lays out again.
    virtual void updateSwipeOffset(CGFloat offset) = 0;
};

// An interactive-transition object that says whether an interaction runs.
class InteractionControlling {
public:
    virtual ~InteractionControlling() = default;
    virtual bool interactionInProgress() const = 0;
};

class CustomPresentationController : public UIKit::UIPresentationController,
                                     public DimmedBackgroundPresentable,
                                     public UIKit::UIGestureRecognizerDelegate {
public:
    CustomPresentationController(const std::shared_ptr<UIKit::UIViewController>& presented,
                                 const std::shared_ptr<UIKit::UIViewController>& presenting);

    bool dismissOnDimmedBackgroundTouch() const override { return dismissOnDimmedBackgroundTouch_; }
    void setDismissOnDimmedBackgroundTouch(bool dismiss) override { dismissOnDimmedBackgroundTouch_ = dismiss; }
    std::shared_ptr<UIKit::UIView> dimmedBackgroundView() const override { return dimmedBackgroundView_; }
    void setDimmedBackgroundView(std::shared_ptr<UIKit::UIView> view) override {
        dimmedBackgroundView_ = std::move(view);
    }
    std::shared_ptr<UIKit::UIView> makeDimmedBackgroundView(
        const std::shared_ptr<UIKit::UIView>& container,
        const std::shared_ptr<UIKit::UITapGestureRecognizer>& tapGestureRecognizer) override;

    void presentationTransitionWillBegin() override;
    void presentationTransitionDidEnd(bool completed) override;
    void dismissalTransitionWillBegin() override;
    void dismissalTransitionDidEnd(bool completed) override;

    // The backdrop tap: dismisses when allowed, else cancels the tap and reports the attempt.
    void handleTapWithRecognizer(UIKit::UIGestureRecognizer& recognizer);
    // Lets the backdrop tap begin only outside the presented view.
    bool gestureRecognizerShouldBegin(UIKit::UIGestureRecognizer& recognizer) override;

private:
    bool dismissOnDimmedBackgroundTouch_ = true;
    std::shared_ptr<UIKit::UIView> dimmedBackgroundView_;
};

namespace UIViewControllerExt {
// Returns whether the user may dismiss `controller` now: false when it is modal in presentation,
// else its presentation delegate's answer, else true.
bool allowsInteractiveDismissal(UIKit::UIViewController& controller);
}  // namespace UIViewControllerExt

}  // namespace VurizUI

// Bottom panel: a custom presentation that rises from the bottom edge over the dimmed backdrop, as
// tall as its content needs up to a maximum.
//
// Docked (the standard): full width in compact width, flush with the bottom, top corners rounded
// (10 pt), its top 16 pt below the safe area at most; while it slides in it is drawn 1.5 times as tall
// as its content, the extra part hanging below the bottom edge, and dragged upward it grows by as
// much as its top moves. Floating: inset by a margin from the sides and the bottom, all corners
// rounded. In regular width the panel is at most 500 pt and 0.65 of the safe width wide, centred.
// An optional grabber bar sits 8 pt from the top. The transitioning delegate presents with the spring
// animator, dismisses in 0.2 s, and hands out its swipe controller while a swipe runs. Main-thread
// only.
//   auto delegate = std::make_shared<BottomPanelTransitioningDelegate>(
//       BottomPanelPresentationController::Configuration::standard(), swipe);
#pragma once

#include <memory>
#include <optional>

#include "UIKit/UIRectCorner.h"
#include "UIKit/UIViewControllerTransitioning.h"
#include "VurizUI/Presentation/CustomPresentation.h"

namespace VurizUI {

class BottomPanelPresentationController : public CustomPresentationController,
                                          public MaximumHeightPresentation,
                                          public SwipeInteractionAwareness {
public:
    // The floating form: the margin to the container's sides and bottom, and the corner radius.
    struct FloatingPanelViewConfiguration {
        CGFloat panelViewInsets = 24;
        CGFloat cornerRadius = 27;

        // Without a radius the corners follow the margin: 39 − insets ÷ 2.
        static FloatingPanelViewConfiguration make(CGFloat panelViewInsets,
                                                   std::optional<CGFloat> cornerRadius = std::nullopt) {
            return {panelViewInsets, cornerRadius.value_or(39 - panelViewInsets / 2)};
        }
        // Margin 24, radius 27.
        static FloatingPanelViewConfiguration standard() { return make(24, 27); }
        friend bool operator==(const FloatingPanelViewConfiguration&, const FloatingPanelViewConfiguration&) = default;
    };

    struct Configuration {
        // None: a docked panel.
        std::optional<FloatingPanelViewConfiguration> floatingPanelViewConfiguration;
        // Carried for the caller; the backdrop is always the shared dimming view.
        CGFloat backgroundDimIntensity = 0.3;
        bool showGrabberView = false;

        // Docked, dim 0.3, no grabber.
        static Configuration standard() { return {}; }
        friend bool operator==(const Configuration&, const Configuration&) = default;
    };

    BottomPanelPresentationController(const std::shared_ptr<UIKit::UIViewController>& presented,
                                      const std::shared_ptr<UIKit::UIViewController>& presenting,
                                      Configuration configuration);

    const Configuration& configuration() const { return configuration_; }
    const std::shared_ptr<UIKit::UIView>& grabberView() const { return grabberView_; }
    bool transitionIsInProgress() const { return transitionIsInProgress_; }
    // 10 when docked, the floating radius when floating.
    CGFloat panelViewCornerRadius() const;
    // The top corners when docked, all when floating.
    UIKit::UIRectCorner panelViewRoundCorners() const;
    CGFloat contentOffsetValue() const { return contentOffsetValue_; }

    std::optional<CGFloat> maximumPresentedHeight() const override;
    void updateSwipeOffset(CGFloat offset) override;

    void containerViewWillLayoutSubviews() override;
    void presentationTransitionWillBegin() override;
    void presentationTransitionDidEnd(bool completed) override;
    CoreGraphics::CGRect frameOfPresentedViewInContainerView() const override;

private:
    struct Insets {
        CGFloat top = 0;
        CGFloat bottom = 0;
    };
    Insets insets() const;
    CGFloat panelWidth() const;
    void layoutPanel();

    Configuration configuration_;
    std::shared_ptr<UIKit::UIView> grabberView_;
    bool transitionIsInProgress_ = false;
    CGFloat contentOffsetValue_ = 0;
};

class BottomPanelTransitioningDelegate : public UIKit::UIViewControllerTransitioningDelegate {
public:
    BottomPanelTransitioningDelegate(
        BottomPanelPresentationController::Configuration presentationControllerConfiguration,
        std::shared_ptr<InteractionControlling> interactionController);

    const BottomPanelPresentationController::Configuration& presentationControllerConfiguration() const {
        return configuration_;
    }
    const std::shared_ptr<InteractionControlling>& interactionController() const { return interactionController_; }
    void setInteractionController(std::shared_ptr<InteractionControlling> controller) {
        interactionController_ = std::move(controller);
    }

    std::shared_ptr<UIKit::UIPresentationController> presentationController(
        const std::shared_ptr<UIKit::UIViewController>& presented,
        const std::shared_ptr<UIKit::UIViewController>& presenting,
        const std::shared_ptr<UIKit::UIViewController>& source) override;
    std::shared_ptr<UIKit::UIViewControllerAnimatedTransitioning> animationControllerForPresented(
        const std::shared_ptr<UIKit::UIViewController>& presented,
        const std::shared_ptr<UIKit::UIViewController>& presenting,
        const std::shared_ptr<UIKit::UIViewController>& source) override;
    std::shared_ptr<UIKit::UIViewControllerAnimatedTransitioning> animationControllerForDismissed(
        const std::shared_ptr<UIKit::UIViewController>& dismissed) override;
    // The swipe controller while its swipe runs, else none (a plain dismissal).
    std::shared_ptr<UIKit::UIViewControllerInteractiveTransitioning> interactionControllerForDismissal(
        const std::shared_ptr<UIKit::UIViewControllerAnimatedTransitioning>& animator) override;

private:
    BottomPanelPresentationController::Configuration configuration_;
    std::shared_ptr<InteractionControlling> interactionController_;
};

}  // namespace VurizUI

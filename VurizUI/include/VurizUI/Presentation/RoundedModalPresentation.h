// Rounded modal: a custom presentation that shows a card with rounded corners centred over the
// dimmed backdrop, as tall as its content needs within limits.
//
// The card is 400 pt wide in regular width, else 0.88 of the safe width (rounded to whole points); at
// least half as tall as wide and at most 0.95 of the safe height; centred in the container. The
// transitioning delegate presents with the spring animator, dismisses in 0.15 s and hands out its
// swipe controller while a swipe runs. Main-thread only.
//   auto delegate = std::make_shared<RoundedModalTransitioningDelegate>(
//       RoundedModalPresentationController::Configuration::standard(), swipe);
#pragma once

#include <memory>
#include <optional>

#include "UIKit/UIViewControllerTransitioning.h"
#include "VurizUI/Presentation/CustomPresentation.h"

namespace VurizUI {

class RoundedModalPresentationController : public CustomPresentationController, public MaximumHeightPresentation {
public:
    struct Configuration {
        bool dismissOnDimmedBackgroundTouch = true;
        CGFloat cornerRadius = 16;

        // Backdrop taps dismiss; corner radius 16.
        static Configuration standard() { return {}; }
        friend bool operator==(const Configuration&, const Configuration&) = default;
    };

    RoundedModalPresentationController(const std::shared_ptr<UIKit::UIViewController>& presented,
                                       const std::shared_ptr<UIKit::UIViewController>& presenting,
                                       Configuration configuration);

    const Configuration& configuration() const { return configuration_; }

    std::optional<CGFloat> maximumPresentedHeight() const override;
    void containerViewWillLayoutSubviews() override;
    CoreGraphics::CGRect frameOfPresentedViewInContainerView() const override;

private:
    Configuration configuration_;
};

class RoundedModalTransitioningDelegate : public UIKit::UIViewControllerTransitioningDelegate {
public:
    RoundedModalTransitioningDelegate(RoundedModalPresentationController::Configuration configuration,
                                      std::shared_ptr<InteractionControlling> interactionController);

    const RoundedModalPresentationController::Configuration& configuration() const { return configuration_; }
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
    std::shared_ptr<UIKit::UIViewControllerInteractiveTransitioning> interactionControllerForDismissal(
        const std::shared_ptr<UIKit::UIViewControllerAnimatedTransitioning>& animator) override;

private:
    RoundedModalPresentationController::Configuration configuration_;
    std::shared_ptr<InteractionControlling> interactionController_;
};

}  // namespace VurizUI

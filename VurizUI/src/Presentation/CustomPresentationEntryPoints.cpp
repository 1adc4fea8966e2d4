/*
 * Chooses how a custom screen is shown and starts the UIKit presentation. A requested type
 * resolves to either a bottom panel or a rounded modal, and both paths build a swipe interaction
 * controller for the presented screen, wrap it in the matching transitioning delegate and end in
 * one shared helper. UIKit then asks that delegate for its presentation controller, animators and
 * interaction.
 */
#include "VurizUI/Presentation/CustomPresentationEntryPoints.h"

#include "VurizUI/Presentation/SwipeInteractionController.h"
#include "VurizUI/UIKitExtensions/UIApplicationExt.h"

namespace VurizUI::UIViewControllerExt::detail {

namespace {

void presentCustom(UIKit::UIViewController& presenter, const std::shared_ptr<UIKit::UIViewController>& controller,
                   const std::shared_ptr<CustomPresentable>& presentable,
                   const std::shared_ptr<UIKit::UIViewControllerTransitioningDelegate>& delegate,
                   UIKit::Animated animated, std::function<void()> completion) {
    // Style and delegates must be in place before present(), because UIKit consults them when the
    // presentation starts. The caller holds the new delegate only in a local variable, so it
    // outlives this call only if one of these objects keeps it.
    controller->setModalPresentationStyle(UIKit::UIModalPresentationStyle::custom);
    presentable->setTransitionHandlingDelegate(delegate);
    controller->setTransitioningDelegate(delegate);
    presenter.present(controller, animated, std::move(completion));
}

}  // namespace

void present(UIKit::UIViewController& presenter, const std::shared_ptr<UIKit::UIViewController>& controller,
             const std::shared_ptr<CustomPresentable>& presentable, const CustomPresentationType& type,
             UIKit::Animated animated, std::function<void()> completion) {
    if (auto panel = type.asBottomPanel()) {
        presentBottomPanel(presenter, controller, presentable, panel->configuration, animated, std::move(completion));
        return;
    }
    if (auto automatic = type.asAutomatic()) {
        auto window = UIApplicationExt::currentKeyWindow();
        // A missing key window counts as compact and gives the bottom panel. With a regular width,
        // control falls through to the rounded modal, which takes its standard configuration, not
        // the one carried by the automatic type.
        if (!window || window->traitCollection().horizontalSizeClass != UIKit::UIUserInterfaceSizeClass::regular) {
            presentBottomPanel(presenter, controller, presentable, automatic->configuration, animated,
                               std::move(completion));
            return;
        }
    }
    presentRoundedModal(presenter, controller, presentable,
                        RoundedModalPresentationController::Configuration::standard(), animated, std::move(completion));
}

void presentBottomPanel(UIKit::UIViewController& presenter, const std::shared_ptr<UIKit::UIViewController>& controller,
                        const std::shared_ptr<CustomPresentable>& presentable,
                        BottomPanelPresentationController::Configuration configuration, UIKit::Animated animated,
                        std::function<void()> completion) {
    // With a null controller or presentable nothing is presented, and completion is not called.
    if (!controller || !presentable) return;
    auto swipe = SwipeInteractionController::make(controller);
    auto delegate = std::make_shared<BottomPanelTransitioningDelegate>(configuration, swipe);
    presentCustom(presenter, controller, presentable, delegate, animated, std::move(completion));
}

void presentRoundedModal(UIKit::UIViewController& presenter, const std::shared_ptr<UIKit::UIViewController>& controller,
                         const std::shared_ptr<CustomPresentable>& presentable,
                         RoundedModalPresentationController::Configuration configuration, UIKit::Animated animated,
                         std::function<void()> completion) {
    if (!controller || !presentable) return;
    auto swipe = SwipeInteractionController::make(controller);
    auto delegate = std::make_shared<RoundedModalTransitioningDelegate>(configuration, swipe);
    presentCustom(presenter, controller, presentable, delegate, animated, std::move(completion));
}

}  // namespace VurizUI::UIViewControllerExt::detail

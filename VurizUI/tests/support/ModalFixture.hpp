// Helpers for the message-modal tests: a phone window that presents a modal as a bottom panel with
// its swipe-to-dismiss controller, and the ways a shown modal goes away or is covered.
#pragma once

#include <memory>

#include "UIKit/UIGestureRecognizer.h"
#include "UIKit/UIViewController.h"
#include "VurizUI/Presentation/CustomPresentationEntryPoints.h"
#include "VurizUI/Presentation/SwipeInteractionController.h"
#include "support/PresentationFixture.hpp"

namespace VurizUITest {

// How a presented modal leaves the screen in a test.
enum class ModalExit {
    ownButton,  // the modal's own closing button (the test taps it)
    swipe,      // dragged down past half its height
    host,       // the presenter dismisses it
    covered,    // another screen is presented over it (it stays presented)
};

struct ModalHarness {
    PresentationWindow w{{59, 0, 34, 0}};

    template <VurizUI::CustomPresentableController Modal>
    void present(const std::shared_ptr<Modal>& modal) {
        VurizUI::UIViewControllerExt::presentBottomPanel(
            *w.root, modal, VurizUI::BottomPanelPresentationController::Configuration::standard(), UIKit::Animated::no);
        w.settle();
    }
    bool isPresented(const std::shared_ptr<UIKit::UIViewController>& modal) const {
        return w.root->presentedViewController() == modal;
    }
    void swipe(const std::shared_ptr<UIKit::UIViewController>& modal) {
        auto presentable = VurizUI::asCustomPresentable(modal);
        auto transitions = std::dynamic_pointer_cast<VurizUI::BottomPanelTransitioningDelegate>(
            presentable->transitionHandlingDelegate());
        auto swipe =
            std::dynamic_pointer_cast<VurizUI::SwipeInteractionController>(transitions->interactionController());
        auto& pan = *swipe->panGestureRecognizer();
        ASSERT_TRUE(pan.simulateBegan({100, 50}));
        const double height = modal->view()->frame().height();
        pan.simulateChanged({0, height * 0.8}, {0, 100});
        pan.simulateEnded({0, 100});
        w.settle();
    }
    void hostDismisses() {
        w.root->dismiss(UIKit::Animated::no);
        w.settle();
    }
    void cover(const std::shared_ptr<UIKit::UIViewController>& modal) {
        auto cover = std::make_shared<UIKit::UIViewController>();
        cover->setModalPresentationStyle(UIKit::UIModalPresentationStyle::fullScreen);
        modal->present(cover, UIKit::Animated::no);
        w.settle();
    }
};

}  // namespace VurizUITest

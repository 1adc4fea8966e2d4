#include "VurizUI/Presentation/CustomPresentation.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "UIKit/UIDevice.h"
#include "UIKit/UIGestureRecognizer.h"
#include "VurizUI/Presentation/CustomPresentationEntryPoints.h"
#include "VurizUI/Presentation/TransitionAnimators.h"
#include "support/PresentationFixture.hpp"

namespace {

using CoreGraphics::CGRect;
using VurizUI::BottomPanelPresentationController;
using VurizUI::CustomPresentationController;
using VurizUITest::PresentableScreen;
using VurizUITest::PresentationWindow;
using VurizUITest::RecordingPresentationDelegate;

std::shared_ptr<CustomPresentationController> customPresentationOf(const std::shared_ptr<UIKit::UIViewController>& c) {
    return std::dynamic_pointer_cast<CustomPresentationController>(c->presentationController());
}

TEST(CustomPresentationController, PresentsAndDismissesInUIKitsOrder) {
    PresentationWindow w({59, 0, 34, 0});
    auto panel = std::make_shared<PresentableScreen>(300, w.log);
    auto delegate = std::make_shared<RecordingPresentationDelegate>(w.log);
    bool presented = false;
    VurizUI::UIViewControllerExt::presentBottomPanel(*w.root, panel, BottomPanelPresentationController::Configuration::standard(),
                                                     UIKit::Animated::yes, [&] { presented = true; });
    panel->presentationController()->setDelegate(delegate);
    EXPECT_EQ(*w.log, std::vector<std::string>{"panel.viewWillAppear"});
    w.advance(300);
    EXPECT_FALSE(presented);
    w.advance(400);  // the spring takes 0.6 s
    EXPECT_TRUE(presented);
    EXPECT_EQ(*w.log, (std::vector<std::string>{"panel.viewWillAppear", "panel.viewDidAppear"}));

    w.log->clear();
    bool dismissed = false;
    w.root->dismiss(UIKit::Animated::yes, [&] { dismissed = true; });
    EXPECT_EQ(*w.log, (std::vector<std::string>{"panel.viewWillDisappear", "willDismiss"}));
    w.advance(250);  // the slide out takes 0.2 s
    EXPECT_TRUE(dismissed);
    EXPECT_EQ(*w.log, (std::vector<std::string>{"panel.viewWillDisappear", "willDismiss", "didDismiss",
                                                "panel.viewDidDisappear"}));
    EXPECT_EQ(w.root->presentedViewController(), nullptr);
}

TEST(CustomPresentationController, FadesABlackBackdropInBehindThePresentedView) {
    PresentationWindow w;
    auto panel = std::make_shared<PresentableScreen>(300);
    VurizUI::UIViewControllerExt::presentBottomPanel(*w.root, panel, BottomPanelPresentationController::Configuration::standard(),
                                                     UIKit::Animated::yes);
    auto pc = customPresentationOf(panel);
    auto dimming = pc->dimmedBackgroundView();
    ASSERT_NE(dimming, nullptr);
    EXPECT_EQ(pc->containerView()->subviews().front(), dimming);
    EXPECT_EQ(dimming->backgroundColor(), UIKit::UIColor::black().withAlphaComponent(0.6));
    EXPECT_TRUE(pc->containerView()->clipsToBounds());
    EXPECT_EQ(dimming->alpha(), 1);
    const double start = UIKit::CACurrentMediaTime();
    EXPECT_NEAR(std::get<double>(*dimming->layer()->presentationValue("opacity", start)), 0, 1e-9);
    EXPECT_GT(std::get<double>(*dimming->layer()->presentationValue("opacity", start + 0.3)), 0.1);
    w.settle();
    EXPECT_EQ(dimming->frame(), pc->containerView()->bounds());
}

TEST(CustomPresentationController, ShowsTheBackdropAtOnceWithoutAnimation) {
    PresentationWindow w;
    auto panel = std::make_shared<PresentableScreen>(300);
    VurizUI::UIViewControllerExt::presentRoundedModal(
        *w.root, panel, VurizUI::RoundedModalPresentationController::Configuration::standard(), UIKit::Animated::no);
    EXPECT_EQ(customPresentationOf(panel)->dimmedBackgroundView()->alpha(), 1);
}

TEST(CustomPresentationController, DismissesOnABackdropTapOnly) {
    PresentationWindow w;
    auto panel = std::make_shared<PresentableScreen>(300);
    VurizUI::UIViewControllerExt::presentBottomPanel(*w.root, panel, BottomPanelPresentationController::Configuration::standard(),
                                                     UIKit::Animated::no);
    UIKit::simulateTap(w.window, {200, 700});  // inside the panel
    w.settle();
    EXPECT_EQ(w.root->presentedViewController(), panel);

    UIKit::simulateTap(w.window, {200, 100});  // on the backdrop
    EXPECT_TRUE(panel->isBeingDismissed());    // animated
    w.settle();
    EXPECT_EQ(w.root->presentedViewController(), nullptr);
}

// A refused backdrop tap: what stops it and who hears of the attempt.
struct RefusedTapCase {
    const char* name;
    bool dismissOnTouch;
    bool modalInPresentation;
    bool delegateAllows;
};

TEST(CustomPresentationController, ReportsARefusedBackdropTapToThePresentedScreensDelegate) {
    const RefusedTapCase cases[] = {
        {"switched_off", false, false, true},
        {"modal_in_presentation", true, true, true},
        {"vetoed_by_delegate", true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PresentationWindow w;
        auto modal = std::make_shared<PresentableScreen>(300);
        VurizUI::UIViewControllerExt::presentRoundedModal(
            *w.root, modal, {.dismissOnDimmedBackgroundTouch = c.dismissOnTouch, .cornerRadius = 16}, UIKit::Animated::no);
        modal->setModalInPresentation(c.modalInPresentation);
        auto delegate = std::make_shared<RecordingPresentationDelegate>(w.log);
        delegate->shouldDismiss = c.delegateAllows;
        modal->presentationController()->setDelegate(delegate);
        w.log->clear();
        UIKit::simulateTap(w.window, {20, 20});
        w.settle();
        EXPECT_EQ(w.root->presentedViewController(), modal);
        EXPECT_EQ(*w.log, std::vector<std::string>{"didAttemptToDismiss"});
        // The recognizer stays usable.
        EXPECT_TRUE(customPresentationOf(modal)->dimmedBackgroundView()->gestureRecognizers().front()->isEnabled());
    }
}

TEST(CustomPresentationEntryPoints, ChoosesTheKindAndKeepsTheDelegate) {
    struct KindCase {
        const char* name;
        bool pad;
        bool keyWindow;
        bool expectPanel;
    };
    const KindCase cases[] = {
        {"phone_gives_panel", false, true, true},
        {"tablet_gives_rounded_modal", true, true, false},
        {"no_key_window_gives_panel", true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<UIKit::ScopedUserInterfaceIdiom> idiom;
        if (c.pad) idiom.emplace(UIKit::UIUserInterfaceIdiom::pad);
        PresentationWindow w;
        std::shared_ptr<UIKit::UIWindow> other;
        if (!c.keyWindow) {
            // A plain presenter in a window of no scene: no scene has a key window.
            UIKit::UIApplication::shared().resetForTesting();
        }
        auto screen = std::make_shared<PresentableScreen>(300);
        VurizUI::UIViewControllerExt::present(
            *w.root, screen,
            VurizUI::CustomPresentationType::automatic(BottomPanelPresentationController::Configuration::standard()),
            UIKit::Animated::no);
        auto pc = screen->presentationController();
        EXPECT_EQ(std::dynamic_pointer_cast<BottomPanelPresentationController>(pc) != nullptr, c.expectPanel);
        EXPECT_EQ(std::dynamic_pointer_cast<VurizUI::RoundedModalPresentationController>(pc) != nullptr, !c.expectPanel);
        EXPECT_EQ(screen->modalPresentationStyle(), UIKit::UIModalPresentationStyle::custom);
        EXPECT_EQ(screen->transitioningDelegate(), screen->transitionHandlingDelegate());
        EXPECT_NE(screen->transitionHandlingDelegate(), nullptr);
    }
}

TEST(CustomPresentationEntryPoints, RoundedModalTypeUsesTheStandardConfiguration) {
    PresentationWindow w;
    auto screen = std::make_shared<PresentableScreen>(300);
    VurizUI::UIViewControllerExt::present(*w.root, screen, VurizUI::CustomPresentationType::roundedModal(),
                                          UIKit::Animated::no);
    auto pc = std::dynamic_pointer_cast<VurizUI::RoundedModalPresentationController>(screen->presentationController());
    ASSERT_NE(pc, nullptr);
    EXPECT_EQ(pc->configuration(), VurizUI::RoundedModalPresentationController::Configuration::standard());
}

TEST(CustomPresentable, FitsItsContentUnderThePresentationsMaximum) {
    PresentationWindow w({59, 0, 34, 0});
    auto panel = std::make_shared<PresentableScreen>(2000);
    VurizUI::UIViewControllerExt::presentBottomPanel(*w.root, panel, BottomPanelPresentationController::Configuration::standard(),
                                                     UIKit::Animated::no);
    // The content fills the view: the maximum (852 − 75) limits it.
    EXPECT_EQ(panel->fittingContentHeight(*panel->content, panel->view()->frame().height()), 777);
    auto small = std::make_shared<PresentableScreen>(120);
    small->view()->setFrame({0, 0, 393, 300});
    small->view()->layoutIfNeeded();
    // Unpresented, the view's own height is the maximum; the content is all of the view.
    EXPECT_EQ(small->fittingContentHeight(*small->content, 300), 120);
}

TEST(CustomPresentable, UpdatesTheLayoutAtOnceOrWithASpring) {
    PresentationWindow w;
    auto panel = std::make_shared<PresentableScreen>(300);
    VurizUI::UIViewControllerExt::presentBottomPanel(*w.root, panel, BottomPanelPresentationController::Configuration::standard(),
                                                     UIKit::Animated::no);
    std::vector<bool> finished;
    panel->updatePresentationLayout(UIKit::Animated::no, [&](bool f) { finished.push_back(f); });
    EXPECT_EQ(finished, std::vector<bool>{true});
    UIKit::UIView::clearRecordedAnimations();
    panel->updatePresentationLayout(UIKit::Animated::yes, [&](bool f) { finished.push_back(f); });
    const auto& records = UIKit::UIView::recordedAnimations();
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.back().duration, 0.3);
    ASSERT_TRUE(records.back().spring);
    EXPECT_EQ(records.back().spring->dampingRatio, 1.0);
    EXPECT_TRUE(records.back().options.contains(UIKit::UIViewAnimationOptions::allowUserInteraction()));
    w.settle();
    EXPECT_EQ(finished, (std::vector<bool>{true, true}));
}

TEST(FadeTransitioningDelegate, CrossFadesInAndOut) {
    PresentationWindow w;
    auto screen = std::make_shared<UIKit::UIViewController>();
    auto fade = std::make_shared<VurizUI::FadeTransitioningDelegate>();
    screen->setModalPresentationStyle(UIKit::UIModalPresentationStyle::overFullScreen);
    screen->setTransitioningDelegate(fade);
    UIKit::UIView::clearRecordedAnimations();
    w.root->present(screen, UIKit::Animated::yes);
    ASSERT_FALSE(UIKit::UIView::recordedAnimations().empty());
    auto in = UIKit::UIView::recordedAnimations().back();
    EXPECT_EQ(in.duration, 0.5);
    EXPECT_EQ(in.curve, UIKit::CAMediaTimingFunction(UIKit::CAMediaTimingFunction::Name::easeIn));
    EXPECT_EQ(screen->view()->alpha(), 1);
    w.advance(450);
    EXPECT_TRUE(screen->isBeingPresented());
    w.advance(100);
    EXPECT_FALSE(screen->isBeingPresented());

    w.root->dismiss(UIKit::Animated::yes);
    auto out = UIKit::UIView::recordedAnimations().back();
    EXPECT_EQ(out.curve, UIKit::CAMediaTimingFunction(UIKit::CAMediaTimingFunction::Name::easeOut));
    EXPECT_EQ(screen->view()->alpha(), 0);
    w.settle();
    EXPECT_EQ(w.root->presentedViewController(), nullptr);
}

}  // namespace

/*
 * Checks where a rounded modal card lands on the screen, how its layer is clipped, and which
 * objects its configuration and transitioning delegate produce. The frame test goes through the
 * public entry point and a simulated window, without animation, so the final frame can be read at
 * once. The other two build the controller or the delegate directly and present nothing.
 */
#include "VurizUI/Presentation/RoundedModalPresentation.h"

#include <gtest/gtest.h>

#include <memory>

#include "UIKit/UIDevice.h"
#include "VurizUI/Presentation/CustomPresentationEntryPoints.h"
#include "VurizUI/Presentation/TransitionAnimators.h"
#include "support/PresentationFixture.hpp"

namespace {

using CoreGraphics::CGRect;
using VurizUI::RoundedModalPresentationController;

// A content height and a screen, with the card frame they must give. regularWidth stands for
// running under the pad idiom. The expected origin centres the card on the whole screen, although
// the height limit comes from the safe height: (812 − 165) ÷ 2 = 323.5.
struct RoundedModalFrameCase {
    const char* name;
    double contentHeight;
    bool regularWidth;
    CGRect screen;
    CGRect expected;
};

TEST(RoundedModalPresentationController, CentresACardSizedByItsContentWithinLimits) {
    const std::vector<RoundedModalFrameCase> cases = {
        // 375 × 0.88 = 330; a short content is still half as tall as wide.
        {"compact_short_content", 40, false, {0, 0, 375, 812}, {22.5, 323.5, 330, 165}},
        {"compact_fitting_content", 300, false, {0, 0, 375, 812}, {22.5, 256, 330, 300}},
        // 0.95 of the safe height (812 − 59 − 34 = 719) is 683.05.
        {"compact_tall_content_is_cut", 2000, false, {0, 0, 375, 812}, {22.5, 64.475, 330, 683.05}},
        {"regular_is_400_wide", 40, true, {0, 0, 1024, 812}, {312, 306, 400, 200}},
        // 393 × 0.88 = 345.84, rounded to whole points.
        {"compact_width_is_rounded", 300, false, {0, 0, 393, 852}, {23.5, 276, 346, 300}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The idiom and screen overrides are declared before the window, so they are in force when
        // it is built and outlive it when the iteration ends.
        std::optional<UIKit::ScopedUserInterfaceIdiom> idiom;
        if (c.regularWidth) idiom.emplace(UIKit::UIUserInterfaceIdiom::pad);
        UIKit::ScopedMainScreenBounds screen(c.screen);
        VurizUITest::PresentationWindow w({59, 0, 34, 0});
        auto modal = std::make_shared<VurizUITest::PresentableScreen>(c.contentHeight);
        VurizUI::UIViewControllerExt::presentRoundedModal(
            *w.root, modal, RoundedModalPresentationController::Configuration::standard(), UIKit::Animated::no);
        const auto frame = modal->view()->frame();
        EXPECT_DOUBLE_EQ(frame.origin.x, c.expected.origin.x);
        EXPECT_DOUBLE_EQ(frame.origin.y, c.expected.origin.y);
        EXPECT_DOUBLE_EQ(frame.size.width, c.expected.size.width);
        EXPECT_DOUBLE_EQ(frame.size.height, c.expected.size.height);
        EXPECT_EQ(modal->view()->layer()->cornerRadius(), 16);
        EXPECT_TRUE(modal->view()->layer()->masksToBounds());
        EXPECT_EQ(modal->view()->layer()->cornerCurve(), UIKit::CALayerCornerCurve::continuous);
    }
}

TEST(RoundedModalPresentationController, TakesItsBackdropRuleFromTheConfiguration) {
    VurizUITest::PresentationWindow w;
    auto modal = std::make_shared<VurizUITest::PresentableScreen>(300);
    // Built by hand and never presented, so there is no container to measure and the frame asked
    // for below is the zero rectangle.
    RoundedModalPresentationController pc(modal, w.root, {.dismissOnDimmedBackgroundTouch = false, .cornerRadius = 20});
    EXPECT_FALSE(pc.dismissOnDimmedBackgroundTouch());
    EXPECT_EQ(pc.maximumPresentedHeight(), std::nullopt);
    EXPECT_EQ(pc.frameOfPresentedViewInContainerView(), CGRect{});
}

// Null is passed for each controller and context, so the delegate has to choose its animators, and
// the animator its duration, without looking at them.
TEST(RoundedModalTransitioningDelegate, HandsOutTheSpringInAndAQuickSlideOut) {
    VurizUI::RoundedModalTransitioningDelegate delegate(RoundedModalPresentationController::Configuration::standard(),
                                                        nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<VurizUI::SpringAnimationController>(
                  delegate.animationControllerForPresented(nullptr, nullptr, nullptr)),
              nullptr);
    auto out = delegate.animationControllerForDismissed(nullptr);
    EXPECT_EQ(out->transitionDuration(nullptr), 0.15);
}

}  // namespace

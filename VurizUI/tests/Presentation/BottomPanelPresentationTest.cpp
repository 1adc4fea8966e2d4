/*
 * Checks where a bottom panel sits, how it is shaped and which animators move it. Most tests
 * present a screen of known content height in a test window, fetch the controller that UIKit made
 * for it and compare exact frames on a 393 × 852 screen. The controller works out the frame from
 * the content height, the safe area and the configuration, and gives a different one while a
 * transition runs. That is why the frame test reads it once before the window settles and once
 * after.
 */
#include "VurizUI/Presentation/BottomPanelPresentation.h"

#include <gtest/gtest.h>

#include <memory>

#include "UIKit/UIDevice.h"
#include "VurizUI/Presentation/CustomPresentationEntryPoints.h"
#include "VurizUI/Presentation/TransitionAnimators.h"
#include "support/PresentationFixture.hpp"

namespace {

using CoreGraphics::CGRect;
using VurizUI::BottomPanelPresentationController;
using Configuration = BottomPanelPresentationController::Configuration;
using Floating = BottomPanelPresentationController::FloatingPanelViewConfiguration;

// Top 59, bottom 34. The expected frames depend on both: a docked panel runs down to the screen
// edge at 852, while a floating one stops at 852 − 34 = 818.
constexpr UIKit::UIEdgeInsets kPhoneSafeArea{59, 0, 34, 0};

// Gives null when the screen has no presentation controller or one of another kind, so a test that
// might get the wrong kind asserts on the result before using it.
std::shared_ptr<BottomPanelPresentationController> bottomPanelOf(const std::shared_ptr<UIKit::UIViewController>& c) {
    return std::dynamic_pointer_cast<BottomPanelPresentationController>(c->presentationController());
}

struct BottomPanelFrameCase {
    const char* name;
    Configuration configuration;
    double contentHeight;
    bool regularWidth;
    bool disablesStretch;
    CGRect atRest;
    // The frame while the panel is still moving. A stretchable docked panel is half as tall again,
    // 300 × 1.5 = 450, with the same top edge, so the extra part hangs below the screen.
    CGRect duringTransition;
};

TEST(BottomPanelPresentationController, PlacesThePanelByFormWidthAndContent) {
    // The docked limit is 852 − 75 = 777, which cuts the 2000 of content; stretched, that gives
    // 1165.5. The floating panel is 393 − 2 × 24 = 345 wide and its top is 852 − 34 − 300 = 518.
    // The regular-width rows hold x = 0 as a placeholder that the loop replaces.
    const std::vector<BottomPanelFrameCase> cases = {
        {"docked", Configuration::standard(), 300, false, false, {0, 552, 393, 300}, {0, 552, 393, 450}},
        {"docked_taller_than_maximum_is_limited",
         Configuration::standard(),
         2000,
         false,
         false,
         {0, 75, 393, 777},
         {0, 75, 393, 1165.5}},
        {"docked_without_stretch", Configuration::standard(), 300, false, true, {0, 552, 393, 300}, {0, 552, 393, 300}},
        {"floating_margin_24",
         Configuration{Floating::standard(), 0.3, false},
         300,
         false,
         false,
         {24, 518, 345, 300},
         {24, 518, 345, 300}},
        {"regular_width_is_capped_and_centred",
         Configuration::standard(),
         300,
         true,
         false,
         {0, 552, 500, 300},
         {0, 552, 500, 450}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the window and so destroyed after it: the overrides are in force for the
        // window's whole life and end with the loop pass, leaving the next case on the phone
        // screen.
        std::optional<UIKit::ScopedUserInterfaceIdiom> idiom;
        std::optional<UIKit::ScopedMainScreenBounds> screen;
        if (c.regularWidth) {
            idiom.emplace(UIKit::UIUserInterfaceIdiom::pad);
            screen.emplace(CGRect{0, 0, 1024, 852});
        }
        VurizUITest::PresentationWindow w(kPhoneSafeArea);
        auto panel = std::make_shared<VurizUITest::PresentableScreen>(c.contentHeight);
        panel->disablesStretch = c.disablesStretch;
        // Must be animated, or there would be no transition in progress to read the stretched
        // frame from.
        VurizUI::UIViewControllerExt::presentBottomPanel(*w.root, panel, c.configuration, UIKit::Animated::yes);
        auto pc = bottomPanelOf(panel);
        ASSERT_NE(pc, nullptr);
        EXPECT_TRUE(pc->transitionIsInProgress());
        auto during = pc->frameOfPresentedViewInContainerView();
        auto atRest = c.atRest;
        auto duringExpected = c.duringTransition;
        if (c.regularWidth) {
            // 0.65 of 1024 is more than 500: the panel is 500 wide, centred.
            atRest.origin.x = duringExpected.origin.x = (1024 - 500) / 2.0;
        }
        EXPECT_EQ(during, duringExpected);
        w.settle();
        EXPECT_FALSE(pc->transitionIsInProgress());
        EXPECT_EQ(panel->view()->frame(), atRest);
    }
}

TEST(BottomPanelPresentationController, FollowsTheSwipeOffset) {
    VurizUITest::PresentationWindow w(kPhoneSafeArea);
    auto panel = std::make_shared<VurizUITest::PresentableScreen>(300);
    VurizUI::UIViewControllerExt::presentBottomPanel(*w.root, panel, Configuration::standard(), UIKit::Animated::no);
    auto pc = bottomPanelOf(panel);
    // Upwards, the panel stretches: the top goes from 552 to 522 and the height from 300 to 330,
    // so the bottom edge stays at 852 and no gap opens.
    pc->updateSwipeOffset(-30);
    EXPECT_EQ(panel->view()->frame(), (CGRect{0, 522, 393, 330}));
    // The offset counts from the resting place, not from the last update: 552 + 30 = 582.
    // Downwards the height stays 300 and the panel slides off the bottom.
    pc->updateSwipeOffset(30);
    EXPECT_EQ(panel->view()->frame(), (CGRect{0, 582, 393, 300}));

    // The flag is read again on the next update, with no new presentation. The panel then moves up
    // whole, to 522 with its height still 300.
    panel->disablesStretch = true;
    pc->updateSwipeOffset(-30);
    EXPECT_EQ(panel->view()->frame(), (CGRect{0, 522, 393, 300}));
}

TEST(BottomPanelPresentationController, RoundsTheCornersOfItsForm) {
    // Without an explicit radius it follows from the margin, and a smaller margin gives a larger
    // radius. A second argument replaces the derived value.
    EXPECT_EQ(Floating::make(24).cornerRadius, 27);
    EXPECT_EQ(Floating::make(10).cornerRadius, 34);
    EXPECT_EQ(Floating::make(10, 5).cornerRadius, 5);

    VurizUITest::PresentationWindow w(kPhoneSafeArea);
    auto docked = std::make_shared<VurizUITest::PresentableScreen>(300);
    VurizUI::UIViewControllerExt::presentBottomPanel(*w.root, docked, Configuration::standard(), UIKit::Animated::no);
    auto pc = bottomPanelOf(docked);
    EXPECT_EQ(pc->panelViewCornerRadius(), 10);
    EXPECT_EQ(pc->panelViewRoundCorners(), UIKit::UIRectCorner::topLeft() | UIKit::UIRectCorner::topRight());
    // Only the top corners are rounded, which is done with a shape mask. The mask has to cover the
    // full bounds, since whatever lies outside its path is not drawn.
    auto mask = std::dynamic_pointer_cast<UIKit::CAShapeLayer>(docked->view()->layer()->mask());
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->frame(), docked->view()->bounds());
    ASSERT_TRUE(mask->path());
    EXPECT_EQ(mask->path()->boundingBoxOfPath(), docked->view()->bounds());
    // Frees the root to present the second panel; without animation this needs no settling.
    docked->dismiss(UIKit::Animated::no);

    auto floating = std::make_shared<VurizUITest::PresentableScreen>(300);
    VurizUI::UIViewControllerExt::presentBottomPanel(*w.root, floating, Configuration{Floating::make(10), 0.3, false},
                                                     UIKit::Animated::no);
    EXPECT_EQ(floating->view()->layer()->cornerRadius(), 34);
    EXPECT_EQ(floating->view()->layer()->mask(), nullptr);
    EXPECT_FALSE(floating->view()->layer()->masksToBounds());
}

TEST(BottomPanelPresentationController, PutsTheGrabberBehindTheContentAtTheTopCentre) {
    VurizUITest::PresentationWindow w(kPhoneSafeArea);
    auto panel = std::make_shared<VurizUITest::PresentableScreen>(300);
    VurizUI::UIViewControllerExt::presentBottomPanel(*w.root, panel, Configuration{std::nullopt, 0.3, true},
                                                     UIKit::Animated::no);
    auto grabber = bottomPanelOf(panel)->grabberView();
    ASSERT_NE(grabber, nullptr);
    EXPECT_EQ(panel->view()->subviews().front(), grabber);
    // Centred: (393 − 40) ÷ 2 = 176.5. The radius of 2 is half the height of 4, which gives round
    // ends.
    EXPECT_EQ(grabber->frame(), (CGRect{176.5, 8, 40, 4}));
    EXPECT_EQ(grabber->layer()->cornerRadius(), 2);
}

TEST(BottomPanelPresentationController, AnswersItsMaximumHeightOnlyWithAContainer) {
    VurizUITest::PresentationWindow w(kPhoneSafeArea);
    auto panel = std::make_shared<VurizUITest::PresentableScreen>(300);
    // Built by hand and never presented, so it has no container to measure: the height is empty
    // and the frame zero.
    BottomPanelPresentationController unpresented(panel, w.root, Configuration::standard());
    EXPECT_EQ(unpresented.maximumPresentedHeight(), std::nullopt);
    EXPECT_EQ(unpresented.frameOfPresentedViewInContainerView(), CGRect{});
    VurizUI::UIViewControllerExt::presentBottomPanel(*w.root, panel, Configuration{Floating::standard(), 0.3, false},
                                                     UIKit::Animated::no);
    // 759: a floating panel gives up both insets, unlike a docked one, whose limit of 777 ignores
    // the bottom inset.
    EXPECT_EQ(bottomPanelOf(panel)->maximumPresentedHeight(), 852 - 59 - 34);
}

TEST(BottomPanelTransitioningDelegate, HandsOutTheSpringInAndAQuickSlideOut) {
    VurizUI::BottomPanelTransitioningDelegate delegate(Configuration::standard(), nullptr);
    // The null arguments show that the choice of animator does not depend on the controllers
    // involved.
    auto in = delegate.animationControllerForPresented(nullptr, nullptr, nullptr);
    ASSERT_NE(std::dynamic_pointer_cast<VurizUI::SpringAnimationController>(in), nullptr);
    EXPECT_EQ(in->transitionDuration(nullptr), 0.6);
    auto out =
        std::dynamic_pointer_cast<VurizUI::BaseAnimationController>(delegate.animationControllerForDismissed(nullptr));
    ASSERT_NE(out, nullptr);
    EXPECT_FALSE(out->isPresenting());
    EXPECT_EQ(out->transitionDuration(nullptr), 0.2);
    // With no interaction controller UIKit runs the dismissal as a plain timed animation.
    EXPECT_EQ(delegate.interactionControllerForDismissal(out), nullptr);
}

}  // namespace

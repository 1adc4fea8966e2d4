/*
 * Drives the pan gesture that drags a presented screen away and checks what moves, what is
 * reported and what is cleaned up. Most tests start from a fixture holding a docked panel at rest;
 * they then simulate a began, changed and ended sequence and run the simulated clock until the
 * release animation is over. The window, the panel and the presentation delegate write to one
 * shared log, so the order of callbacks can be compared as a list. The recognizer is installed one
 * queue turn after presenting, so the queue must be drained before a drag is simulated.
 */
#include "VurizUI/Presentation/SwipeInteractionController.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "VurizUI/Presentation/CustomPresentationEntryPoints.h"
#include "support/PresentationFixture.hpp"

namespace {

using CoreGraphics::CGRect;
using VurizUI::BottomPanelPresentationController;
using VurizUI::SwipeInteractionController;
using VurizUITest::PresentableScreen;
using VurizUITest::PresentationWindow;
using VurizUITest::RecordingPresentationDelegate;

// A drag that does not dismiss has to bring the panel back to exactly this frame; 852 − 300 = 552
// puts its top there and its bottom on the screen edge.
constexpr CGRect kPanelAtRest{0, 552, 393, 300};  // 300 tall on an 852 screen: 300 to travel

// A docked 300-point panel presented without animation, with its swipe controller set up.
struct SwipeFixture {
    // Declared first because members are initialised in declaration order and the delegate below
    // reads w.log in its own initialiser.
    PresentationWindow w{{59, 0, 34, 0}};
    std::shared_ptr<PresentableScreen> panel;
    std::shared_ptr<RecordingPresentationDelegate> delegate = std::make_shared<RecordingPresentationDelegate>(w.log);
    std::shared_ptr<SwipeInteractionController> swipe;

    // Presents the panel, attaches the delegate and fetches the swipe controller, in that order.
    // The presentation controller and the transitioning delegate are read from the panel after it
    // has been presented.
    explicit SwipeFixture(std::function<void(PresentableScreen&)> configure = nullptr) {
        panel = std::make_shared<PresentableScreen>(300, w.log);
        // Runs before presenting, so a scroll view added here is already in the panel when the pan
        // is set up.
        if (configure) configure(*panel);
        VurizUI::UIViewControllerExt::presentBottomPanel(
            *w.root, panel, BottomPanelPresentationController::Configuration::standard(), UIKit::Animated::no);
        panel->presentationController()->setDelegate(delegate);
        w.queue.queue().runUntilIdle();  // the recognizer is set up at the next turn
        auto transitions =
            std::dynamic_pointer_cast<VurizUI::BottomPanelTransitioningDelegate>(panel->transitionHandlingDelegate());
        swipe = std::dynamic_pointer_cast<SwipeInteractionController>(transitions->interactionController());
        // Drops what the presentation itself logged, so tests can compare the whole log with the
        // callbacks of their drag.
        w.log->clear();
    }
    UIKit::UIPanGestureRecognizer& pan() { return *swipe->panGestureRecognizer(); }
    std::shared_ptr<BottomPanelPresentationController> panelPresentation() {
        return std::dynamic_pointer_cast<BottomPanelPresentationController>(panel->presentationController());
    }
    std::shared_ptr<UIKit::UIView> dimming() { return panelPresentation()->dimmedBackgroundView(); }
    // A drag by `translation` points, released at `velocity` points per second.
    void drag(double translation, double velocity) {
        // A failed ASSERT leaves this helper, not the test that called it. The release animation
        // is still running when drag returns; the caller settles or advances the clock.
        ASSERT_TRUE(pan().simulateBegan({100, 50}));
        pan().simulateChanged({0, translation}, {0, velocity});
        pan().simulateEnded({0, velocity});
    }
    // Stays true while a dismissal is still animating, because the root lets go of the panel when
    // the transition completes.
    bool isPresented() const { return w.root->presentedViewController() == panel; }
};

TEST(SwipeInteractionController, PutsItsPanOnThePresentedViewAtTheNextTurn) {
    SwipeFixture f;
    const auto& recognizers = f.panel->view()->gestureRecognizers();
    EXPECT_NE(std::find(recognizers.begin(), recognizers.end(), f.swipe->panGestureRecognizer()), recognizers.end());
    EXPECT_EQ(f.pan().delegate(), nullptr);  // only consulted with a scroll view
}

// With 300 points to travel, a drag of 120 is a progress of 0.4: the top goes from 552 to 672 and
// the backdrop fades to 1 − 0.4 = 0.6. The alpha must still be 1 right after the gesture begins,
// or the transition would be fading the backdrop as well.
TEST(SwipeInteractionController, FollowsTheFingerAndFadesTheBackdropWithoutFadingItFromTheTransition) {
    SwipeFixture f;
    ASSERT_TRUE(f.pan().simulateBegan({100, 50}));
    EXPECT_TRUE(f.swipe->interactionInProgress());
    EXPECT_TRUE(f.panel->isBeingDismissed());
    EXPECT_EQ(f.dimming()->alpha(), 1);  // an interactive dismissal drives the backdrop itself
    EXPECT_EQ(f.swipe->interactionDistance(), 300);
    ASSERT_NE(f.swipe->outsideTouchInterceptorView(), nullptr);
    EXPECT_EQ(f.swipe->insideTouchInterceptorView()->superview(), f.panel->view());

    f.pan().simulateChanged({0, 120}, {0, 50});
    EXPECT_EQ(f.panelPresentation()->contentOffsetValue(), 120);
    EXPECT_EQ(f.panel->view()->frame(), (CGRect{0, 672, 393, 300}));
    EXPECT_DOUBLE_EQ(f.dimming()->alpha(), 0.6);
    // A release without speed at 0.4 of the way springs back; settling lets that animation run out
    // before the fixture goes away.
    f.pan().simulateEnded({0, 0});
    f.w.settle();
}

// A release: the drag's length and speed, and whether it dismisses.
struct SwipeReleaseCase {
    const char* name;
    // Points from the resting place, and points per second below; positive is downwards, towards
    // dismissal.
    double translation;
    double velocity;
    bool dismisses;
};

// Speed outweighs distance: 30 points at 400 dismisses after a tenth of the way, while 200 points
// released at −400 springs back although it is past half. When slow, the distance decides, and it
// has to exceed half: 150 of 300 is exactly 0.5 and does not dismiss.
TEST(SwipeInteractionController, DecidesByVelocityAndDistance) {
    const SwipeReleaseCase cases[] = {
        {"fast_down_after_a_short_drag", 30, 400, true},
        {"slow_past_half", 200, 100, true},
        {"slow_before_half", 100, 0, false},
        {"fast_up_past_half", 200, -400, false},
        {"just_at_half_slow", 150, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SwipeFixture f;
        f.drag(c.translation, c.velocity);
        f.w.settle();
        EXPECT_EQ(f.isPresented(), !c.dismisses);
        EXPECT_FALSE(f.swipe->interactionInProgress());
        if (c.dismisses) {
            // The recognizer is switched off once the panel is gone, whereas after a spring back
            // it must stay on for the next drag.
            EXPECT_FALSE(f.pan().isEnabled());
            // The whole sequence counts: the panel hears that it will disappear before the
            // delegate hears of the dismissal, and no failed attempt is logged.
            EXPECT_EQ(*f.w.log, (std::vector<std::string>{"panel.viewWillDisappear", "willDismiss", "didDismiss",
                                                          "panel.viewDidDisappear"}));
        } else {
            EXPECT_TRUE(f.pan().isEnabled());
            EXPECT_EQ(f.panel->view()->frame(), kPanelAtRest);
            EXPECT_EQ(f.panelPresentation()->contentOffsetValue(), 0);
            EXPECT_EQ(f.dimming()->alpha(), 1);
            // The interceptor views live as long as the drag and its spring back; one left behind
            // would go on catching touches meant for the panel or the backdrop.
            EXPECT_EQ(f.swipe->outsideTouchInterceptorView(), nullptr);
            EXPECT_EQ(f.swipe->insideTouchInterceptorView(), nullptr);
            EXPECT_EQ(f.swipe->presentedFrame(), std::nullopt);
        }
    }
}

// A drag of 250 points at 800 would dismiss a resting panel, but here it arrives while the panel
// is still being presented. It must not start a dismissal, disturb the final frame or leave an
// interceptor view behind.
TEST(SwipeInteractionController, ADragDuringThePresentationLeavesNothingBehind) {
    PresentationWindow w{{59, 0, 34, 0}};
    auto panel = std::make_shared<PresentableScreen>(300, w.log);
    VurizUI::UIViewControllerExt::presentBottomPanel(
        *w.root, panel, BottomPanelPresentationController::Configuration::standard(), UIKit::Animated::yes);
    w.queue.queue().runUntilIdle();  // the recognizer is set up; the 0.6 s spring still runs
    // Guards the premise: if the presentation were already over, the drag below would be an
    // ordinary one and the test would prove nothing.
    ASSERT_TRUE(panel->isBeingPresented());
    auto transitions =
        std::dynamic_pointer_cast<VurizUI::BottomPanelTransitioningDelegate>(panel->transitionHandlingDelegate());
    auto swipe = std::dynamic_pointer_cast<SwipeInteractionController>(transitions->interactionController());
    auto& pan = *swipe->panGestureRecognizer();
    pan.simulateBegan({100, 50});
    pan.simulateChanged({0, 250}, {0, 800});
    pan.simulateEnded({0, 800});
    EXPECT_FALSE(swipe->interactionInProgress());
    EXPECT_EQ(swipe->outsideTouchInterceptorView(), nullptr);
    EXPECT_EQ(swipe->insideTouchInterceptorView(), nullptr);
    w.settle();
    ASSERT_EQ(w.root->presentedViewController(), panel);
    EXPECT_EQ(panel->view()->frame(), kPanelAtRest);
    // Nothing covers the screen: a tap on the backdrop reaches it and dismisses.
    UIKit::simulateTap(w.window, {200, 100});
    w.settle();
    EXPECT_EQ(w.root->presentedViewController(), nullptr);
}

// The release at 200 points leaves 100 to go. The view's own frame and the backdrop's alpha hold
// their end values as soon as the animator runs, so 852 and 0 can be read without advancing the
// clock.
TEST(SwipeInteractionController, FinishesWithASpringAtTheReleaseVelocity) {
    SwipeFixture f;
    f.drag(200, 100);
    auto animator = f.swipe->finishAnimator();
    ASSERT_NE(animator, nullptr);
    EXPECT_EQ(animator->duration(), 0.5);
    ASSERT_TRUE(animator->spring());
    EXPECT_EQ(animator->spring()->dampingRatio, 0.8);
    EXPECT_DOUBLE_EQ(animator->spring()->initialVelocity, 1.0);  // 100 ÷ (300 − 200)
    EXPECT_EQ(f.panel->view()->frame().origin.y, 852);
    EXPECT_EQ(f.dimming()->alpha(), 0);
    // 450 ms is inside the 0.5 s spring, so the panel is still presented; the next 100 ms take the
    // clock to 550 ms, past the end.
    f.w.advance(450);
    EXPECT_TRUE(f.isPresented());
    f.w.advance(100);
    EXPECT_FALSE(f.isPresented());
}

TEST(SwipeInteractionController, ResistsADragAboveTheRestingPlace) {
    SwipeFixture f;
    ASSERT_TRUE(f.pan().simulateBegan({100, 50}));
    f.pan().simulateChanged({0, -150}, {0, -10});  // raw progress −0.5
    EXPECT_NEAR(f.panelPresentation()->contentOffsetValue(), -0.5 / 13 * 300, 1e-9);
    // The docked panel grows by as much as its top moves up.
    EXPECT_NEAR(f.panel->view()->frame().size.height, 300 + 0.5 / 13 * 300, 1e-9);
    f.pan().simulateEnded({0, 0});
    f.w.settle();
    EXPECT_TRUE(f.isPresented());
}

// With modalInPresentation set the pan still begins and the panel gives a little, but UIKit's
// dismissal is never started, so no disappearance callback may show up in the log. A drag of 200
// moves the panel by 200 ÷ 17, about 11.8 points.
TEST(SwipeInteractionController, MovesAVetoedScreenWithoutStartingItsDismissalAndReportsTheAttemptOnce) {
    SwipeFixture f;
    f.panel->setModalInPresentation(true);
    ASSERT_TRUE(f.pan().simulateBegan({100, 50}));
    EXPECT_FALSE(f.swipe->interactionInProgress());
    EXPECT_FALSE(f.panel->isBeingDismissed());
    EXPECT_FALSE(f.swipe->presentableCanDismiss());

    f.pan().simulateChanged({0, 200}, {0, 50});  // raw 2/3, damped to (2/3) ÷ 17
    EXPECT_NEAR(f.panelPresentation()->contentOffsetValue(), 200.0 / 17, 1e-9);
    f.pan().simulateEnded({0, 50});
    // The slow release still counts as an attempt: the finger went two thirds of the way, even
    // though the panel itself moved by less than 12 points.
    EXPECT_TRUE(f.swipe->dismissalWasAttemptedAndFailed());
    f.w.settle();
    EXPECT_TRUE(f.isPresented());
    EXPECT_EQ(f.panel->view()->frame(), kPanelAtRest);
    EXPECT_EQ(*f.w.log, std::vector<std::string>{"didAttemptToDismiss"});

    // A drag the system cancels afterwards asked for nothing: no second report.
    f.w.log->clear();
    ASSERT_TRUE(f.pan().simulateBegan({100, 50}));
    // Far and fast enough to ask for a dismissal if it were released; ending in a cancel is what
    // keeps the log empty.
    f.pan().simulateChanged({0, 250}, {0, 500});
    f.pan().simulateCancelled();
    f.w.settle();
    EXPECT_TRUE(f.w.log->empty());
}

// Here the veto comes from the delegate. A slow release after 40 points, about 13 % of the way,
// would spring back anyway and reports nothing; the same drag released at 800 asks to dismiss, is
// refused and logs one attempt.
TEST(SwipeInteractionController, DelegateVetoIsReportedOnlyWhenTheReleaseAskedToDismiss) {
    SwipeFixture f;
    f.delegate->shouldDismiss = false;
    f.drag(40, 0);  // springs back without asking
    f.w.settle();
    EXPECT_TRUE(f.w.log->empty());
    f.drag(40, 800);
    f.w.settle();
    EXPECT_EQ(*f.w.log, std::vector<std::string>{"didAttemptToDismiss"});
}

TEST(SwipeInteractionController, ContinuesFromWhereTheSpringBackWasInterrupted) {
    SwipeFixture f;
    f.drag(100, 0);
    f.w.advance(100);  // the spring back is a fifth of the way
    // Where the view is shown now: the in-flight position of its layer.
    auto position = f.panel->view()->layer()->presentationValue("position", UIKit::CACurrentMediaTime());
    // A layer's position is its centre, so half the height is taken off to get the top edge. The
    // view's frame cannot be used, since it already holds the spring's end value.
    ASSERT_TRUE(position);
    const double y = std::get<CoreGraphics::CGPoint>(*position).y - f.panel->view()->frame().height() / 2;
    EXPECT_GT(y, 552);
    // A new gesture counts its translation from zero, so the controller has to add the distance at
    // which the spring was caught. Without it the panel would jump to rest on touch; with it, zero
    // translation holds the panel at y and 10 points move it by exactly 10.
    ASSERT_TRUE(f.pan().simulateBegan({100, 50}));
    EXPECT_NEAR(f.panel->view()->frame().origin.y, y, 1e-9);
    EXPECT_GT(f.swipe->interruptedTranslation(), 0);
    f.pan().simulateChanged({0, 0}, {0, 0});
    EXPECT_NEAR(f.panel->view()->frame().origin.y, y, 1e-9);
    f.pan().simulateChanged({0, 10}, {0, 0});
    EXPECT_NEAR(f.panel->view()->frame().origin.y, y + 10, 1e-9);
    f.pan().simulateEnded({0, 0});
    f.w.settle();
    EXPECT_EQ(f.panel->view()->frame(), kPanelAtRest);
}

// Whether the dismissal drag may start over a scroll view.
struct SwipeScrollCase {
    const char* name;
    double contentHeight;
    // Vertical content offset at the moment the drag starts; 0 is the top. The velocity below is
    // positive downwards.
    double offset;
    double velocity;
    bool begins;
};

// The scroll view is 300 tall. With 1000 points of content the pan may begin at offset 0 and
// moving down, and otherwise the touch belongs to scrolling. With 200 points there is nothing to
// scroll, so the pan begins despite an offset of 40 and an upward velocity.
TEST(SwipeInteractionController, YieldsToTheScrollViewUnlessItIsAtItsTop) {
    const SwipeScrollCase cases[] = {
        {"scrolled_down", 1000, 50, 100, false},
        {"at_top_moving_down", 1000, 0, 100, true},
        {"at_top_moving_up", 1000, 0, -100, false},
        {"cannot_scroll", 200, 40, -100, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SwipeFixture f([&](PresentableScreen& screen) {
            screen.scrollView = std::make_shared<UIKit::UIScrollView>(CGRect{0, 0, 393, 300});
            screen.view()->addSubview(screen.scrollView);
        });
        f.panel->scrollView->setContentSize({393, c.contentHeight});
        f.panel->scrollView->setContentOffset({0, c.offset});
        EXPECT_EQ(f.pan().simulateBegan({100, 50}, {0, c.velocity}), c.begins);
        // A refused gesture has no end to simulate.
        if (c.begins) f.pan().simulateEnded({0, 0});
        f.w.settle();
    }
}

// A bare view controller offers none of the panel's presentation hooks, yet the drag must still
// carry its dismissal to the end. Here the swipe controller is made by hand and passed to a
// rounded modal's transitioning delegate instead of coming from the panel entry point.
TEST(SwipeInteractionController, FinishesTheDismissalOfAControllerThatIsNotPresentable) {
    PresentationWindow w;
    auto plain = std::make_shared<UIKit::UIViewController>();
    auto swipe = SwipeInteractionController::make(plain);
    auto delegate = std::make_shared<VurizUI::RoundedModalTransitioningDelegate>(
        VurizUI::RoundedModalPresentationController::Configuration::standard(), swipe);
    // UIKit consults the transitioning delegate for the custom style, so style and delegate are
    // both set before presenting.
    plain->setModalPresentationStyle(UIKit::UIModalPresentationStyle::custom);
    plain->setTransitioningDelegate(delegate);
    w.root->present(plain, UIKit::Animated::no);
    w.queue.queue().runUntilIdle();
    auto& pan = *swipe->panGestureRecognizer();
    ASSERT_TRUE(pan.simulateBegan({10, 10}));
    // A short drag; the speed of 600 is what makes the release dismiss.
    pan.simulateChanged({0, 50}, {0, 600});
    pan.simulateEnded({0, 600});
    w.settle();
    EXPECT_EQ(w.root->presentedViewController(), nullptr);
    EXPECT_FALSE(swipe->interactionInProgress());
}

}  // namespace

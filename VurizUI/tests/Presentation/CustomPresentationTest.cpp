/*
 * Checks what the custom presentations share: the order of lifecycle and delegate calls, the
 * backdrop and its tap, the choice between panel and modal, layout updates, and the animators.
 * Most tests present a screen in a test window, move time on with `advance` or `settle`, and
 * compare the log, the frames or the recorded animations. Views take their final values as soon as
 * an animation starts, so values on the way are read from the layer's presentation values at a
 * given time. The animators are also run alone, against a hand-written transition context.
 */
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

// Null when the screen is not shown by one of the custom controllers.
std::shared_ptr<CustomPresentationController> customPresentationOf(const std::shared_ptr<UIKit::UIViewController>& c) {
    return std::dynamic_pointer_cast<CustomPresentationController>(c->presentationController());
}

TEST(CustomPresentationController, PresentsAndDismissesInUIKitsOrder) {
    PresentationWindow w({59, 0, 34, 0});
    // The screen and the delegate write to the same log, so one comparison covers the order
    // between view callbacks and delegate calls.
    auto panel = std::make_shared<PresentableScreen>(300, w.log);
    auto delegate = std::make_shared<RecordingPresentationDelegate>(w.log);
    bool presented = false;
    VurizUI::UIViewControllerExt::presentBottomPanel(*w.root, panel,
                                                     BottomPanelPresentationController::Configuration::standard(),
                                                     UIKit::Animated::yes, [&] { presented = true; });
    // The presentation controller exists as soon as the present call returns, so the delegate can
    // be set while the panel is still moving in.
    panel->presentationController()->setDelegate(delegate);
    EXPECT_EQ(*w.log, std::vector<std::string>{"panel.viewWillAppear"});
    // 300 ms is half of the spring's 0.6 s, so the completion must not have run yet; the next step
    // brings the total to 700 ms, past the end.
    w.advance(300);
    EXPECT_FALSE(presented);
    w.advance(400);  // the spring takes 0.6 s
    EXPECT_TRUE(presented);
    EXPECT_EQ(*w.log, (std::vector<std::string>{"panel.viewWillAppear", "panel.viewDidAppear"}));

    // Leaves only the dismissal in the log, as the comparisons below match it whole.
    w.log->clear();
    bool dismissed = false;
    w.root->dismiss(UIKit::Animated::yes, [&] { dismissed = true; });
    // Both calls come before any time passes: the dismissal is announced synchronously and only
    // its end waits for the animation.
    EXPECT_EQ(*w.log, (std::vector<std::string>{"panel.viewWillDisappear", "willDismiss"}));
    w.advance(250);  // the slide out takes 0.2 s
    EXPECT_TRUE(dismissed);
    // `didDismiss` comes before `viewDidDisappear`. Code that reacts to the delegate call
    // therefore runs before the screen hears that it has gone.
    EXPECT_EQ(*w.log, (std::vector<std::string>{"panel.viewWillDisappear", "willDismiss", "didDismiss",
                                                "panel.viewDidDisappear"}));
    EXPECT_EQ(w.root->presentedViewController(), nullptr);
}

TEST(CustomPresentationController, FadesABlackBackdropInBehindThePresentedView) {
    PresentationWindow w;
    auto panel = std::make_shared<PresentableScreen>(300);
    VurizUI::UIViewControllerExt::presentBottomPanel(
        *w.root, panel, BottomPanelPresentationController::Configuration::standard(), UIKit::Animated::yes);
    auto pc = customPresentationOf(panel);
    auto dimming = pc->dimmedBackgroundView();
    ASSERT_NE(dimming, nullptr);
    // The first subview is the rearmost, so the backdrop lies under the panel.
    EXPECT_EQ(pc->containerView()->subviews().front(), dimming);
    // The colour carries the 0.6 strength, and the fade runs on the view's alpha from 0 to 1. At
    // rest the screen behind is therefore darkened by 0.6, not fully hidden.
    EXPECT_EQ(dimming->backgroundColor(), UIKit::UIColor::black().withAlphaComponent(0.6));
    EXPECT_TRUE(pc->containerView()->clipsToBounds());
    // This is the final value, set when the animation starts; what is seen at that moment is still
    // 0, as the presentation value below shows.
    EXPECT_EQ(dimming->alpha(), 1);
    // Read before any time is advanced, so it stands for the start of the fade; 0.3 s later is
    // halfway through the 0.6 s transition.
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
    VurizUI::UIViewControllerExt::presentBottomPanel(
        *w.root, panel, BottomPanelPresentationController::Configuration::standard(), UIKit::Animated::no);
    UIKit::simulateTap(w.window, {200, 700});  // inside the panel
    // Settling first gives a wrongly started dismissal time to finish, so the check below would
    // catch it.
    w.settle();
    EXPECT_EQ(w.root->presentedViewController(), panel);

    UIKit::simulateTap(w.window, {200, 100});  // on the backdrop
    // The panel was presented without animation, yet the tap dismisses it with one: it is still on
    // its way out here and gone only after settling.
    EXPECT_TRUE(panel->isBeingDismissed());    // animated
    w.settle();
    EXPECT_EQ(w.root->presentedViewController(), nullptr);
}

// A refused backdrop tap: what stops it and who hears of the attempt.
struct RefusedTapCase {
    const char* name;
    bool dismissOnTouch;
    // Set on the presented screen, unlike `dismissOnTouch`, which is part of the presentation's
    // configuration.
    bool modalInPresentation;
    // The answer that the recording delegate gives when asked whether the screen may be dismissed.
    bool delegateAllows;
};

TEST(CustomPresentationController, ReportsARefusedBackdropTapToThePresentedScreensDelegate) {
    // Each row has one obstacle and leaves the other two open, so a failure points at a single
    // check. A backdrop that is switched off still reports the attempt.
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
            *w.root, modal, {.dismissOnDimmedBackgroundTouch = c.dismissOnTouch, .cornerRadius = 16},
            UIKit::Animated::no);
        modal->setModalInPresentation(c.modalInPresentation);
        // The local pointer keeps the delegate alive until the tap has been handled.
        auto delegate = std::make_shared<RecordingPresentationDelegate>(w.log);
        delegate->shouldDismiss = c.delegateAllows;
        modal->presentationController()->setDelegate(delegate);
        w.log->clear();
        // Near the top left corner, well away from the centred modal.
        UIKit::simulateTap(w.window, {20, 20});
        w.settle();
        EXPECT_EQ(w.root->presentedViewController(), modal);
        // The match is exact: the attempt is reported once, and neither `willDismiss` nor
        // `didDismiss` is sent.
        EXPECT_EQ(*w.log, std::vector<std::string>{"didAttemptToDismiss"});
        // The recognizer stays usable.
        EXPECT_TRUE(customPresentationOf(modal)->dimmedBackgroundView()->gestureRecognizers().front()->isEnabled());
    }
}

// Whether each entry point accepts a controller of type C (checked by the compiler).
template <class C>
concept AcceptedByTheEntryPoints = requires(UIKit::UIViewController& presenter, std::shared_ptr<C> controller) {
    // The call is only checked, never run. As it depends on `C`, a call that does not compile
    // makes the concept false instead of stopping the build.
    VurizUI::UIViewControllerExt::present(presenter, controller, VurizUI::CustomPresentationType::roundedModal(),
                                          UIKit::Animated::no);
};
// True only when both calls compile for `C`.
template <class C>
concept AcceptedAsPanelOrModal = requires(UIKit::UIViewController& presenter, std::shared_ptr<C> controller) {
    VurizUI::UIViewControllerExt::presentBottomPanel(
        presenter, controller, BottomPanelPresentationController::Configuration::standard(), UIKit::Animated::no);
    VurizUI::UIViewControllerExt::presentRoundedModal(
        presenter, controller, VurizUI::RoundedModalPresentationController::Configuration::standard(),
        UIKit::Animated::no);
};
// A plain controller would lose its weakly held delegate and get the default presentation: refused.
static_assert(AcceptedByTheEntryPoints<PresentableScreen> && AcceptedAsPanelOrModal<PresentableScreen>);
static_assert(!AcceptedByTheEntryPoints<UIKit::UIViewController> && !AcceptedAsPanelOrModal<UIKit::UIViewController>);

TEST(CustomPresentationEntryPoints, ChoosesTheKindAndKeepsTheDelegate) {
    struct KindCase {
        const char* name;
        bool pad;
        bool keyWindow;
        bool expectPanel;
    };
    // The last row also uses the tablet idiom, so the missing key window alone turns the answer
    // from modal to panel.
    const KindCase cases[] = {
        {"phone_gives_panel", false, true, true},
        {"tablet_gives_rounded_modal", true, true, false},
        {"no_key_window_gives_panel", true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the window is built and undone after it is destroyed, at the end of each
        // pass, so the tablet idiom does not leak into the next case.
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
        // This check and the next together require exactly one of the two kinds, which also rules
        // out a default presentation controller.
        EXPECT_EQ(std::dynamic_pointer_cast<BottomPanelPresentationController>(pc) != nullptr, c.expectPanel);
        EXPECT_EQ(std::dynamic_pointer_cast<VurizUI::RoundedModalPresentationController>(pc) != nullptr,
                  !c.expectPanel);
        // UIKit asks the transitioning delegate for a presentation controller only with the custom
        // style.
        EXPECT_EQ(screen->modalPresentationStyle(), UIKit::UIModalPresentationStyle::custom);
        // UIKit holds the transitioning delegate weakly, so the screen itself has to own it. The
        // non-null check below keeps two null pointers from passing as equal.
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
    // The type was given no configuration, so this pins down the one that is filled in for it.
    EXPECT_EQ(pc->configuration(), VurizUI::RoundedModalPresentationController::Configuration::standard());
}

TEST(CustomPresentable, FitsItsContentUnderThePresentationsMaximum) {
    PresentationWindow w({59, 0, 34, 0});
    auto panel = std::make_shared<PresentableScreen>(2000);
    VurizUI::UIViewControllerExt::presentBottomPanel(
        *w.root, panel, BottomPanelPresentationController::Configuration::standard(), UIKit::Animated::no);
    // The content fills the view: the maximum (852 − 75) limits it.
    EXPECT_EQ(panel->fittingContentHeight(*panel->content, panel->view()->frame().height()), 777);
    auto small = std::make_shared<PresentableScreen>(120);
    // No presentation lays this screen out, so the test gives it a size and a layout pass before
    // measuring. The content of 120 is below the 300 available and comes back unchanged.
    small->view()->setFrame({0, 0, 393, 300});
    small->view()->layoutIfNeeded();
    // Unpresented, the view's own height is the maximum; the content is all of the view.
    EXPECT_EQ(small->fittingContentHeight(*small->content, 300), 120);
}

TEST(CustomPresentable, UpdatesTheLayoutAtOnceOrWithASpring) {
    PresentationWindow w;
    auto panel = std::make_shared<PresentableScreen>(300);
    VurizUI::UIViewControllerExt::presentBottomPanel(
        *w.root, panel, BottomPanelPresentationController::Configuration::standard(), UIKit::Animated::no);
    // Gets one entry per completion call, so it shows how often the callback ran as well as its
    // argument.
    std::vector<bool> finished;
    panel->updatePresentationLayout(UIKit::Animated::no, [&](bool f) { finished.push_back(f); });
    // Without animation the completion runs before the call returns, with no time advanced.
    EXPECT_EQ(finished, std::vector<bool>{true});
    // Drops what the presentation recorded, so the last record can only come from the animated
    // update below.
    UIKit::UIView::clearRecordedAnimations();
    panel->updatePresentationLayout(UIKit::Animated::yes, [&](bool f) { finished.push_back(f); });
    const auto& records = UIKit::UIView::recordedAnimations();
    // Stops the test here on an empty list, where `back()` would be undefined.
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.back().duration, 0.3);
    ASSERT_TRUE(records.back().spring);
    // A ratio of 1 is critical damping: the panel settles at its new size without overshooting.
    // The spring used for presenting has 0.75 and does overshoot.
    EXPECT_EQ(records.back().spring->dampingRatio, 1.0);
    // Keeps the panel responsive to touches while it changes size.
    EXPECT_TRUE(records.back().options.contains(UIKit::UIViewAnimationOptions::allowUserInteraction()));
    w.settle();
    EXPECT_EQ(finished, (std::vector<bool>{true, true}));
}

// A transition context of a container 393 × 852 with one moving controller whose resting frame is
// `finalFrame`; it records whether the transition completed.
class AnimatorContext final : public UIKit::UIViewControllerContextTransitioning {
public:
    AnimatorContext(std::shared_ptr<UIKit::UIViewController> moving, CGRect finalFrame)
        : moving_(std::move(moving)), finalFrame_(finalFrame) {}
    std::shared_ptr<UIKit::UIView> containerView() const override { return container_; }
    // Answers with the same controller for any key, so an animator gets the moving view whether it
    // asks for the side coming in or the side going out.
    std::shared_ptr<UIKit::UIViewController> viewControllerForKey(UIKit::UITransitionContextKey) const override {
        return moving_;
    }
    std::shared_ptr<UIKit::UIView> viewForKey(UIKit::UITransitionContextKey) const override { return moving_->view(); }
    // Gives the resting frame as well, so a slide cannot take its off-screen start from here; it
    // has to place the view below the container itself.
    CGRect initialFrame(const std::shared_ptr<UIKit::UIViewController>&) const override { return finalFrame_; }
    CGRect finalFrame(const std::shared_ptr<UIKit::UIViewController>&) const override { return finalFrame_; }
    bool isAnimated() const override { return true; }
    bool isInteractive() const override { return false; }
    // Never cancelled, so an animator that passes on the opposite of this reports a completed
    // transition.
    bool transitionWasCancelled() const override { return false; }
    void completeTransition(bool didComplete) override { completed = didComplete; }
    void updateInteractiveTransition(double) override {}
    void finishInteractiveTransition() override {}
    void cancelInteractiveTransition() override {}
    double percentComplete() const override { return 0; }

    // Empty until the animator completes the transition, so "not completed" stays distinct from
    // "completed with false".
    std::optional<bool> completed;

private:
    std::shared_ptr<UIKit::UIViewController> moving_;
    CGRect finalFrame_;
    // Its height of 852 is where the slides start or end: a top edge at 852 puts the view just
    // below the visible area.
    std::shared_ptr<UIKit::UIView> container_ = std::make_shared<UIKit::UIView>(CGRect{0, 0, 393, 852});
};

// One animator: where the view starts and ends (its top edge and alpha), and how it gets there.
struct AnimatorCase {
    const char* name;
    // A factory, so that each animator is built fresh inside the loop.
    std::function<std::shared_ptr<UIKit::UIViewControllerAnimatedTransitioning>()> make;
    double duration;
    const char* keyPath;  // "position" for the slides, "opacity" for the fades
    double from;          // the view's top edge, or its alpha
    double to;
    std::optional<UIKit::CAMediaTimingFunction::Name> curve;  // none: a spring
    // Read only when `curve` is empty; the rows with a curve hold 0.
    double dampingRatio;
};

TEST(TransitionAnimators, MoveTheViewFromItsStartToItsEndOnTheirCurve) {
    using Name = UIKit::CAMediaTimingFunction::Name;
    // The slides cover 852 − 552 = 300, the height of the view. The spring is made with 0.3 but is
    // expected to report 0.6, and the fades take no duration and use 0.5.
    const AnimatorCase cases[] = {
        {"slide_in_eases_out", [] { return std::make_shared<VurizUI::BaseAnimationController>(true, 0.3); }, 0.3,
         "position", 852, 552, Name::easeOut, 0},
        {"slide_out_eases_in", [] { return std::make_shared<VurizUI::BaseAnimationController>(false, 0.2); }, 0.2,
         "position", 552, 852, Name::easeIn, 0},
        {"spring_in", [] { return std::make_shared<VurizUI::SpringAnimationController>(true, 0.3); }, 0.6, "position",
         852, 552, std::nullopt, 0.75},
        {"fade_in_eases_in", [] { return std::make_shared<VurizUI::FadeAnimationController>(true); }, 0.5, "opacity", 0,
         1, Name::easeIn, 0},
        {"fade_out_eases_out", [] { return std::make_shared<VurizUI::FadeAnimationController>(false); }, 0.5, "opacity",
         1, 0, Name::easeOut, 0},
    };
    // Ends at the container's bottom edge, 552 + 300 = 852, like a docked panel.
    constexpr CGRect kResting{0, 552, 393, 300};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PresentationWindow w;
        auto moving = std::make_shared<UIKit::UIViewController>();
        auto context = std::make_shared<AnimatorContext>(moving, kResting);
        auto animator = c.make();
        EXPECT_EQ(animator->transitionDuration(context), c.duration);
        // Makes the count below cover this animator alone: the whole movement has to be one
        // animation.
        UIKit::UIView::clearRecordedAnimations();
        animator->animateTransition(context);
        const auto& records = UIKit::UIView::recordedAnimations();
        ASSERT_EQ(records.size(), 1u);
        const auto& record = records.back();
        EXPECT_EQ(record.duration, c.duration);
        if (c.curve) {
            EXPECT_FALSE(record.spring);
            EXPECT_EQ(record.curve, UIKit::CAMediaTimingFunction(*c.curve));
        } else {
            ASSERT_TRUE(record.spring);
            EXPECT_EQ(record.spring->dampingRatio, c.dampingRatio);
        }
        // The value shown at a time fraction of the transition.
        auto view = moving->view();
        // A layer's position is its centre, so half the height is taken off to get the top edge: a
        // centre of 702 gives 702 − 150 = 552. With no animation on the key it returns −1, which
        // matches no expected value. Opacity is a plain number and is returned as it is.
        auto shown = [&](double fraction) {
            auto value = view->layer()->presentationValue(c.keyPath, record.beginTime + fraction * c.duration);
            if (!value) return -1.0;
            if (auto* point = std::get_if<CoreGraphics::CGPoint>(&*value)) return point->y - view->frame().height() / 2;
            return std::get<double>(*value);
        };
        EXPECT_NEAR(shown(0), c.from, 1e-9);
        if (c.curve) {
            // The expected midpoint comes from the curve itself. A straight line would put a slide
            // at 702 after half the time, so the check that progress differs from 0.5 makes sure
            // that the comparison can tell the curves from linear motion.
            const double progress = UIKit::CAMediaTimingFunction(*c.curve).evaluate(0.5);
            EXPECT_GT(std::abs(progress - 0.5), 0.05);  // the curve is not a straight line
            EXPECT_NEAR(shown(0.5), c.from + (c.to - c.from) * progress, 1e-6);
        }
        EXPECT_EQ(view->frame().size, kResting.size);
        // Wrapped in a string because comparing two `const char*` values would compare addresses,
        // not text.
        if (std::string(c.keyPath) == "opacity") {
            // A fade must leave the view in its resting place and change the alpha only.
            EXPECT_EQ(view->frame(), kResting);
            EXPECT_EQ(view->alpha(), c.to);
        } else {
            // Already the end value although no time has passed: 552 after sliding in, 852 after
            // sliding out.
            EXPECT_EQ(view->frame().origin.y, c.to);
        }
        w.settle();
        // Fails both when the transition was never completed and when it was completed with false.
        EXPECT_EQ(context->completed, std::optional<bool>(true));
    }
}

TEST(FadeTransitioningDelegate, PresentsAViewThatFollowsItsContainersSize) {
    PresentationWindow w;
    auto screen = std::make_shared<UIKit::UIViewController>();
    // Held here because the screen refers to its transitioning delegate only weakly.
    auto fade = std::make_shared<VurizUI::FadeTransitioningDelegate>();
    // Not the custom style, so the delegate supplies only the animators and UIKit's own
    // presentation controller builds the container.
    screen->setModalPresentationStyle(UIKit::UIModalPresentationStyle::overFullScreen);
    screen->setTransitioningDelegate(fade);
    w.root->present(screen, UIKit::Animated::yes);
    w.settle();
    auto container = screen->view()->superview();
    ASSERT_NE(container, nullptr);
    const CGRect before = screen->view()->frame();
    // Resizes the container as a rotation or a window change would. The view has to grow by the
    // same 100 and 50 with its origin unchanged, which shows that it is not fixed at the size it
    // had when presented.
    container->setFrame({0, 0, container->frame().width() + 100, container->frame().height() + 50});
    EXPECT_EQ(screen->view()->frame(), (CGRect{before.origin, {before.width() + 100, before.height() + 50}}));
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
    // A copy, so it stays valid when the dismissal adds its own record.
    auto in = UIKit::UIView::recordedAnimations().back();
    EXPECT_EQ(in.duration, 0.5);
    EXPECT_EQ(in.curve, UIKit::CAMediaTimingFunction(UIKit::CAMediaTimingFunction::Name::easeIn));
    EXPECT_EQ(screen->view()->alpha(), 1);
    // 450 ms is just short of the 0.5 s fade and 550 ms just past it, so the two checks close in
    // on the real end of the transition.
    w.advance(450);
    EXPECT_TRUE(screen->isBeingPresented());
    w.advance(100);
    EXPECT_FALSE(screen->isBeingPresented());

    w.root->dismiss(UIKit::Animated::yes);
    // The list was not cleared after presenting, but the newest record is last, so this is the
    // dismissal's fade.
    auto out = UIKit::UIView::recordedAnimations().back();
    EXPECT_EQ(out.curve, UIKit::CAMediaTimingFunction(UIKit::CAMediaTimingFunction::Name::easeOut));
    // The final alpha is set when the fade starts; the screen is only removed once the window has
    // settled.
    EXPECT_EQ(screen->view()->alpha(), 0);
    w.settle();
    EXPECT_EQ(w.root->presentedViewController(), nullptr);
}

}  // namespace

/*
 * Exercises a UIKit-style view controller library with GoogleTest: containment, view loading,
 * appearance callbacks, presentation and dismissal, status bar style, traits and safe areas. Many
 * tests give several recording controllers one shared log, so a single string list proves the
 * order of callbacks between controllers. A Harness supplies the window, scene and queue, and
 * animated work moves on only when a test advances or settles it. The custom transition tests go
 * further: a delegate hands out a presentation controller and a hand-finished animator that write
 * to the same log.
 */
#include "UIKit/UIViewController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UIKit/UILayoutGuide.h"
#include "UIKit/UIPresentationController.h"
#include "UIKit/UIScene.h"
#include "UIKit/UISheetPresentationController.h"
#include "UIKit/UIViewControllerTransitioning.h"
#include "support/ControllerHarness.h"

using namespace UIKit;
using UIKitTest::Harness;
using UIKitTest::makeLog;
using UIKitTest::RecordingController;
using UIKitTest::recordingController;
using Strings = std::vector<std::string>;

namespace {

// The two ends of containment are split between library and caller. addChild sends
// willMove(parent) itself and removeFromParent sends didMove(null) itself, while didMove(parent)
// comes from the explicit call made here.
TEST(UIViewController, ContainmentCallsComeInThePlatformOrder) {
    auto log = makeLog();
    auto parent = std::make_shared<UIViewController>();
    auto child = recordingController("child", log);
    parent->addChild(child);
    child->didMoveToParentViewController(parent);
    EXPECT_EQ(child->parent(), parent);
    ASSERT_EQ(parent->children().size(), 1u);

    child->removeFromParent();
    EXPECT_EQ(child->parent(), nullptr);
    EXPECT_TRUE(parent->children().empty());
    // No willMove(null) entry appears, because removeFromParent does not send it; a container has
    // to send that one itself before it takes the child out.
    EXPECT_EQ(*log, (Strings{"child.willMove(parent)", "child.didMove(parent)", "child.didMove(null)"}));

    child->removeFromParent();  // no parent: nothing happens
    EXPECT_EQ(log->size(), 3u);
}

TEST(UIViewController, MovingAChildToAnotherParentLeavesTheFirst) {
    auto first = std::make_shared<UIViewController>();
    auto second = std::make_shared<UIViewController>();
    auto child = std::make_shared<UIViewController>();
    first->addChild(child);
    // No removeFromParent comes first: addChild itself has to detach the child from its old
    // parent, so a controller is never listed under two parents.
    second->addChild(child);
    EXPECT_TRUE(first->children().empty());
    EXPECT_EQ(child->parent(), second);
}

TEST(UIViewController, TheViewIsMadeOnceOnFirstUseAndThenLoaded) {
    auto log = makeLog();
    auto controller = recordingController("c", log);
    EXPECT_FALSE(controller->isViewLoaded());
    // viewIfLoaded has to be checked before the first view() call, since view() creates the view
    // as a side effect while viewIfLoaded only reports it.
    EXPECT_EQ(controller->viewIfLoaded(), nullptr);
    auto view = controller->view();
    EXPECT_TRUE(controller->isViewLoaded());
    EXPECT_EQ(controller->view(), view);
    EXPECT_EQ(view->owningViewController(), controller);
    // Two view() calls leave one viewDidLoad entry, which shows that the second returned the
    // stored view.
    EXPECT_EQ(*log, Strings{"c.viewDidLoad"});
}

TEST(UIViewController, AWindowRootAppearsWhenShownAndDisappearsWhenReplaced) {
    Harness h;
    auto log = makeLog();
    auto first = recordingController("first", log);
    // Setting the root loads its view at once, even though the window is still hidden. The
    // appearance callbacks wait for makeKeyAndVisible.
    h.window->setRootViewController(first);
    EXPECT_EQ(*log, Strings{"first.viewDidLoad"});  // a hidden window shows nothing
    h.window->makeKeyAndVisible();
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->view()->window(), h.window);

    auto second = recordingController("second", log);
    h.window->setRootViewController(second);
    // The will and did callbacks of the two controllers interleave: the old one is told it will go
    // before the new view is even loaded, and both did callbacks come after both will callbacks.
    // The log keeps its earlier entries, so the list starts with the first controller's load.
    EXPECT_EQ(*log, (Strings{"first.viewDidLoad", "first.viewWillAppear", "first.viewDidAppear",
                             "first.viewWillDisappear", "second.viewDidLoad", "second.viewWillAppear",
                             "first.viewDidDisappear", "second.viewDidAppear"}));
    EXPECT_EQ(first->view()->window(), nullptr);
}

TEST(UIViewController, AChildShownInAVisibleParentAppearsAndDisappearsWithContainment) {
    Harness h;
    auto log = makeLog();
    auto parent = recordingController("parent", log);
    h.show(parent);
    // Drops the parent's own load and appearance entries, so that the list checked at the end
    // holds the child's alone.
    log->clear();

    auto child = recordingController("child", log);
    parent->addChild(child);
    // The parent is already on screen, so adding the subview is what makes the child appear. The
    // child's view is first asked for here, which is why viewDidLoad falls after willMove(parent),
    // and both appearance callbacks run before didMove(parent).
    parent->view()->addSubview(child->view());
    child->didMoveToParentViewController(parent);
    EXPECT_TRUE(child->isVisible());

    // Removal mirrors insertion: announce the move, take the view out, then cut the parent link.
    // Taking the view out while the child is still contained yields the disappear pair between
    // willMove(null) and didMove(null).
    child->willMoveToParentViewController(nullptr);
    child->view()->removeFromSuperview();
    child->removeFromParent();
    EXPECT_EQ(*log, (Strings{"child.willMove(parent)", "child.viewDidLoad", "child.viewWillAppear",
                             "child.viewDidAppear", "child.didMove(parent)", "child.willMove(null)",
                             "child.viewWillDisappear", "child.viewDidDisappear", "child.didMove(null)"}));
}

TEST(UIViewController, AppearanceIsForwardedOnlyToChildrenShownInTheView) {
    Harness h;
    auto log = makeLog();
    auto parent = recordingController("parent", log);
    auto shown = recordingController("shown", log);
    auto offscreen = recordingController("offscreen", log);
    parent->addChild(shown);
    parent->view()->addSubview(shown->view());
    shown->didMoveToParentViewController(parent);
    // This child is contained just like the other one, but its view is never added to the parent's
    // view. Containment alone must therefore not be enough to receive appearance callbacks.
    parent->addChild(offscreen);
    offscreen->didMoveToParentViewController(parent);
    log->clear();
    h.show(parent);
    // Each phase runs through the parent and then the shown child before the next phase starts, so
    // no controller has fully appeared until all of them know they are about to.
    EXPECT_EQ(*log, (Strings{"parent.viewWillAppear", "shown.viewWillAppear", "parent.viewDidAppear",
                             "shown.viewDidAppear"}));
    EXPECT_FALSE(offscreen->isVisible());
}

TEST(UIViewController, AFullScreenPresentationHidesThePresenterAndCompletesAfterTheTransition) {
    Harness h;
    auto log = makeLog();
    auto root = recordingController("root", log);
    h.show(root);
    log->clear();
    auto modal = recordingController("modal", log);
    modal->setModalPresentationStyle(UIModalPresentationStyle::fullScreen);
    int completions = 0;
    // An animated presentation returns while the transition is still running. The coordinator
    // exists and isBeingPresented holds only during that span.
    root->present(modal, Animated::yes, [&] { ++completions; });

    EXPECT_TRUE(modal->isBeingPresented());
    EXPECT_NE(root->transitionCoordinator(), nullptr);
    EXPECT_EQ(completions, 0);
    // The default transition lasts 350 units of harness time: after 349 the completion has not
    // run, and one more unit runs it. Changing the default duration breaks this pair of checks.
    h.advance(349);
    EXPECT_EQ(completions, 0);
    h.advance(1);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(modal->isBeingPresented());
    EXPECT_EQ(root->transitionCoordinator(), nullptr);
    EXPECT_EQ(root->presentedViewController(), modal);
    EXPECT_EQ(modal->presentingViewController(), root);
    EXPECT_EQ(root->view()->window(), nullptr);  // a full-screen presentation takes the presenter's view out
    // The presenter hears viewWillDisappear first but viewDidDisappear last, after the modal has
    // appeared. Its own callbacks thus enclose those of the modal.
    EXPECT_EQ(*log, (Strings{"modal.viewDidLoad", "root.viewWillDisappear", "modal.viewWillAppear",
                             "modal.viewDidAppear", "root.viewDidDisappear"}));

    log->clear();
    // The modal presents nothing itself, so dismiss takes down the modal. Without animation
    // everything is finished before the call returns, which is why the count is already 2 with no
    // advance in between.
    modal->dismiss(Animated::no, [&] { ++completions; });
    EXPECT_EQ(completions, 2);
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_EQ(root->view()->window(), h.window);
    // The presenter's view returns to the window, so it gets a full appear pair. The modal's last
    // callback carries the dismissed mark, which tells a dismissal from an ordinary disappearance.
    EXPECT_EQ(*log, (Strings{"modal.viewWillDisappear", "root.viewWillAppear", "modal.viewDidDisappear(dismissed)",
                             "root.viewDidAppear"}));
    EXPECT_FALSE(modal->isBeingDismissed());
}

TEST(UIViewController, ASheetLeavesThePresenterOnScreenAndRestsOnItsSelectedDetent) {
    Harness h;
    h.window->setContainerSafeAreaInsets({.top = 59, .bottom = 34});
    auto log = makeLog();
    auto root = recordingController("root", log);
    h.show(root);
    log->clear();
    auto sheet = recordingController("sheet", log);
    // Asking for the sheet controller before presenting creates it early, so detents can be set on
    // it. The presentation must then use this same object, or the configuration would be lost.
    auto sheetController = sheet->sheetPresentationController();
    ASSERT_NE(sheetController, nullptr);
    CGFloat seenMaximum = 0;
    // The custom resolver stores the maximum it is offered through a reference to the local
    // variable, so the test can check the input of the resolution as well as its result.
    sheetController->setDetents({UISheetPresentationController::Detent::medium(),
                                 UISheetPresentationController::Detent::custom(
                                     "fit", [&](const UISheetPresentationControllerDetentResolutionContext& c) {
                                         seenMaximum = c.maximumDetentValue;
                                         return std::optional<CGFloat>(200);
                                     })});
    sheetController->setSelectedDetentIdentifier("fit");
    root->present(sheet, Animated::no);

    EXPECT_EQ(sheet->presentationController(), sheetController);  // the one configured before
    const CGFloat height = h.window->bounds().height();
    // The largest detent is the window height less the top safe area of 59 and a gap of 10. The
    // bottom inset of 34 is not subtracted. A window 800 high would give 731.
    EXPECT_DOUBLE_EQ(seenMaximum, height - 59 - 10);
    // The sheet spans the full width and sits on the bottom edge, so its top is the window height
    // less the detent height of 200.
    EXPECT_EQ(sheet->view()->frame(), CGRect(0, height - 200, h.window->bounds().width(), 200));
    EXPECT_TRUE(root->isVisible());
    // No root entries appear, unlike in the full-screen case: the presenter's view stays in the
    // window and hears nothing.
    EXPECT_EQ(*log, (Strings{"sheet.viewDidLoad", "sheet.viewWillAppear", "sheet.viewDidAppear"}));

    sheetController->setSelectedDetentIdentifier("com.apple.UIKit.medium");
    // Choosing another detent resizes the sheet straight away. Medium is half of the maximum
    // detent value, not half of the window: with a height of 800 it is (800 - 69) / 2 = 365.5.
    EXPECT_DOUBLE_EQ(sheet->view()->frame().height(), (height - 69) / 2);
    // Presenting and selecting have already resolved detents, so the check compares with a count
    // read just before the change. One invalidation inside animateChanges must cost exactly one
    // further resolution.
    const int before = sheetController->detentResolutionCount();
    sheetController->animateChanges([&] { sheetController->invalidateDetents(); });
    EXPECT_EQ(sheetController->detentResolutionCount(), before + 1);
    EXPECT_EQ(sheetController->animatedChangeCount(), 1);
}

TEST(UIViewController, RefusedPresentationsSayWhyAndNeverComplete) {
    Harness h;
    auto root = std::make_shared<UIViewController>();
    auto first = std::make_shared<UIViewController>();
    auto second = std::make_shared<UIViewController>();
    int completions = 0;
    // The same counter goes to every attempt below, so a completion wrongly run by a refused
    // presentation would show up in the totals.
    auto count = [&] { ++completions; };

    // Refusals are reported on stderr. The capture must start before the call, and reading it ends
    // it, so each refused attempt needs its own pair.
    testing::internal::CaptureStderr();
    root->present(first, Animated::no, count);  // not in a window yet
    EXPECT_NE(testing::internal::GetCapturedStderr().find("whose view is not in the window hierarchy"),
              std::string::npos);
    EXPECT_EQ(root->presentedViewController(), nullptr);

    h.show(root);
    // Animated on purpose: the transition has to be still open when the second controller is
    // offered, or the refusal would be for a different reason.
    root->present(first, Animated::yes, count);
    testing::internal::CaptureStderr();
    root->present(second, Animated::no, count);  // still in the first transition
    EXPECT_NE(testing::internal::GetCapturedStderr().find("while a presentation is in progress"), std::string::npos);
    h.settle();
    // The one completion belongs to the first controller's accepted presentation; the two refused
    // attempts before it added none.
    EXPECT_EQ(completions, 1);

    testing::internal::CaptureStderr();
    // The transition is over now, so the refusal comes from the presenter already having a
    // presented controller. The messages differ, which lets each check prove its own cause.
    root->present(second, Animated::no, count);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("which is already presenting"), std::string::npos);
    testing::internal::CaptureStderr();
    // This controller is idle and in the window, so the only ground left for refusing is that
    // presenter and presented are the same object.
    first->present(first, Animated::no, count);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("on itself"), std::string::npos);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(first->presentedViewController(), nullptr);
}

TEST(UIViewController, AChildPresentsFromTheTopOfItsContainmentAndSeesThePresentation) {
    Harness h;
    auto container = std::make_shared<UIViewController>();
    auto child = std::make_shared<UIViewController>();
    container->addChild(child);
    container->view()->addSubview(child->view());
    child->didMoveToParentViewController(container);
    h.show(container);
    auto modal = std::make_shared<UIViewController>();
    // The request is passed up to the topmost container, which becomes the real presenter. The
    // child still finds the modal through presentedViewController, because that lookup also climbs
    // the parent chain.
    child->present(modal, Animated::no);
    EXPECT_EQ(modal->presentingViewController(), container);
    EXPECT_EQ(child->presentedViewController(), modal);
    auto grandchild = std::make_shared<UIViewController>();
    // The parent link alone is enough for the lookup upwards: neither a loaded view nor didMove is
    // needed for the grandchild to find the presenter of its container.
    modal->addChild(grandchild);
    EXPECT_EQ(grandchild->presentingViewController(), container);
}

TEST(UIViewController, DismissSentToAPresenterTakesDownEverythingAboveIt) {
    Harness h;
    auto log = makeLog();
    auto root = recordingController("root", log);
    h.show(root);
    auto a = recordingController("a", log);
    auto b = recordingController("b", log);
    auto c = recordingController("c", log);
    // Builds the chain root, a, b, c. Each step is unanimated, so it is complete before the next
    // controller presents; an open transition would get the next request refused.
    root->present(a, Animated::no);
    a->present(b, Animated::no);
    b->present(c, Animated::no);
    log->clear();

    int completions = 0;
    // Sent to the bottom of the chain, the call removes the whole stack, but only the lowest level
    // is animated. On return b and c are already gone, while a and the completion wait for settle.
    root->dismiss(Animated::yes, [&] { ++completions; });
    EXPECT_EQ(a->presentedViewController(), nullptr);  // the levels above go at once
    EXPECT_EQ(completions, 0);
    h.settle();
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_EQ(a->presentingViewController(), nullptr);
    for (const auto& controller : {a, b, c}) EXPECT_FALSE(controller->isVisible());
    // The stack unwinds from the top: c, then b, then a, each finishing its disappear pair before
    // the next begins. No controller gets an appear callback in between.
    EXPECT_EQ(*log, (Strings{"c.viewWillDisappear", "c.viewDidDisappear(dismissed)", "b.viewWillDisappear",
                             "b.viewDidDisappear(dismissed)", "a.viewWillDisappear", "a.viewDidDisappear(dismissed)"}));
}

TEST(UIViewController, DismissSentToThePresentedControllerRemovesItAndNothingToDismissNeverCompletes) {
    Harness h;
    auto root = std::make_shared<UIViewController>();
    h.show(root);
    auto modal = std::make_shared<UIViewController>();
    root->present(modal, Animated::no);
    int completions = 0;
    modal->dismiss(Animated::no, [&] { ++completions; });
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(root->presentedViewController(), nullptr);
    // Nothing is presented and root was not presented itself, so the call does nothing and the
    // completion is dropped. Callers cannot rely on it for follow-up work unless there is
    // something to dismiss.
    root->dismiss(Animated::no, [&] { ++completions; });
    EXPECT_EQ(completions, 1);
}

// A custom presentation: records the hooks, fills the lower half of the container.
class HalfPresentation : public UIPresentationController {
public:
    HalfPresentation(const std::shared_ptr<UIViewController>& presented,
                     const std::shared_ptr<UIViewController>& presenting, UIKitTest::Log log)
        : UIPresentationController(presented, presenting), log_(std::move(log)) {}
    CGRect frameOfPresentedViewInContainerView() const override {
        auto c = containerView();
        // Without a container there are no bounds to measure, so the result is an empty rectangle.
        // With a container of 400 by 800 it is origin (0, 400) and size 400 by 400.
        if (!c) return {};
        return CGRect(0, c->bounds().height() / 2, c->bounds().width(), c->bounds().height() / 2);
    }
    void presentationTransitionWillBegin() override {
        // The logged text depends on whether the coordinator already exists, so the test can prove
        // that this hook may animate alongside the transition.
        log_->push_back(presentedViewController()->transitionCoordinator() ? "willBegin(coordinated)" : "willBegin");
    }
    void presentationTransitionDidEnd(bool completed) override {
        log_->push_back(completed ? "didEnd(true)" : "didEnd(false)");
    }
    void dismissalTransitionWillBegin() override { log_->push_back("dismissalWillBegin"); }
    void dismissalTransitionDidEnd(bool completed) override {
        log_->push_back(completed ? "dismissalDidEnd(true)" : "dismissalDidEnd(false)");
    }
    // Logging both layout hooks makes the timing of container layout passes visible among the
    // transition entries.
    void containerViewWillLayoutSubviews() override { log_->push_back("containerWillLayout"); }
    void containerViewDidLayoutSubviews() override { log_->push_back("containerDidLayout"); }

private:
    UIKitTest::Log log_;
};

// Moves the view to its final frame and finishes when the test says so.
class StepAnimator : public UIViewControllerAnimatedTransitioning {
public:
    explicit StepAnimator(UIKitTest::Log log, bool presenting) : log_(std::move(log)), presenting_(presenting) {}
    // The duration does not finish anything here: no timer is started, and only finish ends the
    // transition.
    double transitionDuration(const ContextPtr&) const override { return 0.6; }
    // Keeps the context and returns without completing it, so the transition stays open while a
    // test inspects it. When presenting, the animator must add the incoming view to the container
    // itself and give it its final frame. When dismissing, it leaves the views alone.
    void animateTransition(const ContextPtr& context) override {
        log_->push_back(presenting_ ? "animatePresentation" : "animateDismissal");
        running = context;
        auto key = presenting_ ? UITransitionContextKey::to : UITransitionContextKey::from;
        auto moving = context->viewControllerForKey(key);
        if (presenting_) {
            context->containerView()->addSubview(moving->view());
            moving->view()->setFrame(context->finalFrame(moving));
        }
    }
    void animationEnded(bool completed) override { log_->push_back(completed ? "ended(true)" : "ended(false)"); }
    void finish() {
        // Passes on the outcome recorded in the context: after an interactive cancel it reports
        // false, otherwise true. The local copy keeps the context alive during the call, and
        // nothing happens if no animation was started.
        if (auto c = running) c->completeTransition(!c->transitionWasCancelled());
    }
    ContextPtr running;

private:
    UIKitTest::Log log_;
    bool presenting_;
};

class CustomDelegate : public UIViewControllerTransitioningDelegate {
public:
    explicit CustomDelegate(UIKitTest::Log log) : log_(std::move(log)) {}
    std::shared_ptr<UIPresentationController> presentationController(
        const std::shared_ptr<UIViewController>& presented, const std::shared_ptr<UIViewController>& presenting,
        const std::shared_ptr<UIViewController>&) override {
        // The presentation shares the delegate's log, so its hooks and the animator's entries land
        // in one ordered list.
        return std::make_shared<HalfPresentation>(presented, presenting, log_);
    }
    std::shared_ptr<UIViewControllerAnimatedTransitioning> animationControllerForPresented(
        const std::shared_ptr<UIViewController>&, const std::shared_ptr<UIViewController>&,
        const std::shared_ptr<UIViewController>&) override {
        // The animator is kept in a public member as well as returned, since the test needs it
        // later to end the transition by hand.
        presentAnimator = std::make_shared<StepAnimator>(log_, true);
        return presentAnimator;
    }
    std::shared_ptr<UIViewControllerAnimatedTransitioning> animationControllerForDismissed(
        const std::shared_ptr<UIViewController>&) override {
        // Every dismissal gets a new animator that replaces the last one, so a test must read this
        // member again after each dismiss call.
        dismissAnimator = std::make_shared<StepAnimator>(log_, false);
        return dismissAnimator;
    }
    std::shared_ptr<UIViewControllerInteractiveTransitioning> interactionControllerForDismissal(
        const std::shared_ptr<UIViewControllerAnimatedTransitioning>&) override {
        // Null until a test sets it, and the driver asks during dismiss, so it must be set before
        // that call for the dismissal to be interactive.
        return interactive;
    }
    std::shared_ptr<StepAnimator> presentAnimator;
    std::shared_ptr<StepAnimator> dismissAnimator;
    std::shared_ptr<UIPercentDrivenInteractiveTransition> interactive;

private:
    UIKitTest::Log log_;
};

// Leaves each test with a custom presentation that has begun but not ended. The log is declared
// before the delegate because the delegate's initializer copies it, and members are initialized in
// declaration order.
struct CustomPresentationFixture : testing::Test {
    Harness h;
    UIKitTest::Log log = makeLog();
    std::shared_ptr<UIViewController> root = std::make_shared<UIViewController>();
    std::shared_ptr<UIViewController> modal = std::make_shared<UIViewController>();
    std::shared_ptr<CustomDelegate> delegate = std::make_shared<CustomDelegate>(log);
    int completions = 0;

    void SetUp() override {
        // The root must be in a window first, or the presentation would be refused. Style and
        // delegate are likewise set before present, which consults them.
        h.show(root);
        modal->setModalPresentationStyle(UIModalPresentationStyle::custom);
        modal->setTransitioningDelegate(delegate);
        modal->view();
        root->present(modal, Animated::yes, [this] { ++completions; });
    }
};

TEST_F(CustomPresentationFixture, TheDriverCallsTheHooksInOrderAndTheAnimatorEndsTheTransition) {
    // Also proves that the driver asked the delegate for an animator; the asserts stop the test
    // here rather than letting it dereference null.
    ASSERT_NE(delegate->presentAnimator, nullptr);
    auto context = delegate->presentAnimator->running;
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(context->viewControllerForKey(UITransitionContextKey::from), root);
    EXPECT_EQ(context->viewControllerForKey(UITransitionContextKey::to), modal);
    EXPECT_EQ(context->viewForKey(UITransitionContextKey::from), nullptr);  // the presenter stays
    EXPECT_EQ(context->finalFrame(modal), modal->presentationController()->frameOfPresentedViewInContainerView());
    EXPECT_TRUE(context->isAnimated());
    EXPECT_FALSE(context->isInteractive());

    bool alongside = false, after = false;
    // The first block runs with the animation, the second when the transition ends. The second
    // flag therefore stays false until finish, and becomes true only if the transition was not
    // cancelled.
    modal->transitionCoordinator()->animateAlongsideTransition([&](auto&) { alongside = true; },
                                                               [&](auto& c) { after = !c.isCancelled(); });
    EXPECT_TRUE(alongside);  // started already: runs at once
    h.settle();
    EXPECT_EQ(completions, 0);  // only the animator ends a custom transition
    delegate->presentAnimator->finish();
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(after);
    EXPECT_TRUE(modal->isVisible());
    // The container's layout pass queued by the new subview ran at the end of the main queue's turn.
    EXPECT_EQ(*log,
              (Strings{"willBegin(coordinated)", "containerWillLayout", "containerDidLayout", "animatePresentation",
                       "containerWillLayout", "containerDidLayout", "didEnd(true)", "ended(true)"}));
    EXPECT_EQ(modal->view()->frame().minY(), h.window->bounds().height() / 2);
}

TEST_F(CustomPresentationFixture, ACancelledInteractiveDismissalLeavesThePresentationInPlace) {
    // Ends the presentation left open by SetUp, so that the dismissal starts from a settled state;
    // clearing the log then removes its entries.
    delegate->presentAnimator->finish();
    log->clear();
    delegate->interactive = std::make_shared<UIPercentDrivenInteractiveTransition>();
    int dismissed = 0;
    modal->dismiss(Animated::yes, [&] { ++dismissed; });
    auto context = delegate->dismissAnimator->running;
    ASSERT_NE(context, nullptr);
    EXPECT_TRUE(context->isInteractive());
    EXPECT_TRUE(modal->isBeingDismissed());
    delegate->interactive->updateInteractiveTransition(0.3);
    EXPECT_DOUBLE_EQ(context->percentComplete(), 0.3);
    // Cancelling only marks the outcome. The transition stays open until the animator reports
    // back, and finish then passes false because the context says it was cancelled.
    delegate->interactive->cancelInteractiveTransition();
    delegate->dismissAnimator->finish();
    // A cancelled dismissal never runs its completion. The modal stays presented and visible, and
    // both end hooks receive false.
    EXPECT_EQ(dismissed, 0);
    EXPECT_EQ(root->presentedViewController(), modal);
    EXPECT_TRUE(modal->isVisible());
    EXPECT_FALSE(modal->isBeingDismissed());
    EXPECT_EQ(*log, (Strings{"dismissalWillBegin", "animateDismissal", "dismissalDidEnd(false)", "ended(false)"}));

    // A second try that finishes removes it.
    modal->dismiss(Animated::yes, [&] { ++dismissed; });
    // The same interaction object serves the second attempt, but the animator is the new one made
    // by the second dismiss. This time finish reports true, so the completion runs once and the
    // view leaves its container.
    delegate->interactive->finishInteractiveTransition();
    delegate->dismissAnimator->finish();
    EXPECT_EQ(dismissed, 1);
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_EQ(modal->view()->superview(), nullptr);
}

// Records the delegate calls; answers `allow` to should-dismiss.
class DismissDelegate : public UIAdaptivePresentationControllerDelegate {
public:
    bool allow = true;
    Strings calls;
    bool presentationControllerShouldDismiss(UIPresentationController&) override {
        calls.push_back("should");
        return allow;
    }
    void presentationControllerWillDismiss(UIPresentationController&) override { calls.push_back("will"); }
    void presentationControllerDidDismiss(UIPresentationController&) override { calls.push_back("did"); }
    void presentationControllerDidAttemptToDismiss(UIPresentationController&) override { calls.push_back("attempt"); }
};

TEST(UIPresentationController, OnlyUserDismissalsAskAndTellTheDelegate) {
    Harness h;
    auto root = std::make_shared<UIViewController>();
    h.show(root);
    auto sheet = std::make_shared<UIViewController>();
    auto delegate = std::make_shared<DismissDelegate>();
    // Setting the delegate before presenting works because the presentation controller already
    // exists and is the one used later.
    sheet->presentationController()->setDelegate(delegate);
    root->present(sheet, Animated::no);
    auto pc = sheet->presentationController();

    // A modal sheet refuses without asking the delegate: only "attempt" is logged.
    sheet->setModalInPresentation(true);
    EXPECT_FALSE(pc->performUserDismissal());
    sheet->setModalInPresentation(false);
    delegate->allow = false;
    EXPECT_FALSE(pc->performUserDismissal());
    // The first entry is from the modal refusal. The other two come from the second try, where the
    // delegate is asked, answers no and is then told of the attempt.
    EXPECT_EQ(delegate->calls, (Strings{"attempt", "should", "attempt"}));
    delegate->calls.clear();

    delegate->allow = true;
    // True means the dismissal has started, not that it is over: "did" arrives only once the
    // transition has settled.
    EXPECT_TRUE(pc->performUserDismissal());
    EXPECT_EQ(delegate->calls, (Strings{"should", "will"}));
    h.settle();
    EXPECT_EQ(delegate->calls, (Strings{"should", "will", "did"}));
    EXPECT_EQ(root->presentedViewController(), nullptr);

    // A dismissal by code tells the delegate nothing.
    delegate->calls.clear();
    // The delegate is set again on the controller the sheet returns now, so an empty call list
    // cannot be explained by a missing delegate.
    sheet->presentationController()->setDelegate(delegate);
    root->present(sheet, Animated::no);
    root->dismiss(Animated::no);
    EXPECT_TRUE(delegate->calls.empty());
}

// Asks for a status-bar style, optionally leaving it to a child.
class StyledController : public UIViewController {
public:
    UIStatusBarStyle style = UIStatusBarStyle::defaultStyle;
    // Null means that this controller's own style counts; otherwise the decision passes to the
    // controller held here.
    std::shared_ptr<UIViewController> decidingChild;
    UIStatusBarStyle preferredStatusBarStyle() const override { return style; }
    std::shared_ptr<UIViewController> childForStatusBarStyle() const override { return decidingChild; }
};

TEST(UIViewController, TheStatusBarFollowsTheDecidingChildAndFullScreenPresentations) {
    Harness h;
    h.window->setContainerSafeAreaInsets({.top = 59});
    auto root = std::make_shared<StyledController>();
    auto child = std::make_shared<StyledController>();
    child->style = UIStatusBarStyle::lightContent;
    root->style = UIStatusBarStyle::darkContent;
    h.show(root);
    // The status bar is read again on this request, and the result is available at once without
    // settling the queue.
    root->setNeedsStatusBarAppearanceUpdate();
    EXPECT_EQ(h.scene->statusBarManager().statusBarStyle(), UIStatusBarStyle::darkContent);
    // The bar spans the window's width and is as high as the top safe area, here 59.
    EXPECT_EQ(h.scene->statusBarManager().statusBarFrame(), CGRect(0, 0, h.window->bounds().width(), 59));

    root->decidingChild = child;
    root->setNeedsStatusBarAppearanceUpdate();
    EXPECT_EQ(h.scene->statusBarManager().statusBarStyle(), UIStatusBarStyle::lightContent);

    auto sheet = std::make_shared<StyledController>();
    sheet->style = UIStatusBarStyle::darkContent;
    root->present(sheet, Animated::no);
    // The sheet asks for dark content, yet the light style chosen by the root's deciding child
    // stays, which shows that the request was evaluated against the root. The capture flag set
    // next turns the decision over to the sheet.
    sheet->setNeedsStatusBarAppearanceUpdate();  // a sheet does not capture the status bar
    EXPECT_EQ(h.scene->statusBarManager().statusBarStyle(), UIStatusBarStyle::lightContent);
    sheet->setModalPresentationCapturesStatusBarAppearance(true);
    sheet->setNeedsStatusBarAppearanceUpdate();
    EXPECT_EQ(h.scene->statusBarManager().statusBarStyle(), UIStatusBarStyle::darkContent);
}

TEST(UIViewController, TraitChangesReachControllersAndViewsOfTheWindow) {
    Harness h;
    auto log = makeLog();
    auto root = recordingController("root", log);
    auto child = recordingController("child", log);
    root->addChild(child);
    root->view()->addSubview(child->view());
    child->didMoveToParentViewController(root);
    h.show(root);
    EXPECT_EQ(root->traitCollection().userInterfaceStyle, UIUserInterfaceStyle::light);
    log->clear();

    h.window->setOverrideUserInterfaceStyle(UIUserInterfaceStyle::dark);
    // The change runs from the parent down, and each controller hears of it once.
    EXPECT_EQ(*log, (Strings{"root.traitCollectionDidChange", "child.traitCollectionDidChange"}));
    EXPECT_EQ(child->traitCollection().userInterfaceStyle, UIUserInterfaceStyle::dark);

    log->clear();
    // The parent overrides a trait for one child only. The child alone is notified, and the root
    // keeps its compact width.
    root->setOverrideTraitCollection(UITraitCollection::withHorizontalSizeClass(UIUserInterfaceSizeClass::regular),
                                     child);
    EXPECT_EQ(*log, Strings{"child.traitCollectionDidChange"});
    EXPECT_EQ(child->traitCollection().horizontalSizeClass, UIUserInterfaceSizeClass::regular);
    EXPECT_EQ(root->traitCollection().horizontalSizeClass, UIUserInterfaceSizeClass::compact);

    log->clear();
    child->setOverrideUserInterfaceStyle(UIUserInterfaceStyle::light);
    UIApplication::shared().setSystemUserInterfaceStyle(UIUserInterfaceStyle::dark);  // the window overrides it
    // The single entry covers two changes: the child's own override from dark to light is heard,
    // while the system change stops at the window's override and reaches nobody.
    EXPECT_EQ(*log, Strings{"child.traitCollectionDidChange"});
}

TEST(UIViewController, TheDeinitHookRunsWhenTheLastReferenceGoes) {
    // Declared outside the inner scope because the hook writes to it while the controller is being
    // destroyed at the closing brace.
    bool gone = false;
    {
        auto controller = std::make_shared<UIViewController>();
        controller->onDeinit = [&] { gone = true; };
    }
    EXPECT_TRUE(gone);
}

// Counts the safe-area changes it hears of.
class SafeAreaController : public UIViewController {
public:
    int changes = 0;
    void viewSafeAreaInsetsDidChange() override {
        UIViewController::viewSafeAreaInsetsDidChange();
        ++changes;
    }
};

TEST(UIViewController, AdditionalSafeAreaInsetsAddToTheViewsAndReachTheChildren) {
    Harness h;
    h.window->setContainerSafeAreaInsets({.top = 59, .bottom = 34});
    auto parent = std::make_shared<SafeAreaController>();
    auto child = std::make_shared<SafeAreaController>();
    parent->addChild(child);
    parent->view()->addSubview(child->view());
    child->didMoveToParentViewController(parent);
    h.show(parent);
    // The child covers the whole parent, so the insets expected of it equal the parent's at both
    // edges.
    child->view()->setFrame(parent->view()->bounds());
    parent->view()->layoutIfNeeded();
    EXPECT_EQ(parent->view()->safeAreaInsets(), (UIEdgeInsets{.top = 59, .bottom = 34}));
    // Showing and laying out have already caused some notifications, so later checks count from
    // these values rather than from zero.
    const int parentChanges = parent->changes, childChanges = child->changes;

    parent->setAdditionalSafeAreaInsets({.top = 122});
    // The extra inset adds to the inherited one: 59 + 122 = 181. Edges left out of the initializer
    // add nothing, so the bottom stays 34.
    EXPECT_EQ(parent->view()->safeAreaInsets(), (UIEdgeInsets{.top = 181, .bottom = 34}));
    EXPECT_EQ(child->view()->safeAreaInsets(), (UIEdgeInsets{.top = 181, .bottom = 34}));
    EXPECT_EQ(parent->changes, parentChanges + 1);
    EXPECT_EQ(child->changes, childChanges + 1);

    // A child's own insets add to what it inherits; its guides follow at the next pass.
    child->setAdditionalSafeAreaInsets({.bottom = 10});
    // The bottom is now 34 + 10 = 44. Insets pass only downwards, so the parent's count does not
    // move.
    EXPECT_EQ(child->view()->safeAreaInsets(), (UIEdgeInsets{.top = 181, .bottom = 44}));
    EXPECT_EQ(parent->changes, parentChanges + 1);
    auto content = std::make_shared<UIView>();
    child->view()->addSubview(content);
    // Otherwise the view's autoresizing mask would become constraints of its own and conflict with
    // the four edge constraints below.
    content->setTranslatesAutoresizingMaskIntoConstraints(false);
    auto guide = child->view()->safeAreaLayoutGuide();
    NSLayoutConstraint::activate({content->topAnchor().constraint(guide->topAnchor()),
                                  content->bottomAnchor().constraint(guide->bottomAnchor()),
                                  content->leadingAnchor().constraint(guide->leadingAnchor()),
                                  content->trailingAnchor().constraint(guide->trailingAnchor())});
    // Runs the pending layout pass, which moves the guide and resolves the constraints; before it
    // the content has no valid frame.
    h.queue.queue().runUntilIdle();
    EXPECT_EQ(content->frame().minY(), 181);
    EXPECT_EQ(content->frame().maxY(), h.window->bounds().height() - 44);

    // Setting the same insets again tells nobody.
    parent->setAdditionalSafeAreaInsets({.top = 122});
    EXPECT_EQ(parent->changes, parentChanges + 1);
    // A window whose safe area changes tells the controllers inside.
    h.window->setContainerSafeAreaInsets({.top = 47, .bottom = 34});
    // Both extra insets survive the window's change: 47 + 122 = 169 at the top and 34 + 10 = 44 at
    // the bottom.
    EXPECT_EQ(child->view()->safeAreaInsets(), (UIEdgeInsets{.top = 169, .bottom = 44}));
    EXPECT_EQ(parent->changes, parentChanges + 2);
    // The child heard three changes: the parent's extra inset, its own, and the window's. The
    // parent heard only the first and the last, and the repeated setting counted for neither.
    EXPECT_EQ(child->changes, childChanges + 3);
}

}  // namespace

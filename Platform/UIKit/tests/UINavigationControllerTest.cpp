/*
 * Checks the container controllers: the navigation stack with its animated and interactive
 * transitions, the tab bar and the split view. Controllers and the delegate write into one shared
 * log, so the tests can compare the exact order in which lifecycle, parent and delegate calls
 * interleave. Time moves only when a test advances or settles the harness, which lets it look at
 * the state in the middle of a transition. Navigation tests share a fixture that shows a root
 * controller first and then clears the log. The stack itself changes at once, while views,
 * appearance states and the closing callbacks follow when the transition ends.
 */
#include "UIKit/UINavigationController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UIKit/UIGestureRecognizer.h"
#include "UIKit/UISplitViewController.h"
#include "UIKit/UITabBarController.h"
#include "UIKit/UIViewControllerTransitioning.h"
#include "support/ControllerHarness.h"

using namespace UIKit;
using UIKitTest::Harness;
using UIKitTest::makeLog;
using UIKitTest::RecordingController;
using UIKitTest::recordingController;
using Strings = std::vector<std::string>;

namespace {

// Records what the navigation controller's delegate hears.
class NavDelegate : public UINavigationControllerDelegate {
public:
    // Shares the log with the recording controllers, so the delegate's entries fall between theirs
    // in the order they happen.
    explicit NavDelegate(UIKitTest::Log log) : log_(std::move(log)) {}
    void willShow(UINavigationController&, const std::shared_ptr<UIViewController>& c, Animated) override {
        // The title is optional, and a controller without one is logged as "?".
        log_->push_back(std::string("willShow ") + (c->title() ? *c->title() : "?"));
    }
    void didShow(UINavigationController&, const std::shared_ptr<UIViewController>& c, Animated) override {
        log_->push_back(std::string("didShow ") + (c->title() ? *c->title() : "?"));
    }

private:
    UIKitTest::Log log_;
};

// Members are built in the order declared, and that order matters: the log has to exist before the
// root and the delegate that write to it, and the root before the navigation controller that takes
// it.
struct NavigationFixture : testing::Test {
    Harness h;
    UIKitTest::Log log = makeLog();
    std::shared_ptr<RecordingController> root = recordingController("root", log);
    std::shared_ptr<UINavigationController> nav = std::make_shared<UINavigationController>(root);
    std::shared_ptr<NavDelegate> delegate = std::make_shared<NavDelegate>(log);

    // Showing the stack already makes the root appear. Clearing the log afterwards leaves each
    // test with just the calls it causes itself.
    void SetUp() override {
        root->setTitle("root");
        nav->setDelegate(delegate);
        h.show(nav);
        log->clear();
    }
    // Sets the title as well as the log name, because the delegate logs titles while the
    // controllers log under the name given to them.
    std::shared_ptr<RecordingController> make(const std::string& name) {
        auto c = recordingController(name, log);
        c->setTitle(name);
        return c;
    }
};

// The top controller and parent link are in place as soon as the push returns. The coordinator is
// there while the transition runs and gone once it has settled.
TEST_F(NavigationFixture, AnAnimatedPushRunsOnTheClockInThePlatformOrder) {
    auto detail = make("detail");
    nav->pushViewController(detail, Animated::yes);
    EXPECT_EQ(nav->topViewController(), detail);
    EXPECT_EQ(detail->navigationController(), nav);
    ASSERT_NE(detail->transitionCoordinator(), nullptr);
    EXPECT_TRUE(detail->transitionCoordinator()->isAnimated());
    h.settle();
    EXPECT_EQ(detail->transitionCoordinator(), nullptr);
    // The old controller hears that it will disappear before the new one's view is even loaded.
    // The push ends with didMove and then didShow, after both appearance changes are complete.
    EXPECT_EQ(*log, (Strings{"detail.willMove(parent)", "root.viewWillDisappear", "detail.viewDidLoad",
                             "detail.viewWillAppear", "willShow detail", "root.viewDidDisappear",
                             "detail.viewDidAppear", "detail.didMove(parent)", "didShow detail"}));
    // The root stays in the stack, but its view leaves the view tree while it is covered.
    EXPECT_EQ(root->view()->superview(), nullptr);
    EXPECT_EQ(detail->view()->superview(), nav->view());
}

// Without animation the whole sequence has run by the time the call returns, so nothing needs
// settling. Unlike in a push, didMove comes before the revealed controller's viewDidAppear.
TEST_F(NavigationFixture, APopTakesTheTopOutOfTheStackAndItsParent) {
    auto detail = make("detail");
    nav->pushViewController(detail, Animated::no);
    log->clear();
    auto popped = nav->popViewController(Animated::no);
    EXPECT_EQ(popped, detail);
    EXPECT_EQ(detail->parent(), nullptr);
    EXPECT_EQ(nav->viewControllers(), (std::vector<std::shared_ptr<UIViewController>>{root}));
    EXPECT_EQ(*log,
              (Strings{"detail.willMove(null)", "detail.viewWillDisappear", "root.viewWillAppear", "willShow root",
                       "detail.viewDidDisappear", "detail.didMove(null)", "root.viewDidAppear", "didShow root"}));
}

// With just the root in the stack, each kind of pop returns an empty result. Popping to a
// controller outside the stack also writes a message to stderr, which is captured to check it. The
// empty log shows that no callbacks ran for any of them.
TEST_F(NavigationFixture, PopsThatHaveNothingToPopReturnNothing) {
    EXPECT_EQ(nav->popViewController(Animated::yes), nullptr);
    EXPECT_TRUE(nav->popToRootViewController(Animated::yes).empty());
    EXPECT_TRUE(nav->popToViewController(root, Animated::yes).empty());
    testing::internal::CaptureStderr();
    EXPECT_TRUE(nav->popToViewController(make("stranger"), Animated::yes).empty());
    EXPECT_NE(testing::internal::GetCapturedStderr().find("doesn't exist"), std::string::npos);
    EXPECT_TRUE(log->empty());
}

TEST_F(NavigationFixture, PopToRootReturnsThePoppedControllersInStackOrder) {
    auto a = make("a");
    auto b = make("b");
    // Replaces the whole stack in one step. The last controller becomes the top, and the ones
    // below it get the navigation controller as their parent too.
    nav->setViewControllers({root, a, b}, Animated::no);
    EXPECT_EQ(b->parent(), nav);
    auto popped = nav->popToRootViewController(Animated::yes);
    EXPECT_EQ(popped, (std::vector<std::shared_ptr<UIViewController>>{a, b}));
    EXPECT_EQ(nav->topViewController(), root);  // the stack changes at once, the screen with the transition
    // Until the clock moves, the popped top is still on screen and on its way out, although it has
    // already left the stack.
    EXPECT_EQ(b->appearanceState(), UIViewControllerAppearanceState::disappearing);
    EXPECT_EQ(b->view()->superview(), nav->view());
    h.settle();
    EXPECT_EQ(b->view()->superview(), nullptr);
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_TRUE(root->isVisible());
    EXPECT_FALSE(b->isVisible());
}

// Both refusals write a message and leave the stack as it was, so it still holds the root and the
// one pushed controller.
TEST_F(NavigationFixture, PushingTwiceOrPushingANavigationControllerIsRefused) {
    auto detail = make("detail");
    nav->pushViewController(detail, Animated::no);
    testing::internal::CaptureStderr();
    nav->pushViewController(detail, Animated::no);
    nav->pushViewController(std::make_shared<UINavigationController>(), Animated::no);
    const auto err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("more than once"), std::string::npos);
    EXPECT_NE(err.find("Pushing a navigation controller is not supported"), std::string::npos);
    EXPECT_EQ(nav->viewControllers().size(), 2u);
}

// The second push arrives before any time has passed. The first must be completed on the spot,
// which makes "a" a full child, and "a" then starts to disappear as part of the second transition.
TEST_F(NavigationFixture, AChangeDuringATransitionFinishesTheRunningOneFirst) {
    auto a = make("a");
    auto b = make("b");
    nav->pushViewController(a, Animated::yes);
    nav->pushViewController(b, Animated::yes);
    EXPECT_TRUE(a->parent() == nav);
    EXPECT_EQ(a->appearanceState(), UIViewControllerAppearanceState::disappearing);
    h.settle();
    EXPECT_EQ(nav->viewControllers().size(), 3u);
    EXPECT_TRUE(b->isVisible());
    EXPECT_FALSE(a->isVisible());
}

// The root asks for the presentation, but the navigation controller that contains it becomes the
// presenter. That is how the stack can report the modal as its visible controller.
TEST_F(NavigationFixture, VisibleViewControllerIsWhatTheStackPresents) {
    auto modal = make("modal");
    EXPECT_EQ(nav->visibleViewController(), root);
    root->present(modal, Animated::no);
    EXPECT_EQ(nav->visibleViewController(), modal);
    EXPECT_EQ(modal->presentingViewController(), nav);
}

// Refuses or allows the swipe back.
class PopGate : public UINavigationInteractivePopDelegate {
public:
    // Allows the swipe until a test changes it, so one gate can show both answers.
    bool allow = true;
    bool shouldBegin(UINavigationController&) override { return allow; }
};

// Beginning fails for three separate reasons: nothing below the top, a delegate that refuses, and
// the setting turned off. Each is undone before the next is tried, so that a refusal has a single
// cause.
TEST_F(NavigationFixture, TheInteractivePopBeginsOnlyWithSomewhereToGoAndCanBeCancelled) {
    EXPECT_FALSE(nav->beginInteractivePop());  // only the root
    auto detail = make("detail");
    nav->pushViewController(detail, Animated::no);
    auto gate = std::make_shared<PopGate>();
    nav->setInteractivePopDelegate(gate);
    gate->allow = false;
    EXPECT_FALSE(nav->beginInteractivePop());
    gate->allow = true;
    nav->setInteractivePopEnabled(false);
    EXPECT_FALSE(nav->beginInteractivePop());
    nav->setInteractivePopEnabled(true);

    log->clear();
    ASSERT_TRUE(nav->beginInteractivePop());
    ASSERT_NE(nav->transitionCoordinator(), nullptr);
    EXPECT_TRUE(nav->transitionCoordinator()->isInteractive());
    // Moves the pop to 40 % and then gives it up, so the transition has to run backwards from
    // partway.
    nav->updateInteractivePop(0.4);
    nav->cancelInteractivePop();
    h.settle();
    EXPECT_EQ(nav->topViewController(), detail);
    EXPECT_TRUE(detail->isVisible());
    EXPECT_FALSE(root->isVisible());
    EXPECT_EQ(detail->parent(), nav);
    // A cancelled pop sends the opposite appearance calls and moves the detail back to its parent.
    // The log ends there without a didShow, since no new controller came to the top.
    EXPECT_EQ(*log, (Strings{"detail.willMove(null)", "detail.viewWillDisappear", "root.viewWillAppear",
                             "willShow root", "root.viewWillDisappear", "root.viewDidDisappear",
                             "detail.viewWillAppear", "detail.viewDidAppear", "detail.didMove(parent)"}));

    // A second pop begins after the cancelled one, which shows that cancelling leaves nothing
    // behind to block it. This one is finished, and the detail loses its parent.
    ASSERT_TRUE(nav->beginInteractivePop());
    nav->finishInteractivePop();
    h.settle();
    EXPECT_EQ(nav->topViewController(), root);
    EXPECT_EQ(detail->parent(), nullptr);
}

// Refuses every gesture it is asked about.
class RefusingGestureDelegate : public UIGestureRecognizerDelegate {
public:
    bool gestureRecognizerShouldBegin(UIGestureRecognizer&) override { return false; }
};

// Speed outweighs distance when it is high enough. A swipe at 0.2 of the width thrown forward at
// 400 pops, and one at 0.8 thrown back at 400 doesn't. At 0.3 a speed of 100 isn't enough, so
// there the distance decides.
TEST_F(NavigationFixture, TheEdgeSwipeDrivesThePopAndLettingGoDecidesByProgressAndVelocity) {
    auto pan = nav->interactivePopGestureRecognizer();
    ASSERT_EQ(pan->view(), nav->view());
    EXPECT_EQ(pan->edges(), UIRectEdge::left());
    EXPECT_FALSE(pan->simulateBegan({5, 300}));  // only the root
    // Progress is a share of the view's width, so the cases are scaled by it and hold for any
    // window size.
    const double width = nav->view()->bounds().width();
    struct Case {
        const char* name;
        double progress, velocity;
        bool pops;
    };
    for (const auto& c : std::vector<Case>{{"past half", 0.6, 0, true},
                                           {"short of half", 0.3, 100, false},
                                           {"a quick flick", 0.2, 400, true},
                                           {"thrown back", 0.8, -400, false}}) {
        SCOPED_TRACE(c.name);
        auto detail = make("detail");
        nav->pushViewController(detail, Animated::no);
        // The stack already shows the root as its top when the swipe begins. If the swipe is given
        // up, the detail has to be put back.
        ASSERT_TRUE(pan->simulateBegan({5, 300}));
        EXPECT_EQ(nav->topViewController(), root);
        pan->simulateChanged({c.progress * width, 0}, {c.velocity, 0});
        pan->simulateEnded({c.velocity, 0});
        h.settle();
        EXPECT_EQ(nav->topViewController(), c.pops ? root : detail);
        EXPECT_EQ(detail->parent(), c.pops ? nullptr : nav);
        // Takes off the detail that stayed, so the next case starts with just the root again.
        if (!c.pops) nav->popViewController(Animated::no);
    }
}

// A start at x = 100 is too far from the left edge. At x = 5 the position is right, so the next
// two refusals come from the gesture's delegate and from the setting.
TEST_F(NavigationFixture, TheEdgeSwipeStartsOnlyAtTheEdgeWhenAllowedAndFinishesTheRestOfTheAnimation) {
    auto pan = nav->interactivePopGestureRecognizer();
    nav->pushViewController(make("detail"), Animated::no);
    EXPECT_FALSE(pan->simulateBegan({100, 300}));  // away from the edge
    auto refusing = std::make_shared<RefusingGestureDelegate>();
    pan->setDelegate(refusing);
    EXPECT_FALSE(pan->simulateBegan({5, 300}));
    // An empty weak pointer removes the delegate, so its refusal can't affect the swipes that
    // follow.
    pan->setDelegate(std::weak_ptr<UIGestureRecognizerDelegate>());
    nav->setInteractivePopEnabled(false);
    EXPECT_FALSE(pan->simulateBegan({5, 300}));
    nav->setInteractivePopEnabled(true);

    ASSERT_TRUE(pan->simulateBegan({5, 300}));
    ASSERT_NE(nav->transitionCoordinator(), nullptr);
    EXPECT_TRUE(nav->transitionCoordinator()->isInteractive());
    pan->simulateChanged({0.6 * nav->view()->bounds().width(), 0}, {});
    pan->simulateEnded({});
    // Letting go at 0.6 leaves 0.4 × 350 = 140 ms. One millisecond short of that the coordinator
    // must still be there, and with the next one the transition ends.
    h.advance(139);  // 40 % of the 350 ms transition is left
    EXPECT_NE(nav->transitionCoordinator(), nullptr);
    h.advance(1);
    EXPECT_EQ(nav->transitionCoordinator(), nullptr);
    EXPECT_EQ(nav->viewControllers().size(), 1u);

    // A cancelled pan leaves the top in place.
    nav->pushViewController(make("again"), Animated::no);
    ASSERT_TRUE(pan->simulateBegan({5, 300}));
    // At 0.9 a normal release would pop, so it is the cancellation that keeps the detail on top.
    pan->simulateChanged({0.9 * nav->view()->bounds().width(), 0}, {});
    pan->simulateCancelled();
    h.settle();
    EXPECT_EQ(nav->viewControllers().size(), 2u);
}

// With no window to animate in, an animated push or pop behaves like an unanimated one: no
// coordinator is left, and the next change can follow directly without advancing a clock.
TEST(UINavigationController, WithoutAWindowAnAnimatedChangeCompletesAtOnceWithoutACoordinator) {
    Dispatch::MainQueueTestScope queue;
    auto root = std::make_shared<UIViewController>();
    auto nav = std::make_shared<UINavigationController>(root);
    auto detail = std::make_shared<UIViewController>();
    nav->pushViewController(detail, Animated::yes);
    EXPECT_EQ(nav->transitionCoordinator(), nullptr);
    EXPECT_EQ(nav->popViewController(Animated::yes), detail);
    EXPECT_EQ(nav->topViewController(), root);
    EXPECT_EQ(root->navigationController(), nav);
}

// Records the tab delegate's calls; refuses tabs listed in `refused`.
class TabDelegate : public UITabBarControllerDelegate {
public:
    std::vector<std::shared_ptr<UIViewController>> refused;
    Strings calls;
    // Logs the question before answering it, so a refused tap leaves a "should" without a "did".
    // An empty list of refused tabs allows every tab.
    bool shouldSelect(UITabBarController&, const std::shared_ptr<UIViewController>& c) override {
        calls.push_back("should");
        return std::find(refused.begin(), refused.end(), c) == refused.end();
    }
    void didSelect(UITabBarController&, const std::shared_ptr<UIViewController>&) override { calls.push_back("did"); }
};

TEST(UITabBarController, SelectingATabSwapsWhatAppearsAndATapOnTheSelectedTabPopsItsStack) {
    Harness h;
    auto log = makeLog();
    auto home = recordingController("home", log);
    auto pushed = recordingController("pushed", log);
    auto homeNav = std::make_shared<UINavigationController>(home);
    auto profile = recordingController("profile", log);
    auto tabs = std::make_shared<UITabBarController>();
    tabs->setViewControllers({homeNav, profile});
    h.show(tabs);
    // Pushes inside the selected tab, so the visible controller is two containers deep and must
    // still find its tab bar controller through its parents.
    homeNav->pushViewController(pushed, Animated::no);
    EXPECT_EQ(tabs->selectedViewController(), homeNav);
    EXPECT_EQ(pushed->tabBarController(), tabs);
    EXPECT_TRUE(pushed->isVisible());
    EXPECT_FALSE(profile->isVisible());

    auto delegate = std::make_shared<TabDelegate>();
    tabs->setDelegate(delegate);
    // The first tap is refused and must leave the first tab selected. The same tap then goes
    // through once the list is empty.
    delegate->refused = {profile};
    tabs->simulateTabTap(1);
    EXPECT_EQ(tabs->selectedIndex(), 0u);
    delegate->refused.clear();
    tabs->simulateTabTap(1);
    EXPECT_EQ(tabs->selectedViewController(), profile);
    EXPECT_TRUE(profile->isVisible());
    EXPECT_FALSE(pushed->isVisible());

    // Returning to the first tab keeps its stack as it was left, and it takes the second tap to
    // pop it.
    tabs->simulateTabTap(0);
    tabs->simulateTabTap(0);  // the selected tab again: its stack goes back to the root
    h.settle();
    EXPECT_EQ(homeNav->topViewController(), home);
    EXPECT_TRUE(home->isVisible());
    // Five taps would give five pairs, but there are four taps here and the first was refused: one
    // lone "should", then three pairs. Tapping the selected tab again asks and reports like any
    // other tap.
    EXPECT_EQ(delegate->calls, (Strings{"should", "should", "did", "should", "did", "should", "did"}));
}

// The second controller stays a child of the split view while collapsed, which is why it can name
// its split view controller without being visible.
TEST(UISplitViewController, ACompactSplitShowsItsFirstControllerOnly) {
    Harness h;
    auto primary = std::make_shared<UIViewController>();
    auto secondary = std::make_shared<UIViewController>();
    auto split = std::make_shared<UISplitViewController>();
    split->setViewControllers({primary, secondary});
    h.show(split);
    EXPECT_TRUE(split->isCollapsed());
    EXPECT_TRUE(primary->isVisible());
    EXPECT_FALSE(secondary->isVisible());
    EXPECT_EQ(secondary->splitViewController(), split);

    // Widening the size class expands the split view straight away, but the second view's place is
    // checked after a layout pass. It then starts at half the window's width.
    h.scene->setTraitOverrides(UITraitCollection::withHorizontalSizeClass(UIUserInterfaceSizeClass::regular));
    EXPECT_FALSE(split->isCollapsed());
    split->layoutViewIfNeeded();
    EXPECT_EQ(secondary->view()->superview(), split->view());
    EXPECT_DOUBLE_EQ(secondary->view()->frame().minX(), h.window->bounds().width() / 2);
}

}  // namespace

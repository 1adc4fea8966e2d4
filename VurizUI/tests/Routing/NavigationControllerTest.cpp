/*
 * Checks navigation behaviour against a test window: the back button and dismissal handling of the
 * custom controller, reselection from a tab bar, the swipe back, pops with a completion, and the
 * test for the frontmost screen. Controllers are first placed in the window or presented from its
 * root, because the behaviour depends on their being loaded and shown. Most steps are immediate
 * through Animated::no; where work finishes later, settling the window runs it to its end before
 * the result is read.
 */
#include "VurizUI/Routing/NavigationController.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "UIKit/UINavigationItem.h"
#include "support/PresentationFixture.hpp"

namespace {

using UIKit::Animated;
using UIKit::UIViewController;
using VurizUI::NavigationController;
namespace NavExt = VurizUI::UINavigationControllerExt;

// Stands in for a tab's root screen and notes the state it finds at the moment it is told, which
// is what makes the order of pop and notification testable.
class ReselectableScreen : public UIViewController, public VurizUI::TabBarReselectable {
public:
    int reselections = 0;
    // The number of screens on the navigation stack when the reselection was told.
    std::size_t stackSizeWhenTold = 0;
    void tabBarItemReselected() override {
        ++reselections;
        // Outside a navigation stack there is no controller to ask, and the recorded size keeps
        // its earlier value.
        if (auto navigation = navigationController()) stackSizeWhenTold = navigation->viewControllers().size();
    }
};

TEST(NavigationController, GivesEveryShownControllerABackButtonWithoutTitle) {
    VurizUITest::PresentationWindow w;
    auto root = std::make_shared<UIViewController>();
    auto navigation = std::make_shared<NavigationController>(root);
    w.window->setRootViewController(navigation);
    auto pushed = std::make_shared<UIViewController>();
    navigation->pushViewController(pushed, Animated::no);
    // The root set at construction and a screen pushed later must both be covered, since they
    // reach the stack by different ways.
    for (const auto& c : {root, pushed}) {
        auto back = c->navigationItem()->backBarButtonItem();
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->title(), std::nullopt);
        EXPECT_EQ(back->style(), UIKit::UIBarButtonItemStyle::plain);
        EXPECT_FALSE(back->hasAction());
    }
    // The status bar follows the screen on top, not the navigation controller itself.
    EXPECT_EQ(navigation->childForStatusBarStyle(), pushed);
}

TEST(NavigationController, RunsOnDismissOnceForItsOwnDismissal) {
    VurizUITest::PresentationWindow w;
    auto navigation = std::make_shared<NavigationController>(std::make_shared<UIViewController>());
    int dismissals = 0;
    navigation->setOnDismiss([&] { ++dismissals; });
    w.root->present(navigation, Animated::no);
    auto cover = std::make_shared<UIViewController>();
    // Full screen matters here: a cover of this style makes the views beneath it disappear, which
    // is the event that could be mistaken for a dismissal.
    cover->setModalPresentationStyle(UIKit::UIModalPresentationStyle::fullScreen);
    navigation->present(cover, Animated::no);  // disappearing under a cover is not a dismissal
    cover->dismiss(Animated::no);
    EXPECT_EQ(dismissals, 0);
    navigation->dismiss(Animated::no);
    EXPECT_EQ(dismissals, 1);
    // A second round with the same controller leaves the count at 1, so the closure is used up by
    // the first dismissal and must be set again to hear of another.
    w.root->present(navigation, Animated::no);
    navigation->dismiss(Animated::no);
    EXPECT_EQ(dismissals, 1);
}

TEST(NavigationController, PopsToTheRootOnReselectionBeforeTellingTheRoot) {
    VurizUITest::PresentationWindow w;
    auto root = std::make_shared<ReselectableScreen>();
    auto navigation = std::make_shared<NavigationController>(root);
    navigation->tabBarItemReselected();  // not loaded: nothing
    EXPECT_EQ(root->reselections, 0);
    w.window->setRootViewController(navigation);
    // Puts a second screen on the stack, so that the reselection has something to pop and the
    // order can be observed.
    navigation->pushViewController(std::make_shared<UIViewController>(), Animated::no);
    navigation->tabBarItemReselected();
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
    EXPECT_EQ(root->reselections, 1);
    EXPECT_EQ(root->stackSizeWhenTold, 1u);  // popped before it was told
}

TEST(InteractivePopRecognizer, AllowsTheSwipeBackOnlyWithSomewhereToGoAndWhileEnabled) {
    VurizUITest::PresentationWindow w;
    auto navigation = std::make_shared<UIKit::UINavigationController>(std::make_shared<UIViewController>());
    w.window->setRootViewController(navigation);
    // The recognizer works with a plain navigation controller as its pop delegate; the custom
    // subclass is not needed.
    auto recognizer = std::make_shared<VurizUI::InteractivePopRecognizer>(navigation);
    navigation->setInteractivePopDelegate(recognizer);
    EXPECT_FALSE(navigation->beginInteractivePop());  // only the root
    auto pushed = std::make_shared<UIViewController>();
    navigation->pushViewController(pushed, Animated::no);
    // There is now a screen to go back to, so the refusal that follows can only come from the
    // disabled flag.
    recognizer->setEnabled(false);
    EXPECT_FALSE(navigation->beginInteractivePop());
    recognizer->setEnabled(true);
    ASSERT_TRUE(navigation->beginInteractivePop());
    // The gesture has to be begun, moved and finished in this order, and the pop shows in the
    // stack after the window has settled.
    navigation->updateInteractivePop(0.6);
    navigation->finishInteractivePop();
    w.settle();
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
    UIKit::UIPanGestureRecognizer a, b;
    EXPECT_TRUE(recognizer->shouldRecognizeSimultaneously(a, b));
}

TEST(UINavigationControllerExt, RunsThePopCompletionOnceOnALaterTurn) {
    // One way to pop and the stack size it should leave. The depth counts the root, and
    // targetOutside has no effect when toRoot is set.
    struct PopCase {
        const char* name;
        int stackDepth;
        bool toRoot;
        bool targetOutside;
        Animated animated;
        std::size_t remaining;
    };
    // Three cases pop nothing: the stack is already at its root, the target is not on it, or the
    // target is already on top. The completion is still owed in each, or callers that wait for it
    // would hang.
    const PopCase cases[] = {
        {"root_only", 1, true, false, Animated::yes, 1},
        {"to_root_animated", 3, true, false, Animated::yes, 1},
        {"to_root_immediate", 3, true, false, Animated::no, 1},
        {"to_outside_controller", 3, false, true, Animated::yes, 3},
        {"to_current_top", 3, false, false, Animated::yes, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VurizUITest::PresentationWindow w;
        auto navigation = std::make_shared<UIKit::UINavigationController>(std::make_shared<UIViewController>());
        w.window->setRootViewController(navigation);
        // Starts at 1 because the root is already on the stack, so a depth of 3 means two pushes.
        for (int i = 1; i < c.stackDepth; ++i)
            navigation->pushViewController(std::make_shared<UIViewController>(), Animated::no);
        int completions = 0;
        auto count = [&] { ++completions; };
        if (c.toRoot) {
            NavExt::popToRootViewController(*navigation, c.animated, count);
        } else {
            auto target = c.targetOutside ? std::make_shared<UIViewController>() : navigation->viewControllers().back();
            NavExt::popToViewController(*navigation, target, c.animated, count);
        }
        // Even without animation the completion must not run inside the call, so callers can rely
        // on one order of events.
        EXPECT_EQ(completions, 0);
        w.settle();
        EXPECT_EQ(completions, 1);
        EXPECT_EQ(navigation->viewControllers().size(), c.remaining);
    }
}

TEST(UIViewControllerExt, TellsWhetherAScreenIsFrontmost) {
    VurizUITest::PresentationWindow w;
    EXPECT_TRUE(VurizUI::UIViewControllerExt::isFrontmost(*w.root));
    auto never = std::make_shared<UIViewController>();
    // A controller that was never put in a window is not frontmost, although nothing covers it.
    EXPECT_FALSE(VurizUI::UIViewControllerExt::isFrontmost(*never));
    auto root = std::make_shared<UIViewController>();
    auto navigation = std::make_shared<UIKit::UINavigationController>(root);
    w.window->setRootViewController(navigation);
    auto pushed = std::make_shared<UIViewController>();
    navigation->pushViewController(pushed, Animated::no);
    // Being in the window's hierarchy is not enough: the root is still on the stack but lies under
    // the pushed screen.
    EXPECT_FALSE(VurizUI::UIViewControllerExt::isFrontmost(*root));
    EXPECT_TRUE(VurizUI::UIViewControllerExt::isFrontmost(*pushed));
    // A modal presentation takes the front position away even from the top of the stack.
    pushed->present(std::make_shared<UIViewController>(), Animated::no);
    EXPECT_FALSE(VurizUI::UIViewControllerExt::isFrontmost(*pushed));
}

}  // namespace

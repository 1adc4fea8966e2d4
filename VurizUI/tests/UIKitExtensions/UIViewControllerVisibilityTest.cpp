/*
 * Exercises the helpers that find the screen a user is looking at and take down presented screens.
 * The tests build real hierarchies inside a PresentationWindow, whose root presents plain screens,
 * then query them through VisibilityExt. PagesContainer stands for a container UIKit does not
 * know, so its answer can come only from the ContainerVC interface. The dismissal tests check
 * state twice, right after the call and again after w.settle(), because what goes at once and what
 * waits for an animation are separate promises.
 */
#include "VurizUI/UIKitExtensions/UIViewControllerVisibility.h"

#include <gtest/gtest.h>

#include <memory>

#include "UIKit/UIImageView.h"
#include "UIKit/UINavigationController.h"
#include "UIKit/UISplitViewController.h"
#include "UIKit/UITabBarController.h"
#include "support/PresentationFixture.hpp"

namespace {

using UIKit::Animated;
using UIKit::UIViewController;
using VurizUITest::PresentationWindow;
namespace VisibilityExt = VurizUI::UIViewControllerExt;

// A custom container showing one of its pages.
class PagesContainer : public UIViewController, public VurizUI::ContainerVC {
public:
    // Assigned directly by the tests, independently of addChild, so a page can be a child without
    // being the one shown.
    std::shared_ptr<UIViewController> current;
    std::shared_ptr<UIViewController> currentViewController() override { return current; }
};

std::shared_ptr<UIViewController> plainScreen() { return std::make_shared<UIViewController>(); }

TEST(UIViewControllerVisibility, FindsTheTopMostScreenThroughContainers) {
    PresentationWindow w;
    auto tabs = std::make_shared<UIKit::UITabBarController>();
    auto pushed = plainScreen();
    auto navigation = std::make_shared<UIKit::UINavigationController>(plainScreen());
    tabs->setViewControllers({navigation, plainScreen()});
    w.window->setRootViewController(tabs);
    // The push comes after the tabs are installed, so the search must read the navigation stack as
    // it is now, not as it was at setup.
    navigation->pushViewController(pushed, Animated::no);
    EXPECT_EQ(VisibilityExt::topMostViewController(tabs), pushed);
    auto modal = plainScreen();
    navigation->present(modal, Animated::no);
    // The modal is presented by the navigation controller, yet the search starts at the tabs: it
    // has to descend into the selected tab and then prefer a presented screen over the pushed one.
    EXPECT_EQ(VisibilityExt::topMostViewController(tabs), modal);
    EXPECT_EQ(VisibilityExt::topMostViewController(nullptr), nullptr);

    auto split = std::make_shared<UIKit::UISplitViewController>();
    auto first = plainScreen();
    split->setViewControllers({first, plainScreen()});
    EXPECT_EQ(VisibilityExt::topMostViewController(split), first);  // the first column, not the last

    auto container = std::make_shared<PagesContainer>();
    container->current = plainScreen();
    EXPECT_EQ(VisibilityExt::topMostViewController(container), container->current);
}

TEST(UIViewControllerVisibility, FollowsAPresentedNavigationController) {
    PresentationWindow w;
    auto top = plainScreen();
    auto navigation = std::make_shared<UIKit::UINavigationController>(top);
    w.root->present(navigation, Animated::no);
    // Here the order is reversed: first across a presentation, then down into the navigation
    // stack, ending at its only page.
    EXPECT_EQ(VisibilityExt::topMostViewController(w.root), top);
    EXPECT_TRUE(VisibilityExt::isVisibleTopMost(*top));
    EXPECT_FALSE(VisibilityExt::isVisibleTopMost(*w.root));
}

TEST(UIViewControllerVisibility, AsksTheNearestContainerWhetherAScreenIsTopmost) {
    PresentationWindow w;
    EXPECT_TRUE(VisibilityExt::isTopmostInContainer(*w.root));
    auto unloaded = plainScreen();
    EXPECT_FALSE(VisibilityExt::isTopmostInContainer(*unloaded));
    EXPECT_FALSE(VisibilityExt::isViewVisible(*unloaded));
    // Asking about visibility must not load the view as a side effect. Touching view() in either
    // query above would create it and fail this check.
    EXPECT_FALSE(unloaded->isViewLoaded());

    auto container = std::make_shared<PagesContainer>();
    auto shown = plainScreen(), other = plainScreen();
    container->addChild(shown);
    container->addChild(other);
    container->current = shown;
    // The container is not in the window, so this answer comes from what it reports as current,
    // not from being on screen.
    EXPECT_TRUE(VisibilityExt::isTopmostInContainer(*shown));
    EXPECT_FALSE(VisibilityExt::isTopmostInContainer(*other));
    EXPECT_FALSE(VisibilityExt::isTopmostInContainer(*container));

    auto alert = plainScreen();
    w.root->present(alert, Animated::no);
    // The same root was topmost at the start of the test; presenting something over it is enough
    // to change the answer.
    EXPECT_FALSE(VisibilityExt::isTopmostInContainer(*w.root));
}

TEST(UIViewControllerVisibility, DismissAllPresentedGoesLevelByLevelAndCompletesOnce) {
    PresentationWindow w;
    int completions = 0;
    VisibilityExt::dismissAllPresented(*w.root, [&] { ++completions; });
    EXPECT_EQ(completions, 1);  // nothing presented: at once

    auto a = plainScreen(), b = plainScreen();
    w.root->present(a, Animated::no);
    a->present(b, Animated::no);
    VisibilityExt::dismissAllPresented(*w.root, [&] { ++completions; });
    // Still 1 from the first call: with two levels presented the completion has to wait, even
    // though both were presented without animation. After settling it is 2, not 3, so it runs once
    // for the whole chain and not once per level.
    EXPECT_EQ(completions, 1);
    w.settle();
    EXPECT_EQ(completions, 2);
    EXPECT_EQ(w.root->presentedViewController(), nullptr);
}

TEST(UIViewControllerVisibility, DismissesAStackWithOneAnimationBehindAStillImage) {
    PresentationWindow w;
    // The chain is root, base, a, b, c. Dismissing base has to take three further levels with it
    // while showing a single animation.
    auto base = plainScreen(), a = plainScreen(), b = plainScreen(), c = plainScreen();
    w.root->present(base, Animated::no);
    base->present(a, Animated::no);
    a->present(b, Animated::no);
    b->present(c, Animated::no);
    int completions = 0;
    VisibilityExt::dismissWithPresentedStack(*base, Animated::yes, [&] { ++completions; });
    EXPECT_EQ(base->presentedViewController(), nullptr);  // the levels above went at once
    EXPECT_TRUE(base->isBeingDismissed());                // base leaves animated
    // Guards the back() call below, which is undefined on an empty vector. The one subview is the
    // still image covering base while it leaves.
    ASSERT_EQ(base->view()->subviews().size(), 1u);
    auto image = base->view()->subviews().back();
    EXPECT_EQ(image->className(), "UIImageView");
    w.settle();
    EXPECT_EQ(completions, 1);
    // The local pointer keeps the image alive, so this shows that it was detached from base and
    // not merely destroyed with it.
    EXPECT_EQ(image->superview(), nullptr);
    EXPECT_EQ(w.root->presentedViewController(), nullptr);
}

TEST(UIViewControllerVisibility, DismissStackWithNothingAboveDismissesItselfAnimated) {
    PresentationWindow w;
    auto base = plainScreen();
    w.root->present(base, Animated::no);
    bool done = false;
    VisibilityExt::dismissWithPresentedStack(*base, Animated::yes, [&] { done = true; });
    EXPECT_TRUE(base->isBeingDismissed());
    // The completion belongs to the end of the animation, so it must not have run yet although the
    // dismissal has begun.
    EXPECT_FALSE(done);
    w.settle();
    EXPECT_TRUE(done);
}

TEST(UIViewControllerVisibility, DismissesBehindASnapshotThatStaysAfterwards) {
    PresentationWindow w;
    auto presented = plainScreen();
    bool done = false;
    VisibilityExt::dismissPresentedBehindSnapshot(*w.root, presented, [&] { done = true; });
    EXPECT_TRUE(done);  // not presented: at once

    w.root->present(presented, Animated::no);
    done = false;
    // Counted before the dismissal so the later check measures only what the call adds, whatever
    // the root view already holds.
    const auto before = w.root->view()->subviews().size();
    VisibilityExt::dismissPresentedBehindSnapshot(*w.root, presented, [&] { done = true; });
    w.settle();
    EXPECT_TRUE(done);
    EXPECT_EQ(w.root->presentedViewController(), nullptr);
    // The still image of the presented screen is left on the presenter's view.
    ASSERT_EQ(w.root->view()->subviews().size(), before + 1);
    EXPECT_NE(std::dynamic_pointer_cast<UIKit::UIImageView>(w.root->view()->subviews().back()), nullptr);
}

}  // namespace

/*
 * Runs the router against a real test window and against no window at all, and checks what changes
 * and who is told. With a window, an animated root change reports to observers once the window has
 * settled, while an unanimated one has reported by the time setRoot returns. Without a window
 * nothing changes, but the completion still runs.
 */
#include "VurizUI/Routing/WindowRouter.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "support/PresentationFixture.hpp"

namespace {

using UIKit::Animated;
using UIKit::UIViewController;
using VurizUI::WindowRouter;

TEST(WindowRouter, SwitchesTheRootAndTellsTheObserversOnlyOfTheLatestRoot) {
    VurizUITest::PresentationWindow w;
    WindowRouter router;
    router.setWindow(w.window);
    std::vector<std::shared_ptr<UIViewController>> heard;
    router.addRootChangeObserver([&](const auto& root) { heard.push_back(root); });
    auto first = std::make_shared<UIViewController>(), second = std::make_shared<UIViewController>();
    int completions = 0;
    router.setRoot(first, Animated::yes, [&] { ++completions; });
    // The second root arrives before the first has settled. The first is therefore never
    // announced, yet its completion still runs, which makes the count 2.
    router.setRoot(second, Animated::yes, [&] { ++completions; });
    EXPECT_TRUE(heard.empty());
    w.settle();
    EXPECT_EQ(heard, std::vector<std::shared_ptr<UIViewController>>{second});
    EXPECT_EQ(completions, 2);
    EXPECT_EQ(w.window->rootViewController(), second);
    EXPECT_EQ(router.topViewController(), second);
}

TEST(WindowRouter, DismissesWhatTheOldRootPresentsFirst) {
    VurizUITest::PresentationWindow w;
    WindowRouter router;
    router.setWindow(w.window);
    auto modal = std::make_shared<UIViewController>();
    w.root->present(modal, Animated::no);
    auto next = std::make_shared<UIViewController>();
    std::vector<std::shared_ptr<UIViewController>> heard;
    router.addRootChangeObserver([&](const auto& root) { heard.push_back(root); });
    router.setRoot(next, Animated::no);
    // Nothing is settled here, so the modal must be gone and the observer told before setRoot
    // returns.
    EXPECT_EQ(w.root->presentedViewController(), nullptr);
    EXPECT_EQ(heard.size(), 1u);
}

TEST(WindowRouter, WithoutAWindowOnlyCompletes) {
    Dispatch::MainQueueTestScope queue;
    WindowRouter router;
    int heard = 0, completions = 0, styleChanges = 0;
    router.addRootChangeObserver([&](const auto&) { ++heard; });
    router.setOnUserInterfaceStyleChange([&] { ++styleChanges; });
    // The completion is counted without running the queue, so a caller that waits for it is not
    // left hanging when there is no window.
    router.setRoot(std::make_shared<UIViewController>(), Animated::yes, [&] { ++completions; });
    router.setUserInterfaceStyle(UIKit::UIUserInterfaceStyle::dark);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(heard, 0);
    EXPECT_EQ(styleChanges, 0);
    EXPECT_EQ(router.topViewController(), nullptr);
}

TEST(WindowRouter, AppliesTheAppearanceAndForgetsOnlyItsOwnWindow) {
    VurizUITest::PresentationWindow w;
    WindowRouter router;
    router.setWindow(w.window);
    int styleChanges = 0;
    router.setOnUserInterfaceStyleChange([&] { ++styleChanges; });
    router.setUserInterfaceStyle(UIKit::UIUserInterfaceStyle::dark);
    EXPECT_EQ(w.window->overrideUserInterfaceStyle(), UIKit::UIUserInterfaceStyle::dark);
    EXPECT_EQ(styleChanges, 1);
    // Detaching a window the router does not hold must leave the current one in place.
    router.detachWindow(std::make_shared<UIKit::UIWindow>());
    EXPECT_EQ(router.window(), w.window);
    router.detachWindow(w.window);
    EXPECT_EQ(router.window(), nullptr);
}

}  // namespace

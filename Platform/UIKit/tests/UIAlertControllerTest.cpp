/*
 * Drives one alert from set-up to dismissal: actions are added, the alert is presented over a
 * shown screen, taps are simulated, and the harness is settled so that presentation and dismissal
 * finish before the results are read.
 */
#include "UIKit/UIAlertController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ControllerHarness.h"

using namespace UIKit;
using UIKitTest::Harness;

namespace {

TEST(UIAlertController, ATapRunsTheHandlerThenDismissesTheAlertOverAScreenThatStays) {
    Harness h;
    auto screen = std::make_shared<UIViewController>();
    h.show(screen);
    auto alert = std::make_shared<UIAlertController>("Delete?", "It cannot be undone.", UIAlertControllerStyle::alert);
    std::vector<std::string> calls;
    // The lambda holds alert by reference, so the action does not keep the alert that lists it
    // alive through a shared_ptr cycle.
    auto remove = std::make_shared<UIAlertAction>("Delete", UIAlertActionStyle::destructive, [&](UIAlertAction& a) {
        calls.push_back(*a.title() + (alert->presentingViewController() ? " while presented" : " after"));
    });
    auto cancel = std::make_shared<UIAlertAction>("Cancel", UIAlertActionStyle::cancel, nullptr);
    alert->addAction(remove);
    alert->addAction(cancel);
    testing::internal::CaptureStderr();
    // A second cancel-style action is refused with a message on stderr, so capturing starts before
    // the call and the count stays at two.
    alert->addAction(std::make_shared<UIAlertAction>("Also cancel", UIAlertActionStyle::cancel, nullptr));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("only have one action"), std::string::npos);
    EXPECT_EQ(alert->actions().size(), 2u);
    EXPECT_EQ(alert->preferredAction(), nullptr);
    EXPECT_EQ(*alert->title(), "Delete?");

    screen->present(alert, Animated::yes);
    h.settle();
    EXPECT_TRUE(screen->isVisible());  // an alert leaves the screen behind it on screen

    remove->setEnabled(false);
    EXPECT_FALSE(alert->simulateTap(remove));
    EXPECT_FALSE(
        alert->simulateTap(std::make_shared<UIAlertAction>("Stranger", UIAlertActionStyle::defaultStyle, nullptr)));
    remove->setEnabled(true);
    EXPECT_TRUE(alert->simulateTap(remove));
    EXPECT_EQ(calls, std::vector<std::string>{"Delete while presented"});
    // The handler has already run inside simulateTap, but the dismissal is still under way until
    // the next settle.
    EXPECT_TRUE(alert->isBeingDismissed());
    h.settle();
    EXPECT_EQ(screen->presentedViewController(), nullptr);
}

}  // namespace

// The input field's catalogue pages: listed under their names and sections, opening with nothing
// focused, and focus moving from the first field of the Tab-or-Return example to the second.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "DebugScreenPreviews/DebugScreenPreview.h"
#include "DeclarativeUI/DeclarativeUI.h"
#include "Dispatch/MainQueue.h"
#include "UIKit/UITextField.h"
#include "VurizUIPreviews/PreviewPages.h"
#include "support/HostFixture.hpp"

namespace VurizUI {
namespace {

using namespace DeclarativeUI;
using DebugScreenPreviews::DebugScreenPreview;

// Hosts catalogue pages, drives them with taps and simulated keys, and reads focus from
// UITextField::currentFirstResponder(). Pages are looked up by exact preview name in a list built
// on first use and kept for the whole process, so the returned reference stays valid from test to
// test; an unknown name throws. The hosting tests create a MainQueueTestScope before the ViewHost,
// so it outlives the host, and drain its queue after each action before they look at focus.
const DebugScreenPreview& inputFieldPreview(const std::string& title) {
    static const auto previews = VurizUIPreviews::discoverPreviews();
    auto it = std::find_if(previews.begin(), previews.end(), [&](const auto& p) { return p.previewName == title; });
    if (it == previews.end()) throw std::runtime_error("no preview " + title);
    return *it;
}

TEST(InputFieldPreviews, ListedUnderTheirSections) {
    EXPECT_EQ(inputFieldPreview("Design System - Input field").sectionName, "Design System");
    EXPECT_EQ(inputFieldPreview("Input Field").sectionName, "VurizUI");
}

TEST(InputFieldPreviews, ShowcaseShowsItsSectionsAndTheErrorFooterWithItsIcon) {
    Dispatch::MainQueueTestScope scope;
    ViewHost host(inputFieldPreview("Design System - Input field").getView(), Testing::fixedMetrics({390, 4000}));
    scope.queue().runUntilIdle();
    for (const char* title : {"States", "Password", "Dropdown", "Floating label", "Empty / chosen"}) {
        EXPECT_TRUE(host.root().findText(title)) << title;
    }
    EXPECT_TRUE(host.root().findText("At least 8 characters"));
    EXPECT_EQ(UIKit::UITextField::currentFirstResponder(), nullptr);
}

TEST(InputFieldPreviews, TabOrReturnMovesFocusToTheSecondFieldAndReturnThereDismisses) {
    Dispatch::MainQueueTestScope scope;
    ViewHost host(inputFieldPreview("Input Field").getView(), Testing::fixedMetrics({390, 4000}));
    scope.queue().runUntilIdle();
    EXPECT_EQ(UIKit::UITextField::currentFirstResponder(), nullptr);

    // The tap goes to the middle of the view showing the label, and whichever field then holds
    // focus is identified by its accessibility label.
    const CGRect first = Testing::frameOf(host.root().findText("Tab or Return advances"));
    ASSERT_TRUE(host.tap({first.midX(), first.midY()}));
    scope.queue().runUntilIdle();
    auto firstField = UIKit::UITextField::currentFirstResponder();
    // Stops the test here when nothing took focus, since the next lines dereference the pointer.
    ASSERT_NE(firstField, nullptr);
    // The examples carry no identifiers: each entry is known by its label.
    EXPECT_EQ(firstField->accessibilityLabel(), "Tab or Return advances");
    EXPECT_EQ(firstField->accessibilityIdentifier(), "");

    ASSERT_TRUE(firstField->simulateKeyPress(UIKit::UIKeyCommand::inputTab));
    // Focus is read after the queue is drained, so a move posted to the main queue is counted too.
    scope.queue().runUntilIdle();
    auto secondField = UIKit::UITextField::currentFirstResponder();
    ASSERT_NE(secondField, nullptr);
    EXPECT_EQ(secondField->accessibilityLabel(), "Second field");
    EXPECT_EQ(secondField->accessibilityIdentifier(), "");

    // Return on the second field must leave no field focused, not wrap round to the first.
    ASSERT_TRUE(secondField->simulateReturn());
    scope.queue().runUntilIdle();
    EXPECT_EQ(UIKit::UITextField::currentFirstResponder(), nullptr);
}

}  // namespace
}  // namespace VurizUI

/*
 * Checks views that load their content from a nib, the card drawn behind a section, and a
 * container that lets touches through. For the nib tests a fixture registers a builder under the
 * banner's class name; making the banner runs that builder, which sets the label outlet, and then
 * the banner's hook, which records what it saw. The fixture must therefore exist before the banner
 * is made. Cases that should stop the program are death tests.
 */
#include "VurizUI/UIKitViews/ReusableView.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Foundation/Bundle.h"
#include "UIKit/UINib.h"
#include "UIKit/UILabel.h"
#include "VurizDesignTokens/VurizColor.h"
#include "VurizUI/UIKitViews/SectionBackgroundDecorationView.h"
#include "VurizUI/UIKitViews/TouchThroughView.h"
#include "UIKitViews/UIKitViewsTestSupport.hpp"

namespace VurizUI {
namespace {

// A nib-backed view of the test program: the nib sets its label outlet.
class ReusableTestBanner : public ReusableView {
public:
    using ReusableView::ReusableView;
    // The nib is looked up by this name, so it must match the one that ReusableTestNib registers.
    std::string className() const override { return "ReusableTestBanner"; }
    void didLoadContentView() override {
        // Noted at the moment of the call, because a check made after construction could not tell
        // whether the outlet was set before the hook or after it.
        outletSeenAtHook = label != nullptr;
        ++hookCalls;
    }
    std::shared_ptr<UIKit::UILabel> label;
    bool outletSeenAtHook = false;
    int hookCalls = 0;
};

// A view whose nib is missing from its bundle.
class ReusableTestOrphan : public ReusableView {
public:
    using ReusableView::ReusableView;
    std::string className() const override { return "ReusableTestOrphan"; }
};

// Registers the banner's nib in the main bundle (the test program's, which holds the class) for the
// test's duration.
struct ReusableTestNib {
    ReusableTestNib() {
        UIKit::UINib::registerNib("ReusableTestBanner", nullptr, [](const UIKit::NibOwner& owner) {
            auto content = std::make_shared<UIKit::UIView>();
            auto label = std::make_shared<UIKit::UILabel>();
            content->addSubview(label);
            // The cast gives null for an owner of another class, which then simply gets no outlet.
            if (auto banner = owner.as<ReusableTestBanner>()) banner->label = label;
            return std::vector<std::shared_ptr<UIKit::UIView>>{content};
        });
    }
    // Registration is global, so it is undone with the same name and bundle to keep the nib from
    // reaching later tests.
    ~ReusableTestNib() { UIKit::UINib::unregisterNib("ReusableTestBanner", nullptr); }
};

TEST(ReusableView, LoadsTheNibNamedAfterItsClassFromTheClasssBundle) {
    ReusableTestNib nib;
    auto banner = ReusableView::make<ReusableTestBanner>(UIKit::CGRect{0, 0, 200, 50});
    EXPECT_EQ(banner->nibBundle()->bundlePath(), Foundation::Bundle::main()->bundlePath());
    ASSERT_TRUE(banner->contentView());
    EXPECT_EQ(banner->contentView()->superview().get(), banner.get());
    EXPECT_TRUE(banner->outletSeenAtHook);
    EXPECT_EQ(banner->hookCalls, 1);
    EXPECT_EQ(banner->backgroundColor(), UIKit::UIColor::clear());
    // With the mask's own constraints off, the content is free to be pinned to the banner, and so
    // follows it from 200 × 50 to 320 × 64 below.
    EXPECT_FALSE(banner->contentView()->translatesAutoresizingMaskIntoConstraints());
    banner->layoutIfNeeded();
    EXPECT_EQ(banner->contentView()->frame(), UIKit::CGRect(0, 0, 200, 50));
    banner->setFrame({0, 0, 320, 64});
    banner->layoutIfNeeded();
    EXPECT_EQ(banner->contentView()->frame(), UIKit::CGRect(0, 0, 320, 64));
}

TEST(ReusableView, CoderMadeViewsLoadTheirContentToo) {
    ReusableTestNib nib;
    // The second way to construct the view has to load the nib too, and to call the hook just
    // once.
    auto banner = ReusableView::make<ReusableTestBanner>(UIKit::NSCoder{"Screen", ""});
    EXPECT_TRUE(banner->contentView());
    EXPECT_EQ(banner->hookCalls, 1);
}

TEST(ReusableViewDeathTest, AMissingNibStopsTheProgram) {
    // EXPECT_DEATH runs the statement in a child process, so the stop does not end the test run,
    // and matches the message against what the child wrote to stderr.
    EXPECT_DEATH(ReusableView::make<ReusableTestOrphan>(UIKit::CGRect{}), "Could not load NIB in bundle");
}

TEST(SectionBackgroundDecorationView, IsACardWithSixteenPointCorners) {
    auto card = SectionBackgroundDecorationView::make({0, 0, 343, 120});
    EXPECT_EQ(card->layer()->cornerRadius(), 16);
    ASSERT_TRUE(card->backgroundColor());
    EXPECT_EQ(Testing::uiColorHex(*card->backgroundColor(), UIKit::UIUserInterfaceStyle::light), "FFFFFF");
    EXPECT_EQ(Testing::uiColorHex(*card->backgroundColor(), UIKit::UIUserInterfaceStyle::dark), "21252C");
    // Compared as C strings, by their text and not by their addresses.
    EXPECT_STREQ(SectionBackgroundDecorationView::elementKind, "SectionBackgroundDecorationView");
    EXPECT_EQ(card->className(), "SectionBackgroundDecorationView");
}

TEST(SectionBackgroundDecorationViewDeathTest, RefusesTheCoder) {
    EXPECT_DEATH(SectionBackgroundDecorationView::make(UIKit::NSCoder{}), "Not implemented");
}

TEST(TouchThroughView, PassesTouchesThatHitNoSubview) {
    auto container = std::make_shared<TouchThroughView>(UIKit::CGRect{0, 0, 100, 100});
    auto button = std::make_shared<UIKit::UIView>(UIKit::CGRect{10, 10, 20, 20});
    container->addSubview(button);
    // The button covers 10 to 30 on both axes, so (15, 15) hits it. (50, 50) lies in the container
    // but on no subview, where a plain view would return itself.
    EXPECT_EQ(container->hitTest({15, 15}), button);
    EXPECT_EQ(container->hitTest({50, 50}), nullptr);
    EXPECT_EQ(container->hitTest({150, 150}), nullptr);
}

}  // namespace
}  // namespace VurizUI

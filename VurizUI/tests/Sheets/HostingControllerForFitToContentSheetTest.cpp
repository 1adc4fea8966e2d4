/*
 * Tests the controller that hosts declarative content in a sheet as tall as that content. A window
 * harness shows a root controller; the tests either call the measuring methods directly or present
 * the controller from the root and let the harness settle before reading its sheet. The content is
 * a block of fixed height, so the expected sizes follow from the number given to the block. The
 * two dismissal callbacks append to a shared list, which shows both whether they ran and in what
 * order.
 */
#include "VurizUI/Sheets/HostingControllerForFitToContentSheet.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DeclarativeUI/DeclarativeUI.h"
#include "Foundation/ProcessInfo.h"
#include "UIKit/UISheetPresentationController.h"
#include "VurizDesignTokens/VurizColor.h"
#include "support/WindowHarness.hpp"

namespace VurizUI {
namespace {

using namespace DeclarativeUI;
using Controller = HostingControllerForFitToContentSheet;

// A block of the given height that takes the width it is offered.
View fitSheetBlock(CGFloat height) {
    // The inner frame stretches the colour to the offered width and the outer one fixes just the
    // height, so the measured height does not depend on the width.
    return View(Color::red()).frame(FlexibleFrame{.maxWidth = infinity}).frame(std::nullopt, height);
}

class FitToContentSheetControllerTest : public ::testing::Test {
protected:
    Testing::WindowHarness harness;
    std::shared_ptr<UIKit::UIViewController> root = std::make_shared<UIKit::UIViewController>();
    std::vector<std::string> calls;

    FitToContentSheetControllerTest() { harness.show(root); }

    // The callbacks capture the fixture, so a controller made here must not report a dismissal
    // after the fixture is gone.
    std::shared_ptr<Controller> make(CGFloat height, bool animate = false, bool toWidth = false,
                                     bool keyboard = false) {
        return std::make_shared<Controller>(
            fitSheetBlock(height), VurizDesignTokens::VurizColor(UIKit::UIColor::white()), animate, toWidth, keyboard,
            [this] { calls.push_back("willDismiss"); }, [this] { calls.push_back("didDismiss"); });
    }
    // Lays the controller's view out at `width` × 800 with `bottomInset` of safe area.
    void layOut(Controller& controller, CGFloat width, CGFloat bottomInset = 0) {
        // Frame and inset are both set before the forced layout, so that this pass measures with
        // the final values.
        controller.view()->setFrame({{0, 0}, {width, 800}});
        controller.setAdditionalSafeAreaInsets({0, 0, bottomInset, 0});
        controller.view()->layoutIfNeeded();
    }
};

TEST_F(FitToContentSheetControllerTest, MeasuringPublishesOnlyANewWidthOrAHeightThatMovedMoreThanAPoint) {
    auto controller = make(300);
    // A width of zero or less cannot be measured at: the call returns false and the recorded width
    // stays 0.
    EXPECT_FALSE(controller->updatePreferredContentSize(0));
    EXPECT_FALSE(controller->updatePreferredContentSize(-5));
    EXPECT_EQ(controller->measuredWidth(), 0);

    EXPECT_TRUE(controller->updatePreferredContentSize(390));
    EXPECT_EQ(controller->preferredContentSize(), (UIKit::CGSize{390, 300}));
    EXPECT_EQ(controller->measuredWidth(), 390);

    // 300.8 is 0.8 above the published 300, within the one-point tolerance, so at an unchanged
    // width nothing is published.
    controller->setRootView(fitSheetBlock(300.8));
    EXPECT_FALSE(controller->updatePreferredContentSize(390));
    EXPECT_EQ(controller->preferredContentSize().height, 300);

    controller->setRootView(fitSheetBlock(320));
    EXPECT_TRUE(controller->updatePreferredContentSize(390));
    EXPECT_EQ(controller->preferredContentSize().height, 320);

    // A new width alone is published, with the old height when the new one is within a point.
    controller->setRootView(fitSheetBlock(320.5));
    EXPECT_TRUE(controller->updatePreferredContentSize(500));
    EXPECT_EQ(controller->preferredContentSize(), (UIKit::CGSize{500, 320}));
}

TEST_F(FitToContentSheetControllerTest, TheBottomInsetOrATallerKeyboardComesOffTheHeight) {
    struct Case {
        const char* name;
        bool keepsHeightWithKeyboard;
        CGFloat keyboard;
        CGFloat expected;
    };
    // With the option on, the larger of inset and keyboard comes off the measured 434: 434 - 300 =
    // 134, but 434 - 34 = 400 for a keyboard of 20. With the option off, even a keyboard of 300 is
    // ignored and just the inset comes off.
    const Case cases[] = {
        // The measured height holds the content and the 34-pt inset under it.
        {"insetOnlyWithoutTheOption", false, 300, 400},
        {"tallerKeyboard", true, 300, 400 + 34 - 300},
        {"keyboardShorterThanTheInset", true, 20, 400},
        {"noKeyboard", true, 0, 400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto controller = make(400, false, false, c.keepsHeightWithKeyboard);
        // The keyboard height has to be in place before layOut, whose pass produces the size read
        // below.
        controller->view()->setContainerKeyboardHeight(c.keyboard);
        layOut(*controller, 390, 34);
        EXPECT_EQ(controller->preferredContentSize().height, c.expected);
    }
}

TEST_F(FitToContentSheetControllerTest, PresentingSetsUpOneFitContentDetentWithTheKitsCornerRadius) {
    struct Case {
        const char* name;
        Foundation::OperatingSystemVersion version;
        bool sizesToWidth;
        UIKit::UIModalPresentationStyle style;
        bool prefersPageSizing;
        std::optional<CGFloat> cornerRadius;
    };
    using Style = UIKit::UIModalPresentationStyle;
    // The system version decides two things here. Sizing to the width takes a form sheet on 16 but
    // a page sheet with page sizing off on 17, and the radius of 32 is left unset on 26.
    const Case cases[] = {
        {"oldToWidth", {16, 0, 0}, true, Style::formSheet, true, 32},
        {"oldPage", {16, 0, 0}, false, Style::pageSheet, true, 32},
        {"newToWidth", {17, 0, 0}, true, Style::pageSheet, false, 32},
        {"system26", {26, 0, 0}, false, Style::pageSheet, true, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Stays in force until the end of the iteration, so creation, presentation and dismissal
        // see the same version.
        Foundation::ScopedOperatingSystemVersion version(c.version);
        auto controller = make(300, false, c.sizesToWidth);
        controller->present(root, false, true);
        harness.settle();
        ASSERT_EQ(root->presentedViewController(), controller);
        EXPECT_EQ(controller->modalPresentationStyle(), c.style);
        auto sheet = controller->sheetPresentationController();
        ASSERT_TRUE(sheet);
        ASSERT_EQ(sheet->detents().size(), 1u);
        EXPECT_EQ(sheet->detents().front().identifier(), "fitContent");
        EXPECT_EQ(sheet->selectedDetentIdentifier(), std::optional<std::string>("fitContent"));
        EXPECT_TRUE(sheet->prefersGrabberVisible());
        EXPECT_EQ(sheet->prefersPageSizing(), c.prefersPageSizing);
        EXPECT_EQ(sheet->preferredCornerRadius(), c.cornerRadius);
        // The sheet rests at the content's height.
        EXPECT_EQ(controller->view()->frame().size.height, 300);
        // The root serves all the cases, so this presentation must be over before the next
        // controller is presented.
        root->dismiss(UIKit::Animated::no);
        harness.settle();
    }
}

TEST_F(FitToContentSheetControllerTest, TheDetentIsCappedAtTheMaximumAndMeasuresAtTheContainerWidthWithoutAFrame) {
    auto controller = make(5000);
    // The view has no width yet, so the container's 375 is used for measuring. The 5000-point
    // block is then cut to the maximum: min(5000, 700) = 700.
    EXPECT_EQ(controller->resolveDetentHeight(0, 375, 700), 700);
    EXPECT_EQ(controller->measuredWidth(), 375);
    controller->setRootView(fitSheetBlock(200));
    // The same width again only reads the last measurement.
    EXPECT_EQ(controller->resolveDetentHeight(375, 500, 700), 700);
    // 380 differs from the measured 375, so the content is measured again and the 200-point block
    // finally counts. It is below 700 and is returned uncut.
    EXPECT_EQ(controller->resolveDetentHeight(380, 500, 700), 200);
}

TEST_F(FitToContentSheetControllerTest, InvalidationsInOneTurnCollapseIntoOneNowAndOneOnTheNextTurn) {
    auto controller = make(300, true);
    controller->present(root, false, false);
    harness.settle();
    auto sheet = controller->sheetPresentationController();
    // Presenting may already have counted changes, so the checks below compare with this baseline
    // instead of with zero.
    const int before = sheet->animatedChangeCount();
    // The steps of 20 points exceed the one-point tolerance, so each forced layout asks for a new
    // detent height.
    for (CGFloat height : {320.0, 340.0, 360.0}) {
        controller->setRootView(fitSheetBlock(height));
        controller->view()->setNeedsLayout();
        controller->view()->layoutIfNeeded();
    }
    // The change to 320 is applied at once; those to 340 and 360 only leave a request pending.
    EXPECT_EQ(sheet->animatedChangeCount(), before + 1);
    EXPECT_TRUE(controller->needsDetentInvalidation());
    // Running the queue serves the pending request once for both later heights, which is why the
    // count grows by one and the sheet ends at 360.
    harness.queue.queue().runUntilIdle();
    EXPECT_EQ(sheet->animatedChangeCount(), before + 2);
    EXPECT_FALSE(controller->needsDetentInvalidation());
    EXPECT_FALSE(controller->isInvalidatingDetents());
    EXPECT_EQ(controller->view()->frame().size.height, 360);
}

TEST_F(FitToContentSheetControllerTest, OnlyTheUsersSwipeReportsTheDismissal) {
    auto controller = make(300);
    controller->present(root, true, false);
    harness.settle();
    // A dismissal made by code leaves the list empty, even when animated.
    root->dismiss(UIKit::Animated::yes);
    harness.settle();
    EXPECT_TRUE(calls.empty());

    controller->present(root, true, false);
    harness.settle();
    // Stands in for the swipe. It is asserted because the callbacks checked below depend on the
    // dismissal being accepted.
    ASSERT_TRUE(controller->sheetPresentationController()->performUserDismissal());
    harness.settle();
    EXPECT_EQ(calls, (std::vector<std::string>{"willDismiss", "didDismiss"}));
    EXPECT_FALSE(root->presentedViewController());
}

TEST_F(FitToContentSheetControllerTest, AReleasedControllerLeavesItsDetentWithoutAHeight) {
    // Declared outside the block so that it outlives the controller it was taken from.
    std::optional<UIKit::UISheetPresentationController::Detent> detent;
    {
        auto controller = make(300);
        controller->present(root, false, false);
        harness.settle();
        detent = controller->sheetPresentationController()->detents().front();
        EXPECT_TRUE(detent->resolvedValue({.maximumDetentValue = 700}));
        // The presentation has to end as well, since the root would otherwise keep the controller
        // alive past the block.
        root->dismiss(UIKit::Animated::no);
        harness.settle();
    }
    // The detent does not own the controller, so once that is released it yields no value instead
    // of a stale height.
    EXPECT_FALSE(detent->resolvedValue({.maximumDetentValue = 700}));
}

}  // namespace
}  // namespace VurizUI

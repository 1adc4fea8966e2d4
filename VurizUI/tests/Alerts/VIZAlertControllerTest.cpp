/*
 * Exercises the bottom-panel alert as a user meets it: actions are added, the alert is presented
 * in a test window, layout settles, and rows are then tapped or measured. Default and destructive
 * actions become rows in a scrolling card, while a cancel action gets its own row below that card.
 * The scroll view's height constraint takes the rows' full height when that fits and less when the
 * panel's maximum is in the way. Frames are read after settling because sizes come from layout;
 * one test skips presentation and lays the view out by hand.
 */
#include "VurizUI/Alerts/VIZAlertController.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "UIKit/UIGestureRecognizer.h"
#include "UIKit/UITraitCollection.h"
#include "VurizDesignTokens/VurizColor.h"
#include "VurizUI/AssetCatalog.h"
#include "VurizUI/Presentation/BottomPanelPresentation.h"
#include "VurizUI/Presentation/PresentationFitting.h"
#include "VurizUI/UIColorExt.h"
#include "support/PresentationFixture.hpp"

namespace VurizUI {
namespace {

using AlertRowStyle = VIZAlertAction::Style;
using VurizUITest::PresentationWindow;

// The order is top, left, bottom, right, so 59 points are kept clear at the top and 34 at the
// bottom.
constexpr UIKit::UIEdgeInsets kAlertPhoneSafeArea{59, 0, 34, 0};

// The rows stack also holds separators, so views are filtered by a cast: three rows with two
// separators give five arranged views and three results, still in order.
std::vector<std::shared_ptr<VIZAlertControllerActionButton>> alertRowsOf(const UIKit::UIStackView& stack) {
    std::vector<std::shared_ptr<VIZAlertControllerActionButton>> rows;
    for (const auto& view : stack.arrangedSubviews()) {
        if (auto row = std::dynamic_pointer_cast<VIZAlertControllerActionButton>(view)) rows.push_back(row);
    }
    return rows;
}

// Builds numbered actions, so a count of 2 gives Action 0 and Action 1 with identifiers
// alert.row.0 and alert.row.1. The handler keeps the raw log pointer, so the list must outlive the
// last tap; without a log a tap records nothing.
std::vector<VIZAlertAction> alertActions(int count, AlertRowStyle style, std::vector<std::string>* log = nullptr) {
    std::vector<VIZAlertAction> actions;
    for (int i = 0; i < count; ++i) {
        actions.emplace_back(std::nullopt, "Action " + std::to_string(i), style, "alert.row." + std::to_string(i),
                             [log](const VIZAlertAction& a) {
                                 if (log) log->push_back(a.title);
                             });
    }
    return actions;
}

// Expected counts for one layout. A card with a header has three views and one without has a
// single view; three rows need two separators and one row needs none.
struct AlertLayoutCase {
    const char* name;
    int rows;
    int cancels;
    bool header;
    std::size_t cardViews;   // header and its separator, then the scroll view
    std::size_t separators;  // between the rows
};

TEST(VIZAlertController, BuildsTheCardRowsSeparatorsAndOnlyTheFirstCancelRow) {
    const AlertLayoutCase cases[] = {
        {"nothing", 0, 0, false, 1, 0},
        {"only_cancels", 0, 2, false, 1, 0},
        {"only_cancels_with_header", 0, 1, true, 3, 0},
        {"three_rows_and_a_header", 3, 0, true, 3, 2},
        {"one_row_and_two_cancels", 1, 2, false, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PresentationWindow w(kAlertPhoneSafeArea);
        auto alert = std::make_shared<VIZAlertController>();
        for (auto& a : alertActions(c.rows, AlertRowStyle::defaultStyle)) alert->addAction(a);
        // With two cancels the titles are Cancel 0 and Cancel 1, which lets the check below tell
        // that the first one won and the second was not shown.
        for (int i = 0; i < c.cancels; ++i)
            alert->addAction(VIZAlertAction(std::nullopt, "Cancel " + std::to_string(i), AlertRowStyle::cancel));
        if (c.header) alert->setHeaderView(std::make_shared<UIKit::UIView>());
        alert->setScreenAccessibilityIdentifier("alert.screen");
        w.root->present(alert, UIKit::Animated::no);
        w.settle();

        EXPECT_EQ(alert->view()->accessibilityIdentifier(), "alert.screen");
        EXPECT_TRUE(alert->isModalInPresentation());
        const auto main = alert->mainStackView();
        ASSERT_FALSE(main->arrangedSubviews().empty());
        const auto card = std::dynamic_pointer_cast<UIKit::UIStackView>(main->arrangedSubviews().front());
        ASSERT_TRUE(card);
        EXPECT_EQ(card->layer()->cornerRadius(), 16);
        EXPECT_EQ(card->arrangedSubviews().size(), c.cardViews);
        EXPECT_EQ(card->arrangedSubviews().back(), alert->actionsScrollView());
        const auto& rowsStack = alert->actionsStackView();
        EXPECT_EQ(alertRowsOf(*rowsStack).size(), static_cast<std::size_t>(c.rows));
        EXPECT_EQ(rowsStack->arrangedSubviews().size() - static_cast<std::size_t>(c.rows), c.separators);
        if (c.cancels > 0) {
            ASSERT_TRUE(alert->cancelButton());
            EXPECT_EQ(alert->cancelButton()->label()->text(), "Cancel 0");
            EXPECT_EQ(main->arrangedSubviews().size(), 2u);
            const auto& row = *alert->cancelButton();
            // Half the shorter side makes fully rounded ends, so the radius depends on laid-out
            // bounds and is read after settling.
            EXPECT_EQ(row.layer()->cornerRadius(), std::min(row.bounds().width(), row.bounds().height()) / 2);
        } else {
            EXPECT_FALSE(alert->cancelButton());
            EXPECT_EQ(main->arrangedSubviews().size(), 1u);
        }
        // Without rows the list collapses to zero height instead of leaving an empty strip in the
        // card.
        if (c.rows == 0) EXPECT_EQ(alert->scrollViewHeightConstraint()->constant(), 0);
    }
}

TEST(VIZAlertController, RowsTakeTheHeightTheyNeedUnderTheMaximum) {
    PresentationWindow w(kAlertPhoneSafeArea);
    auto alert = std::make_shared<VIZAlertController>();
    for (auto& a : alertActions(3, AlertRowStyle::defaultStyle)) alert->addAction(a);
    alert->addAction(VIZAlertAction(std::nullopt, "Cancel", AlertRowStyle::cancel));
    w.root->present(alert, UIKit::Animated::no);
    w.settle();
    const auto& rows = alert->actionsStackView();
    const CGFloat needed = rows->frame().height();
    // Two insets of 24 make 48 per row, so three rows exceed 144 once the text height is added.
    EXPECT_GT(needed, 3 * 48);  // each row is at least its 24-point insets above and below a line
    EXPECT_EQ(alert->scrollViewHeightConstraint()->constant(), needed);
    // The constant alone would not prove that layout used it, so the resulting frame is compared
    // as well.
    EXPECT_EQ(alert->actionsScrollView()->frame().height(), needed);
}

TEST(VIZAlertController, ALongListScrollsInsideTheMaximumHeight) {
    PresentationWindow w(kAlertPhoneSafeArea);
    auto alert = std::make_shared<VIZAlertController>();
    // Fourteen rows of more than 48 points come to over 672, enough to outgrow the panel's maximum
    // in this window.
    for (auto& a : alertActions(14, AlertRowStyle::destructive)) alert->addAction(a);
    alert->addAction(VIZAlertAction(std::nullopt, "Cancel", AlertRowStyle::cancel));
    w.root->present(alert, UIKit::Animated::no);
    w.settle();
    const auto panel = std::dynamic_pointer_cast<BottomPanelPresentationController>(alert->presentationController());
    ASSERT_TRUE(panel);
    // The limit comes from the presentation controller, so the alert has to be presented before it
    // can be read.
    const CGFloat maximum = *panel->maximumPresentedHeight();
    EXPECT_EQ(alert->view()->frame().height(), maximum);
    const CGFloat shown = alert->scrollViewHeightConstraint()->constant();
    EXPECT_EQ(alert->actionsScrollView()->frame().height(), shown);
    // Measured from the rows themselves at the scroll view's width, since the constraint holds the
    // shortened height here.
    const CGFloat needed =
        detail::presentationFittingHeight(*alert->actionsStackView(), alert->actionsScrollView()->frame().width());
    EXPECT_GT(needed, maximum);
    EXPECT_LT(shown, needed);
    // Guards against an over-shortened list: the cancel row takes part of the maximum, yet the
    // rows keep more than half.
    EXPECT_GT(shown, maximum / 2);
    EXPECT_EQ(alert->dismissalScrollView(), alert->actionsScrollView());
}

TEST(VIZAlertController, WithoutAHeightLimitTheRowsStillAppear) {
    PresentationWindow w(kAlertPhoneSafeArea);
    auto alert = std::make_shared<VIZAlertController>();
    for (auto& a : alertActions(2, AlertRowStyle::defaultStyle)) alert->addAction(a);
    // Nothing is presented here, so no panel supplies a maximum; the frame is set by hand and the
    // list must still get its full height rather than staying at zero.
    alert->view()->setFrame({0, 0, 345, 600});
    alert->view()->layoutIfNeeded();
    alert->view()->layoutIfNeeded();
    const CGFloat needed = detail::presentationFittingHeight(*alert->actionsStackView(), 345);
    EXPECT_GT(needed, 2 * 48);
    EXPECT_EQ(alert->scrollViewHeightConstraint()->constant(), needed);
}

TEST(VIZAlertController, ATapRunsTheHandlerThenDismisses) {
    struct TapCase {
        const char* name;
        bool cancelRow;
        bool handler;
    };
    for (const auto& c :
         {TapCase{"row", false, true}, TapCase{"cancel_row", true, true}, TapCase{"no_handler", false, false}}) {
        SCOPED_TRACE(c.name);
        PresentationWindow w(kAlertPhoneSafeArea);
        auto alert = std::make_shared<VIZAlertController>();
        std::vector<std::string> log;
        bool presentedDuringHandler = false;
        // Captures the loop's locals by reference, which holds because the tap and the settling
        // happen before the iteration ends.
        const VIZAlertAction::Handler handler = [&](const VIZAlertAction& a) {
            log.push_back(a.title);
            // Sampled inside the handler: true means the alert was still presented when the
            // handler ran, so dismissal comes afterwards.
            presentedDuringHandler = w.root->presentedViewController() == alert;
        };
        alert->addAction(VIZAlertAction(std::nullopt, "Keep", AlertRowStyle::defaultStyle, std::nullopt,
                                        c.handler ? handler : nullptr));
        alert->addAction(VIZAlertAction(std::nullopt, "Close", AlertRowStyle::cancel, "alert.cancel", handler));
        w.root->present(alert, UIKit::Animated::no);
        w.settle();
        auto row = c.cancelRow ? alert->cancelButton() : alertRowsOf(*alert->actionsStackView()).front();
        row->simulateTap();
        w.settle();
        // The row without a handler leaves the log empty, yet the alert must close all the same.
        EXPECT_EQ(log,
                  c.handler ? std::vector<std::string>{c.cancelRow ? "Close" : "Keep"} : std::vector<std::string>{});
        EXPECT_EQ(presentedDuringHandler, c.handler);
        EXPECT_EQ(w.root->presentedViewController(), nullptr);
    }
}

TEST(VIZAlertController, ATouchHighlightsUntilItLeavesTheRow) {
    PresentationWindow w(kAlertPhoneSafeArea);
    auto alert = std::make_shared<VIZAlertController>();
    std::vector<std::string> log;
    for (auto& a : alertActions(1, AlertRowStyle::defaultStyle, &log)) alert->addAction(a);
    w.root->present(alert, UIKit::Animated::no);
    w.settle();
    auto row = alertRowsOf(*alert->actionsStackView()).front();
    EXPECT_EQ(row->accessibilityIdentifier(), "alert.row.0");
    // The row colour is dynamic, so it is resolved for dark mode before being turned into text;
    // the expected values below use the same traits.
    const auto shade = [&row] {
        return UIColorExt::hexDescription(row->backgroundColor()->resolvedColor(
            UIKit::UITraitCollection::withUserInterfaceStyle(UIKit::UIUserInterfaceStyle::dark)));
    };
    const auto darkTraits = UIKit::UITraitCollection::withUserInterfaceStyle(UIKit::UIUserInterfaceStyle::dark);
    const std::string normal = UIColorExt::hexDescription(
        VurizDesignTokens::VurizColor::lightFFFFFFDark21252C().uiColor().resolvedColor(darkTraits));
    const std::string selected = UIColorExt::hexDescription(
        UIColorExt::kitColorNamed("alert-controller-item-selection").resolvedColor(darkTraits));
    // If the two colours matched, the highlight checks below would pass without proving anything.
    ASSERT_NE(normal, selected);
    EXPECT_EQ(shade(), normal);
    row->simulateTouchDown();
    EXPECT_EQ(shade(), selected);
    row->simulateTouchDragExit();
    EXPECT_EQ(shade(), normal);
    row->simulateTouchDragEnter();
    EXPECT_EQ(shade(), normal) << "coming back does not highlight again";
    // The finger is outside the row when it lifts, so neither the handler nor the dismissal may
    // follow.
    row->simulateTouchDragExit();
    row->simulateTouchUp();
    w.settle();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(w.root->presentedViewController(), alert);
}

TEST(VIZAlertController, KeepsItsOwnPresentationAndRefusesTheBackdropTap) {
    PresentationWindow w(kAlertPhoneSafeArea);
    auto alert = std::make_shared<VIZAlertController>();
    for (auto& a : alertActions(1, AlertRowStyle::defaultStyle)) alert->addAction(a);
    const auto own = alert->transitionHandlingDelegate();
    // Both setters are given foreign values, and the getters must still return the custom style
    // and the original delegate.
    alert->setModalPresentationStyle(UIKit::UIModalPresentationStyle::fullScreen);
    alert->setTransitioningDelegate(std::make_shared<BottomPanelTransitioningDelegate>(
        BottomPanelPresentationController::Configuration::standard(), nullptr));
    EXPECT_EQ(alert->modalPresentationStyle(), UIKit::UIModalPresentationStyle::custom);
    EXPECT_EQ(alert->transitioningDelegate(), own);
    const auto bottomPanel = std::dynamic_pointer_cast<BottomPanelTransitioningDelegate>(own);
    ASSERT_TRUE(bottomPanel);
    EXPECT_EQ(bottomPanel->presentationControllerConfiguration().floatingPanelViewConfiguration,
              BottomPanelPresentationController::FloatingPanelViewConfiguration::standard());
    EXPECT_EQ(bottomPanel->interactionController(), nullptr);

    w.root->present(alert, UIKit::Animated::no);
    w.settle();
    UIKit::simulateTap(w.window, {200, 100});  // on the dimmed backdrop
    w.settle();
    EXPECT_EQ(w.root->presentedViewController(), alert);
    alert->dismiss(UIKit::Animated::no);  // the host may always close it
    w.settle();
    EXPECT_EQ(w.root->presentedViewController(), nullptr);
}

}  // namespace
}  // namespace VurizUI

// The sheets-and-states identifier page: every listed identifier is read from what the page renders
// (its declarative tree as the user drives it, its alert, and the UIKit bridges in a window), nothing
// more; the tooltip host presents once, at its first positive width; the alert host holds its
// controller weakly; the declarative alert and the collapsed search bar follow the page's state.
#include "VurizUIPreviews/Debug/SheetAccessibilityIdentifiersPreview.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DebugScreenPreviews/AccessibilityIdentifierPreviews.h"
#include "DebugScreenPreviews/DebugScreenPreview.h"
#include "DeclarativeUI/Accessibility.h"
#include "DeclarativeUI/DeclarativeUI.h"
#include "DeclarativeUI/PresentationHost.h"
#include "DeclarativeUI/TextInput.h"
#include "Foundation/ProcessInfo.h"
#include "UIKit/UIAlertController.h"
#include "UIKit/UIButton.h"
#include "UIKit/UIControl.h"
#include "UIKit/UIImageView.h"
#include "UIKit/UILabel.h"
#include "VurizUI/Automation/AutomationStateMarkers.h"
#include "VurizUI/Tooltip/DismissableHostedTooltipView.h"
#include "VurizUIPreviews/PreviewPages.h"
#include "support/HostFixture.hpp"
#include "support/WindowHarness.hpp"

namespace VurizUI {
namespace {

using namespace DeclarativeUI;

// Switches automation markers on for the test (the page's empty state and sheets tag them).
struct SheetPageMarkersOn {
    // Member initializers run before the constructor's body, so this holds the setting from before
    // the switch, and the destructor puts that value back instead of simply turning markers off.
    bool saved = AutomationStateMarkers::isEnabled();
    SheetPageMarkersOn() { AutomationStateMarkers::setEnabled(true); }
    ~SheetPageMarkersOn() { AutomationStateMarkers::setEnabled(saved); }
    // A copy would have a destructor of its own and restore the setting a second time, possibly
    // while the first object still needs it on.
    SheetPageMarkersOn(const SheetPageMarkersOn&) = delete;
    SheetPageMarkersOn& operator=(const SheetPageMarkersOn&) = delete;
};

// A root controller showing the three UIKit bridges' views as the page makes them.
class SheetPageBridgesScreen : public UIKit::UIViewController {
public:
    std::shared_ptr<GeneralEmptyStateView> emptyState;
    std::shared_ptr<TooltipHostView> tooltipHost;
    std::shared_ptr<AlertHostViewController> alertHost;

    // Calls each bridge's make function directly, with a null context, and places the results by
    // hand. The frames do not overlap: the tooltip takes 0 to 120, the alert button 140 to 184 and
    // the empty state 200 to 480. The heights 120, 44 and 280 are the ones the page itself gives
    // them.
    void viewDidLoad() override {
        UIKit::UIViewController::viewDidLoad();
        emptyState = UIKitEmptyStatePreview{}.makeUIView(UIKitEmptyStatePreview::Context{nullptr, {}});
        emptyState->setFrame({0, 200, 390, 280});
        view()->addSubview(emptyState);
        const UIKitTooltipPreview::Context context{nullptr, {}};
        tooltipHost = UIKitTooltipPreview{}.makeUIView(context);
        tooltipHost->setFrame({0, 0, 390, 120});
        view()->addSubview(tooltipHost);
        alertHost = UIKitAlertPreview{}.makeUIViewController(UIKitAlertPreview::Context{nullptr, {}});
        // The usual containment order: add the child, add its view, then tell the child that it
        // has moved. The alert host has to be part of the controller hierarchy to present from it.
        addChild(alertHost);
        alertHost->view()->setFrame({0, 140, 390, 44});
        view()->addSubview(alertHost->view());
        alertHost->didMoveToParentViewController(shared_from_this());
    }
};

// A free function, because readEverySheetPageIdentifier stands outside the fixture and needs it
// too; the fixture's method of the same purpose forwards here. Gives nullopt when no element has
// the identifier.
std::optional<AccessibilityElement> sheetPageElement(const ViewHost& host, std::string_view identifier) {
    for (auto& e : accessibilityElements(host))
        if (e.identifier == identifier) return e;
    return std::nullopt;
}

// Runs the harness first so that pending work changes the state, then updates the host so that its
// tree and layers show it.
void settleSheetPage(Testing::WindowHarness& harness, PresentationHost& screen) {
    harness.settle();
    screen.update();
}

// The cast gives null if the control is not a UIButton, so the tests assert the result before they
// use it.
std::shared_ptr<UIKit::UIButton> sheetPageShowButton(const AlertHostViewController& controller) {
    return std::dynamic_pointer_cast<UIKit::UIButton>(controller.showButton());
}

class SheetIdentifierPageTest : public ::testing::Test {
protected:
    Testing::WindowHarness harness;
    // Built with the fixture, before a test creates a page, so the markers are already on when the
    // page first renders.
    SheetPageMarkersOn markers;

    static std::optional<AccessibilityElement> element(const ViewHost& host, std::string_view identifier) {
        return sheetPageElement(host, identifier);
    }
    void settle(PresentationHost& screen) { settleSheetPage(harness, screen); }
    static std::shared_ptr<UIKit::UIButton> showButton(const AlertHostViewController& controller) {
        return sheetPageShowButton(controller);
    }
};

// Everything the user can bring onto the page, in its declarative tree, its alert and its UIKit
// bridges (shown in a window).
void readEverySheetPageIdentifier(Testing::WindowHarness& harness, std::vector<std::string>& read) {
    const auto append = [&read](const std::vector<std::string>& more) {
        read.insert(read.end(), more.begin(), more.end());
    };

    // The declarative page, with the collapsed bar opened and given text so its field, clear and
    // close buttons show, then its alert.
    PresentationHost screen(SheetAccessibilityIdentifiersPreview{}, Testing::fixedMetrics({390, 4000}));
    const auto collapsed = sheetPageElement(screen.presenter(), "debug.search.collapsed.button");
    // A failed ASSERT returns from this function only, with what was read so far; the caller then
    // still compares that shorter list.
    ASSERT_TRUE(collapsed && collapsed->perform("activate"));
    settleSheetPage(harness, screen);
    TextInputDriver input(screen.presenter());
    // Focus has to come before typing, and the text must not be empty, since an empty field shows
    // no clear button and its identifier would be missed.
    ASSERT_TRUE(input.focus("debug.search.collapsed.field"));
    ASSERT_TRUE(input.type("tu"));
    settleSheetPage(harness, screen);
    // Read at this point because the bar is open with text and the alert has not been shown yet.
    append(DebugScreenPreviews::renderedAccessibilityIdentifiers(screen.presenter().root()));
    // The page places each UIKit bridge once, at its height; their views are read in the window below.
    const auto bridgeHeight = [](std::vector<ViewRef> found) {
        // Exactly one view of the type must exist. With none the helper gives 0.0, so the height
        // check fails as well, and front is not called on an empty vector.
        EXPECT_EQ(found.size(), 1u);
        return found.empty() ? 0.0 : Testing::frameOf(found.front()).height();
    };
    EXPECT_EQ(bridgeHeight(screen.presenter().root().findAll<UIKitEmptyStatePreview>()), 280);
    EXPECT_EQ(bridgeHeight(screen.presenter().root().findAll<UIKitTooltipPreview>()), 120);
    EXPECT_EQ(bridgeHeight(screen.presenter().root().findAll<UIKitAlertPreview>()), 44);
    const auto show = sheetPageElement(screen.presenter(), "debug.alert.show");
    ASSERT_TRUE(show && show->perform("activate"));
    settleSheetPage(harness, screen);
    // The alert is a presentation layer apart from the page's own tree, so its identifiers are
    // taken from the layer's buttons.
    const auto layers = screen.layers();
    ASSERT_EQ(layers.size(), 1u);
    for (const auto& button : layers[0].buttons)
        if (!button.identifier.empty()) read.push_back(button.identifier);

    // The UIKit bridges in a window, the UIKit alert shown.
    auto bridges = std::make_shared<SheetPageBridgesScreen>();
    harness.show(bridges);
    // The tooltip host presents its bubble during layout, once it has a width, so without a layout
    // pass its identifiers could be missing from the read below.
    harness.window->layoutIfNeeded();
    harness.settle();
    sheetPageShowButton(*bridges->alertHost)->sendActions(UIKit::UIControlEvents::primaryActionTriggered());
    harness.settle();
    // Read while the UIKit alert is still up.
    append(DebugScreenPreviews::renderedAccessibilityIdentifiers(*bridges->view()));
    // The harness is shared by both rounds of the calling test, so the alert is taken down before
    // the next one shows its own screen.
    bridges->dismiss(UIKit::Animated::no);
    harness.settle();
}

TEST_F(SheetIdentifierPageTest, EveryListedIdentifierIsReadFromWhatThePageRendersAndNothingElse) {
    // The confirmation sheet offers its close button only before system 26.
    const struct {
        Foundation::OperatingSystemVersion version;
        bool confirmationClose;
    } cases[] = {{{18, 0, 0}, true}, {{26, 0, 0}, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version.majorVersion);
        // Stays in force until the end of the loop body, so it covers the building of the page as
        // well as the reading.
        Foundation::ScopedOperatingSystemVersion version(c.version);
        std::vector<std::string> expected;
        // The list is the same for both versions; for 26 the expected values are one fewer,
        // without the confirmation sheet's close button.
        for (const auto id : DebugScreenPreviews::sheetPreviewIdentifiers)
            if (c.confirmationClose || id != "debug.sheets.confirmation.close") expected.emplace_back(id);
        std::sort(expected.begin(), expected.end());
        std::vector<std::string> read;
        readEverySheetPageIdentifier(harness, read);
        // Identifiers are gathered source by source and not in list order, so both sides are
        // sorted. Sorting keeps duplicates, and one that is read twice still fails.
        std::sort(read.begin(), read.end());
        EXPECT_EQ(read, expected);
    }
}

TEST_F(SheetIdentifierPageTest, TheDeclarativeAlertTagsOnlyItsActionsAndCanBeShownAgain) {
    PresentationHost screen(SheetAccessibilityIdentifiersPreview{}, Testing::fixedMetrics({390, 4000}));
    // Round 0 closes the alert with "Stay" and round 1 with "Leave". The second round can only
    // pass if the first one really reset the page's state, since the same button has to bring the
    // alert up again.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(element(screen.presenter(), "debug.alert.show")->perform("activate"));
        settle(screen);
        const auto layers = screen.layers();
        // An ASSERT, because the checks below index the first layer.
        ASSERT_EQ(layers.size(), 1u);
        EXPECT_EQ(layers[0].kind, PresentationKind::alert);
        EXPECT_EQ(layers[0].title, "Leave lesson?");
        EXPECT_EQ(layers[0].message, std::nullopt);
        ASSERT_EQ(layers[0].buttons.size(), 2u);
        EXPECT_EQ(layers[0].buttons[0].label, "Leave");
        EXPECT_EQ(layers[0].buttons[0].role, ButtonRole::destructive);
        EXPECT_EQ(layers[0].buttons[0].identifier, "debug.alert.leave");
        EXPECT_EQ(layers[0].buttons[1].label, "Stay");
        EXPECT_EQ(layers[0].buttons[1].role, ButtonRole::cancel);
        EXPECT_EQ(layers[0].buttons[1].identifier, "debug.alert.stay");
        // Whichever button closes it, the page's alert goes back to none.
        ASSERT_TRUE(screen.tapButton(round == 0 ? "Stay" : "Leave"));
        settle(screen);
        EXPECT_TRUE(screen.layers().empty());
    }
}

TEST_F(SheetIdentifierPageTest, TheExpandedBarStartsOpenWithTextAndTheCollapsedOneFollowsItsActions) {
    PresentationHost screen(SheetAccessibilityIdentifiersPreview{}, Testing::fixedMetrics({390, 4000}));
    const auto& page = screen.presenter();
    const auto expandedField = page.root().findIdentifier("debug.search.expanded.field");
    ASSERT_TRUE(expandedField);
    EXPECT_TRUE(expandedField->findText("hola"));
    // The expanded bar has text from the start, so its clear button is there without any typing,
    // unlike in the collapsed bar below.
    EXPECT_TRUE(page.root().findIdentifier("debug.search.expanded.clear"));
    EXPECT_TRUE(page.root().findIdentifier("debug.search.collapsed.button"));
    EXPECT_FALSE(page.root().findIdentifier("debug.search.collapsed.field"));

    ASSERT_TRUE(element(page, "debug.search.collapsed.button")->perform("activate"));
    settle(screen);
    ASSERT_TRUE(screen.presenter().root().findIdentifier("debug.search.collapsed.field"));
    // Empty: no clear button yet.
    EXPECT_FALSE(screen.presenter().root().findIdentifier("debug.search.collapsed.clear"));

    // Closing is done through the bar's own button, and the settle after it is needed before the
    // field can be seen to be gone.
    ASSERT_TRUE(element(screen.presenter(), "debug.search.collapsed.close")->perform("activate"));
    settle(screen);
    EXPECT_FALSE(screen.presenter().root().findIdentifier("debug.search.collapsed.field"));
    // The expanded bar is untouched.
    EXPECT_TRUE(screen.presenter().root().findIdentifier("debug.search.expanded.field"));
}

TEST_F(SheetIdentifierPageTest, TheUIKitEmptyStateShowsNoPictureAndACallToActionThatDoesNothing) {
    const auto view = UIKitEmptyStatePreview{}.makeUIView(UIKitEmptyStatePreview::Context{nullptr, {}});
    view->setFrame({0, 0, 390, 280});
    // The view is not in a window here, so layout is asked for by hand.
    view->layoutIfNeeded();
    // The empty state does not own its parts through these members, so lock is needed, and the
    // result is asserted before use.
    const auto image = view->imageView.lock();
    ASSERT_TRUE(image);
    // The image view itself exists; what is missing is a picture in it.
    EXPECT_FALSE(image->image());
    ASSERT_TRUE(view->titleLabel.lock() && view->subtitleLabel.lock());
    EXPECT_EQ(view->titleLabel.lock()->text(), "Nothing saved yet");
    EXPECT_EQ(view->subtitleLabel.lock()->text(), "Saved phrases show up here.");
    const auto button = view->ctaButton.lock();
    ASSERT_TRUE(button);
    EXPECT_FALSE(button->isHidden());
    EXPECT_EQ(button->accessibilityIdentifier(), "debug.uikit-empty.action");
    ASSERT_TRUE(view->buttonAction());
    // Called directly and without a check afterwards: the test only needs the action to run
    // through without failing.
    view->ctaButtonTapped();
    const auto ids = DebugScreenPreviews::renderedAccessibilityIdentifiers(*view);
    EXPECT_NE(std::find(ids.begin(), ids.end(), "debug.uikit-empty"), ids.end());
}

TEST_F(SheetIdentifierPageTest, TheTooltipHostPresentsOnceAtItsFirstPositiveWidth) {
    const auto host = UIKitTooltipPreview{}.makeUIView(UIKitTooltipPreview::Context{nullptr, {}});
    EXPECT_EQ(host->frame(), (UIKit::CGRect{}));
    // Counts the tooltip views among the direct subviews, so a second bubble is noticed even if
    // tooltip() still returns the first.
    const auto tooltips = [&host] {
        return std::count_if(host->subviews().begin(), host->subviews().end(), [](const auto& v) {
            return std::dynamic_pointer_cast<DismissableHostedTooltipView>(v) != nullptr;
        });
    };
    host->layoutIfNeeded();
    // The height is already positive here, which shows that it is the width that holds the tooltip
    // back.
    host->setFrame({0, 0, 0, 120});
    host->layoutIfNeeded();
    EXPECT_EQ(host->tooltip(), nullptr);
    EXPECT_EQ(tooltips(), 0);

    // The first layout with a width above zero, and so the one that must present.
    host->setFrame({0, 0, 300, 120});
    host->layoutIfNeeded();
    const auto first = host->tooltip();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(tooltips(), 1);
    EXPECT_EQ(first->text().localized(), "Tap to hear it again");
    ASSERT_TRUE(first->accessibilityIdentifiers());
    EXPECT_EQ(first->accessibilityIdentifiers()->tooltip, "debug.uikit-tooltip");
    EXPECT_EQ(first->accessibilityIdentifiers()->dismiss, "debug.uikit-tooltip.dismiss");
    EXPECT_FALSE(first->onTap);
    EXPECT_FALSE(first->onDismiss);
    // The bubble sits above the 44-point anchor at the bottom centre.
    EXPECT_EQ(host->anchor()->frame(), (UIKit::CGRect{128, 76, 44, 44}));
    // In a host of 300 by 120 the anchor starts at (300 - 44) / 2 = 128 and 120 - 44 = 76, so the
    // bubble must end at or above y = 76.
    EXPECT_LE(first->frame().maxY(), host->anchor()->frame().minY());
    // arrowCenterX is measured from the bubble's own left edge, so minX is added to compare it
    // with the anchor's middle, 128 + 22 = 150.
    EXPECT_DOUBLE_EQ(first->frame().minX() + first->arrowCenterX(), host->anchor()->frame().midX())
        << first->frame().minX() << " " << first->frame().width() << " " << first->arrowCenterX();

    // First a new width, then a forced layout at the same width: neither may present again, and
    // the tooltip must still be the same object.
    host->setFrame({0, 0, 320, 120});
    host->layoutIfNeeded();
    host->setNeedsLayout();
    host->layoutIfNeeded();
    EXPECT_EQ(host->tooltip(), first);
    EXPECT_EQ(tooltips(), 1);
}

TEST_F(SheetIdentifierPageTest, TheAlertHostPresentsANewAlertPerTapAndNothingOnceReleased) {
    auto bridges = std::make_shared<SheetPageBridgesScreen>();
    harness.show(bridges);
    harness.settle();
    const auto controller = bridges->alertHost;
    const auto button = showButton(*controller);
    ASSERT_TRUE(button);
    EXPECT_EQ(button->accessibilityIdentifier(), "debug.uikit-alert.show");
    // The button fills the controller's view, so the whole 44-point strip can be tapped.
    EXPECT_EQ(button->frame(), controller->view()->bounds());

    std::vector<std::shared_ptr<UIKit::UIAlertController>> shown;
    for (int tap = 0; tap < 2; ++tap) {
        button->sendActions(UIKit::UIControlEvents::primaryActionTriggered());
        harness.settle();
        auto alert = std::dynamic_pointer_cast<UIKit::UIAlertController>(controller->presentedViewController());
        ASSERT_TRUE(alert) << tap;
        EXPECT_EQ(alert->title(), "Delete recording?");
        EXPECT_EQ(alert->message(), std::nullopt);
        EXPECT_EQ(alert->view()->accessibilityIdentifier(), "debug.uikit-alert");
        ASSERT_EQ(alert->actions().size(), 2u);
        EXPECT_EQ(alert->actions()[0]->title(), "Delete");
        EXPECT_EQ(alert->actions()[0]->style(), UIKit::UIAlertActionStyle::destructive);
        EXPECT_EQ(alert->actions()[0]->accessibilityIdentifier(), "debug.uikit-alert.delete");
        EXPECT_EQ(alert->actions()[1]->title(), "Cancel");
        EXPECT_EQ(alert->actions()[1]->style(), UIKit::UIAlertActionStyle::cancel);
        EXPECT_EQ(alert->actions()[1]->accessibilityIdentifier(), "debug.uikit-alert.cancel");
        // Keeping the first alert alive matters for the comparison after the loop: if it were
        // released, the second could be created at the same address and look like the same alert.
        shown.push_back(alert);
        // The first alert has to be gone before the next tap, because a controller presents one
        // other controller at a time.
        controller->dismiss(UIKit::Animated::no);
        harness.settle();
    }
    EXPECT_NE(shown[0], shown[1]);

    // A controller made alone and released: its button outlives it and does nothing.
    auto lone = UIKitAlertPreview{}.makeUIViewController(UIKitAlertPreview::Context{nullptr, {}});
    // Asking for the view loads it, and the button is fetched only after that.
    lone->view()->setFrame({0, 0, 200, 44});
    const auto kept = showButton(*lone);
    ASSERT_TRUE(kept);
    // Takes the button out of the view tree, so that it depends on the pointer held here and not
    // on the controller's view.
    kept->removeFromSuperview();
    // Drops the test's only reference to the controller. The tap that follows then finds no one to
    // present from, and reaching the end of the test is the result.
    lone.reset();
    kept->sendActions(UIKit::UIControlEvents::primaryActionTriggered());
    harness.settle();
}

TEST_F(SheetIdentifierPageTest, EachPageMakesItsOwnConfirmationModelWithTheSampleValues) {
    // Two pages are built side by side without a host, so the values read are the initial ones.
    const SheetAccessibilityIdentifiersPreview first;
    const SheetAccessibilityIdentifiersPreview second;
    ASSERT_NE(first.confirmationViewModel, second.confirmationViewModel);
    // The analytics object has to differ too; otherwise two separate models could still record
    // into the same place.
    EXPECT_NE(first.confirmationViewModel->analytics, second.confirmationViewModel->analytics);
    const auto& model = *first.confirmationViewModel;
    EXPECT_EQ(model.titleText->localized(), "Delete this course?");
    EXPECT_FALSE(model.subtitleText);
    EXPECT_FALSE(model.centerImageName);
    // The close action is set regardless of the system version; whether the button appears is
    // decided when the sheet renders.
    EXPECT_TRUE(model.showCloseButtonWithAction);
    ASSERT_EQ(model.buttons.size(), 1u);
    EXPECT_EQ(model.buttons[0].text.localized(), "Delete");
    EXPECT_EQ(model.buttons[0].style, BottomSheetButtonConfiguration::Style::destructive);
    EXPECT_EQ(model.buttons[0].accessibilityIdentifier, "debug.sheets.confirmation.delete");
    EXPECT_FALSE(model.analyticsScreenName);
    EXPECT_EQ(model.accessibilityIdentifier, "debug.sheets.confirmation");
    EXPECT_EQ(model.closeButtonAccessibilityIdentifier, "debug.sheets.confirmation.close");
    EXPECT_FALSE(model.onAppear);
    EXPECT_FALSE(model.onDidSwipeToDismiss);
    // These starting values are what the search bar test relies on: one bar open with "hola", the
    // other closed and empty.
    EXPECT_EQ(first.searchText, "hola");
    EXPECT_TRUE(first.isSearchActive);
    EXPECT_EQ(first.collapsedSearchText, "");
    EXPECT_FALSE(first.isCollapsedSearchActive);
}

TEST_F(SheetIdentifierPageTest, TheCatalogueListsThePageUnderDesignSystem) {
    const auto previews = VurizUIPreviews::discoverPreviews();
    const auto it = std::find_if(previews.begin(), previews.end(), [](const auto& p) {
        return p.previewName == "Design System - Sheet and state accessibility identifiers";
    });
    // Stops the test before the end iterator would be dereferenced.
    ASSERT_NE(it, previews.end());
    EXPECT_EQ(it->sectionName, "Design System");
    EXPECT_NE(it->className.find("_DebugScreenPreview"), std::string::npos);
}

}  // namespace
}  // namespace VurizUI

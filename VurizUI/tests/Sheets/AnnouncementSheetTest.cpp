/*
 * Builds announcement sheets from one factory whose arguments cover what the tests vary, then
 * checks layout, identifiers, callbacks and analytics. The callbacks append to one list, so
 * comparing it checks both what ran and in which order. Appearance work and button actions are
 * awaited by running the main queue, which show() and tap() do; a test that swaps the root view
 * has to update the host and run the queue itself. The curve under the hero is checked separately
 * as a bare path.
 */
#include "VurizUI/Sheets/AnnouncementSheet.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DeclarativeUI/DeclarativeUI.h"
#include "Dispatch/MainQueue.h"
#include "UIKit/UIApplication.h"
#include "VurizAnalytics/MockAnalytics.hpp"
#include "VurizUI/Automation/AutomationStateMarkers.h"
#include "support/HostFixture.hpp"

namespace VurizUI {
namespace {

using namespace DeclarativeUI;
using Testing::fixedMetrics;
using Testing::frameOf;
using Testing::literalKey;

class AnnouncementSheetTest : public ::testing::Test {
protected:
    Dispatch::MainQueueTestScope scope;
    UIKit::UIApplicationTestScope app;
    std::shared_ptr<VurizAnalytics::MockAnalytics> analytics = std::make_shared<VurizAnalytics::MockAnalytics>();
    std::vector<std::string> calls;

    // The callbacks capture the fixture, so a sheet must not outlive the test that made it. The
    // default depth of 15 gives a curved hero edge, and 0 gives a straight one.
    AnnouncementSheet sheet(bool closeButton, std::optional<AnnouncementAccessibilityIdentifiers> ids,
                            CGFloat depth = 15, bool scrolls = false, std::string body = "Talk about anything.") {
        return AnnouncementSheet{
            .title = literalKey("Custom courses"),
            .bodyText = literalKey(std::move(body)),
            .primaryCTA = literalKey("Get started"),
            .closeAffordance = closeButton
                                   ? AnnouncementSheetCloseAffordance::close([this] { calls.push_back("close"); })
                                   : AnnouncementSheetCloseAffordance::none(),
            .scrollsContent = scrolls,
            .showNewBadge = true,
            .heroCurveDepth = depth,
            .analyticsScreenName = "Courses Announcement",
            .analyticsParameters = std::nullopt,
            .analytics = analytics,
            .onPrimaryTapped = [this] { calls.push_back("primary"); },
            .onAppeared = [this] { calls.push_back("appeared"); },
            .hero = [] { return View(Color::blue()); },
            .accessibilityIdentifiers = std::move(ids),
        };
    }

    // Returns after the queue has run, so "appeared" is already in the list before a test taps
    // anything.
    std::unique_ptr<ViewHost> show(const AnnouncementSheet& s, ProposedViewSize proposal = {390, 800}) {
        auto host = std::make_unique<ViewHost>(s, fixedMetrics(proposal));
        host->update();
        scope.queue().runUntilIdle();
        return host;
    }

    // Taps the centre of the view's frame and lets the action finish. A failed ASSERT here ends
    // this helper but not the test that called it, which goes on to its own checks.
    void tap(ViewHost& host, const std::optional<ViewRef>& ref) {
        const CGRect frame = frameOf(ref);
        ASSERT_TRUE(host.tap({frame.midX(), frame.midY()}));
        scope.queue().runUntilIdle();
    }
};

TEST(HeroCurveShape, TheBottomCornersRiseByTheDepthAndTheCurveTouchesTheBottomInTheMiddle) {
    const CGRect rect{{0, 0}, {300, 216}};
    for (CGFloat depth : {0.0, 15.0}) {
        SCOPED_TRACE(depth);
        const auto path = detail::HeroCurveShape(depth).path(rect);
        const auto& elements = path.elements();
        // The count is the same for both depths: a depth of 0 still draws a curve element, just
        // with its points in a straight line.
        ASSERT_EQ(elements.size(), 5u);
        EXPECT_EQ(elements[0].points[0], (CGPoint{0, 0}));
        EXPECT_EQ(elements[1].points[0], (CGPoint{300, 0}));
        EXPECT_EQ(elements[2].points[0], (CGPoint{300, 216 - depth}));
        EXPECT_EQ(elements[3].type, CoreGraphics::CGPathElementType::addQuadCurveToPoint);
        // The control point lies as far below the edge as the corners lie above it. For depth 15
        // the corners are at 201 and the control point at 231, and the middle of a quadratic curve
        // is a quarter of each end plus half of the control: 50.25 + 115.5 + 50.25 = 216, exactly
        // the bottom edge.
        EXPECT_EQ(elements[3].points[0], (CGPoint{150, 216 + depth}));
        EXPECT_EQ(elements[3].points[1], (CGPoint{0, 216 - depth}));
        EXPECT_EQ(elements[4].type, CoreGraphics::CGPathElementType::closeSubpath);
    }
}

TEST_F(AnnouncementSheetTest, TheColumnStacksHeroTitleBodyAndAFullWidthButtonWithTheSpecifiedGaps) {
    auto host = show(sheet(false, AnnouncementAccessibilityIdentifiers{"a", "a.primary", std::nullopt}));
    const CGRect title = frameOf(host->root().findText("Custom courses"));
    const CGRect body = frameOf(host->root().findText("Talk about anything."));
    // The identifier sits inside the button's side padding.
    const CGRect button = frameOf(host->root().findIdentifier("a.primary"));
    // The hero takes the first 216 points, so the title starts at 240.
    EXPECT_NEAR(title.minY(), 216 + 24, 1e-6);
    EXPECT_NEAR(body.minY(), title.maxY() + 8, 1e-6);
    EXPECT_NEAR(button.minY(), body.maxY() + 24, 1e-6);
    // Side padding of 45 on both sides leaves a button 300 points wide in the 390 offered.
    EXPECT_NEAR(button.minX(), 45, 1e-6);
    EXPECT_NEAR(button.maxX(), 390 - 45, 1e-6);
    EXPECT_GE(button.height(), 52);
    // The sheet is as tall as its column plus 24 points below the button, whatever height was
    // proposed.
    EXPECT_NEAR(host->size().height, button.maxY() + 24, 1e-6);
}

TEST_F(AnnouncementSheetTest, OnlyAStraightHeroEdgeHasTheHairline) {
    for (CGFloat depth : {0.0, 15.0}) {
        SCOPED_TRACE(depth);
        auto host = show(sheet(false, std::nullopt, depth));
        // The hairline has no identifier, so it is recognised as a rectangle one point high.
        const auto hairlines = host->root().findAll(
            [](const ViewRef& r) { return r.typeName() == "Rectangle" && r.frame() && r.frame()->height() == 1; });
        ASSERT_EQ(hairlines.size(), depth == 0 ? 1u : 0u);
        // It covers the hero's last point, from 215 to 216, and so does not push the title down.
        if (!hairlines.empty()) { EXPECT_EQ(*hairlines.front().frame(), (CGRect{{0, 215}, {390, 1}})); }
    }
}

TEST_F(AnnouncementSheetTest, IdentifiersAndTheCloseButtonFollowTheAffordanceAndWhatWasGiven) {
    // The marker switch is shared by the whole process. The destructor puts back the saved value
    // even when the test ends early, so later tests are not affected.
    struct MarkersOn {
        bool saved = AutomationStateMarkers::isEnabled();
        MarkersOn() { AutomationStateMarkers::setEnabled(true); }
        ~MarkersOn() { AutomationStateMarkers::setEnabled(saved); }
    } markersOn;
    struct Case {
        const char* name;
        bool closeButton;
        std::optional<AnnouncementAccessibilityIdentifiers> ids;
        bool closeShown;
        bool closeIdentified;
        bool primaryIdentified;
    };
    const AnnouncementAccessibilityIdentifiers all{"announcement", "announcement.primary", "announcement.close"};
    const AnnouncementAccessibilityIdentifiers noClose{"announcement", "announcement.primary", std::nullopt};
    // The second row gives a close identifier without a close action, and the identifier alone
    // must not bring up a button. The third row is the reverse: the button is shown but carries no
    // identifier.
    const Case cases[] = {
        {"closeWithIdentifiers", true, all, true, true, true},
        {"noneEvenWithACloseIdentifier", false, all, false, false, true},
        {"closeIdentifierAbsent", true, noClose, true, false, true},
        {"noIdentifiers", true, std::nullopt, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto host = show(sheet(c.closeButton, c.ids));
        // The primary button is present in each case, so the count is 1, or 2 with the close
        // button.
        EXPECT_EQ(host->root().findAll("Button").size(), c.closeShown ? 2u : 1u);
        EXPECT_EQ(host->root().findIdentifier("announcement.close").has_value(), c.closeIdentified);
        EXPECT_EQ(host->root().findIdentifier("announcement.primary").has_value(), c.primaryIdentified);
        EXPECT_EQ(host->root().findIdentifier("announcement").has_value(), c.ids.has_value());
    }
}

TEST_F(AnnouncementSheetTest, TheButtonsRunTheirActionsAndTheCloseButtonSitsAtTheTopLeadingCorner) {
    auto host = show(sheet(true, AnnouncementAccessibilityIdentifiers{"a", "a.primary", "a.close"}));
    const CGRect close = frameOf(host->root().findIdentifier("a.close"));
    EXPECT_EQ(close.origin, (CGPoint{0, 0}));
    tap(*host, host->root().findIdentifier("a.close"));
    tap(*host, host->root().findIdentifier("a.primary"));
    EXPECT_EQ(calls, (std::vector<std::string>{"appeared", "close", "primary"}));
}

TEST_F(AnnouncementSheetTest, EachAppearanceCallsBackAndTracksTheScreenAndLeavingIsTracked) {
    auto host = show(sheet(false, std::nullopt));
    // Replacing the root makes the sheet disappear, so putting it back below counts as a second
    // appearance.
    host->setRootView(Text("elsewhere"));
    host->update();
    scope.queue().runUntilIdle();
    host->setRootView(sheet(false, std::nullopt));
    host->update();
    scope.queue().runUntilIdle();
    EXPECT_EQ(calls, (std::vector<std::string>{"appeared", "appeared"}));
    ASSERT_EQ(analytics->trackedLifecycleScreens().size(), 2u);
    EXPECT_EQ(analytics->trackedLifecycleScreens().front().name, "Courses Announcement");
    // Two appearances but one departure, because the second sheet is still on screen when this is
    // checked.
    EXPECT_EQ(analytics->leftLifecycleScreens(), std::vector<std::string>{"Courses Announcement"});
    UIKit::UIApplication::shared().simulateScreenshot();
    scope.queue().runUntilIdle();
    // One screenshot gives one event. A listener left over from the first appearance would make it
    // two.
    ASSERT_EQ(analytics->trackedEvents().size(), 1u);
    EXPECT_EQ(analytics->trackedEvents().front().event.name(), "Screenshot Captured");
}

TEST_F(AnnouncementSheetTest, ScrollingContentScrollsOnlyWhenTheColumnDoesNotFit) {
    // Long enough to make the column taller than the 700 points offered.
    const std::string longBody(4000, 'x');
    for (bool tall : {false, true}) {
        SCOPED_TRACE(tall);
        auto host = show(sheet(false, std::nullopt, 15, true, tall ? longBody : "Short."), {390, 700});
        const auto scroll = host->root().find("ScrollView");
        // Finding a scroll view is not enough, since the candidate that was not chosen may be
        // found as well. Whether it is live tells which one is in use.
        EXPECT_EQ(scroll && scroll->isLive(), tall);
        // Both candidates hold the column; whichever is chosen shows the button.
        EXPECT_EQ(host->root()
                      .findAll([](const ViewRef& r) {
                          // Without the check for live views the button of the unused candidate
                          // could be counted too.
                          return r.text() == std::optional<std::string>("Get started") && r.isLive();
                      })
                      .size(),
                  1u);
    }
}

}  // namespace
}  // namespace VurizUI

/*
 * Checks the confirmation sheet in two settings: hosted directly for its layout, buttons and
 * screen tracking, and presented from a screen for the ways it can be dismissed. model() builds
 * the view model for both, and its callbacks append to one list, so the tests can compare the
 * order of events. Frames can be read as soon as a host exists, but appearance and dismissal
 * callbacks are checked after the main queue has run.
 */
#include "VurizUI/Sheets/ConfirmationBottomSheet.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DeclarativeUI/DeclarativeUI.h"
#include "DeclarativeUI/PresentationHost.h"
#include "Dispatch/MainQueue.h"
#include "Foundation/ProcessInfo.h"
#include "VurizAnalytics/MockAnalytics.hpp"
#include "support/HostFixture.hpp"

namespace VurizUI {
namespace {

using namespace DeclarativeUI;
using Style = BottomSheetButtonConfiguration::Style;
using Testing::fixedMetrics;
using Testing::frameOf;
using Testing::literalKey;

// The frame of a text inside its own padding.
CGRect bareFrame(const std::optional<ViewRef>& ref) {
    // A missing view is recorded as a failure and gives an empty rectangle, so the test carries on
    // instead of dereferencing an empty optional.
    if (!ref || !ref->frame(0)) {
        ADD_FAILURE() << "view not found or not laid out";
        return {};
    }
    return *ref->frame(0);
}

class ConfirmationBottomSheetTest : public ::testing::Test {
protected:
    Dispatch::MainQueueTestScope scope;
    std::shared_ptr<VurizAnalytics::MockAnalytics> analytics = std::make_shared<VurizAnalytics::MockAnalytics>();
    std::vector<std::string> calls;

    // Title, subtitle and picture are left out when they are empty optionals, and close decides
    // whether a close action is given. The callbacks capture the fixture, so the model must not be
    // used after the test ends.
    std::shared_ptr<ConfirmationBottomSheetViewModel> model(
        std::optional<std::string> title, std::optional<std::string> subtitle, std::optional<std::string> image,
        bool close, std::optional<std::string> screenName = "Delete Confirmation") {
        auto key = [](const std::optional<std::string>& text) {
            return text ? std::optional(literalKey(*text)) : std::nullopt;
        };
        // The two buttons titled "Keep" are alike except for their style and have neither
        // identifier nor action, so nothing but their position tells them apart. "Delete" has
        // both.
        return std::make_shared<ConfirmationBottomSheetViewModel>(
            analytics, key(title), key(subtitle), image, nullptr,
            close ? std::function<void()>([this] { calls.push_back("close"); }) : nullptr,
            std::vector<BottomSheetButtonConfiguration>{
                BottomSheetButtonConfiguration(literalKey("Delete"), Style::destructive, std::nullopt, "sheet.delete",
                                               [this] { calls.push_back("delete"); }),
                BottomSheetButtonConfiguration(literalKey("Keep"), Style::secondary),
                BottomSheetButtonConfiguration(literalKey("Keep"), Style::primary)},
            screenName, VurizAnalytics::AnalyticsParameters{{"source", "lesson"}}, "sheet.confirm", "sheet.close",
            [this] { calls.push_back("appear"); }, [this] { calls.push_back("swipe"); });
    }
};

TEST_F(ConfirmationBottomSheetTest, TheSubtitleMovesUpWithAPictureAndSitsUnderATitle) {
    struct Case {
        const char* name;
        bool title;
        bool picture;
    };
    const Case cases[] = {
        {"subtitleOnly", false, false}, {"pictureAndSubtitle", false, true}, {"titleAndSubtitle", true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The proposal fixes the width and leaves the height open, so the sheet takes the height
        // its content needs.
        ViewHost host(ConfirmationBottomSheet{model(
                          c.title ? std::optional<std::string>("Delete?") : std::nullopt, "It cannot be undone.",
                          c.picture ? std::optional<std::string>("no-such-picture") : std::nullopt, false)},
                      fixedMetrics({390, std::nullopt}));
        const CGFloat subtitleTop = bareFrame(host.root().findText("It cannot be undone.")).minY();
        if (c.title) {
            const CGRect title = bareFrame(host.root().findText("Delete?"));
            // Text frames are measured without their padding, so the padding is part of the sum:
            // the title starts at 56.
            EXPECT_NEAR(title.minY(), 24 + 32, 1e-6);
            // The subtitle starts 40 points below the bottom of the title, 24 and then 16.
            EXPECT_NEAR(subtitleTop, title.maxY() + 24 + 16, 1e-6);
        } else if (c.picture) {
            // The sum is 200. The last 16 is where the subtitle alone has 32, so with a picture it
            // sits 16 points higher than it would with the larger value.
            EXPECT_NEAR(subtitleTop, 24 + 24 + 120 + 16 + 16, 1e-6);
        } else {
            EXPECT_NEAR(subtitleTop, 24 + 32, 1e-6);
        }
    }
}

TEST_F(ConfirmationBottomSheetTest, ButtonsAreRowsByPositionWithTheirIdentifiersAndTheColumnEnds12AboveTheBottom) {
    ViewHost host(ConfirmationBottomSheet{model("Delete?", std::nullopt, std::nullopt, false)},
                  fixedMetrics({390, std::nullopt}));
    EXPECT_EQ(host.root().findAll("Button").size(), 3u);
    EXPECT_TRUE(host.root().findIdentifier("sheet.delete"));
    const auto keeps =
        host.root().findAll([](const ViewRef& r) { return r.text() == std::optional<std::string>("Keep"); });
    // Both must be there. If rows were identified by their titles, these two would clash.
    EXPECT_EQ(keeps.size(), 2u);
    CGFloat lowest = 0;
    // Takes the largest bottom edge over the buttons, so the result does not depend on the order
    // in which they are found.
    for (const auto& button : host.root().findAll("Button")) lowest = std::max(lowest, frameOf(button).maxY());
    EXPECT_NEAR(host.size().height - lowest, 12, 1e-6);
}

TEST_F(ConfirmationBottomSheetTest, TheCloseButtonShowsOnlyBeforeSystem26AndWhenOffered) {
    struct Case {
        const char* name;
        Foundation::OperatingSystemVersion version;
        bool offered;
        bool shown;
    };
    // The close button needs both conditions: an older system and an action. The second and third
    // rows each take one of them away.
    const Case cases[] = {
        {"old", {18, 0, 0}, true, true}, {"new", {26, 0, 0}, true, false}, {"notOffered", {18, 0, 0}, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the host so that the version is in force while the host is built and
        // until it has been destroyed.
        Foundation::ScopedOperatingSystemVersion version(c.version);
        ViewHost host(ConfirmationBottomSheet{model("Delete?", std::nullopt, std::nullopt, c.offered)},
                      fixedMetrics({390, std::nullopt}));
        const auto close = host.root().findIdentifier("sheet.close");
        ASSERT_EQ(close.has_value(), c.shown);
        // When no button is expected there is no frame to measure, and the assertion above has
        // already confirmed that it is absent.
        if (!close) continue;
        EXPECT_EQ(frameOf(close).size, (CGSize{36, 36}));
        EXPECT_EQ(frameOf(close).origin, (CGPoint{24, 24}));
    }
}

TEST_F(ConfirmationBottomSheetTest, EachAppearanceTracksTheScreenThenRunsOnAppear) {
    for (bool named : {true, false}) {
        SCOPED_TRACE(named);
        // Both passes share the fixture's analytics and list, so what the first pass recorded is
        // cleared before the second.
        analytics->reset();
        calls.clear();
        ViewHost host(
            ConfirmationBottomSheet{model("Delete?", std::nullopt, std::nullopt, false,
                                          named ? std::optional<std::string>("Delete Confirmation") : std::nullopt)},
            fixedMetrics({390, std::nullopt}));
        // The screen view is work the user waits for.
        const auto task = host.root().find([](const ViewRef& r) { return r.modifier<TaskModifier>() != nullptr; });
        ASSERT_TRUE(task);
        EXPECT_EQ(task->modifier<TaskModifier>()->priority, TaskPriority::userInitiated);
        scope.queue().runUntilIdle();
        // Runs with or without a screen name; the name decides only whether a screen view is
        // tracked.
        EXPECT_EQ(calls, std::vector<std::string>{"appear"});
        if (named) {
            ASSERT_EQ(analytics->trackedScreens().size(), 1u);
            EXPECT_EQ(analytics->trackedScreens()[0].name, "Delete Confirmation");
            EXPECT_EQ(analytics->trackedScreens()[0].parameters,
                      (VurizAnalytics::AnalyticsParameters{{"source", "lesson"}}));
        } else {
            EXPECT_TRUE(analytics->trackedScreens().empty());
        }
    }
}

// A screen that presents the sheet from its own state, the ordinary way.
struct ConfirmationSheetScreen {
    std::shared_ptr<ConfirmationBottomSheetViewModel> viewModel;
    std::shared_ptr<bool> shown;
    View body(Context&) const {
        // The closures capture copies of the two pointers, so they do not depend on this screen
        // value staying alive. The flag is also held by the test.
        auto flag = shown;
        auto model = viewModel;
        return View(Text("Root"))
            .sheet(Binding<bool>([flag] { return *flag; }, [flag](bool v) { *flag = v; }), nullptr,
                   [model] { return View(ConfirmationBottomSheet{model}); });
    }
};

TEST_F(ConfirmationBottomSheetTest, ASwipeReportsOnceAndATappedSheetReportsNothing) {
    for (bool tapFirst : {false, true}) {
        SCOPED_TRACE(tapFirst);
        calls.clear();
        // The close button is shown only before system 26, and the pass that taps needs it.
        Foundation::ScopedOperatingSystemVersion version({18, 0, 0});
        auto shown = std::make_shared<bool>(true);
        PresentationHost host(ConfirmationSheetScreen{model("Delete?", std::nullopt, std::nullopt, true), shown},
                              fixedMetrics({390, 844}));
        scope.queue().runUntilIdle();
        ASSERT_EQ(host.layers().size(), 1u);
        if (tapFirst) {
            const auto close = host.top().root().findIdentifier("sheet.close");
            ASSERT_TRUE(close);
            const CGRect layer = host.layers()[0].frame;
            // The button's frame is relative to the sheet, while the host takes taps in screen
            // coordinates, so the layer's origin is added. A button of 36 points at (24, 24) is
            // tapped 42 points in from the layer's left and top.
            host.tap({layer.minX() + frameOf(close).midX(), layer.minY() + frameOf(close).midY()});
            scope.queue().runUntilIdle();
        }
        // The model's close action just records the call, so after a tap the sheet may still be up
        // or already gone. Either is accepted: a sheet that remains is swiped away.
        ASSERT_TRUE(host.swipeDown() || host.layers().empty());
        // Keeps swiping until no layer is left or a swipe is refused.
        while (!host.layers().empty() && host.swipeDown()) {}
        scope.queue().runUntilIdle();
        EXPECT_TRUE(host.layers().empty());
        // After a tap on close no "swipe" may follow, even if a swipe is what finally removed the
        // sheet. Without a tap it is reported exactly once.
        const std::vector<std::string> expected =
            tapFirst ? std::vector<std::string>{"appear", "close"} : std::vector<std::string>{"appear", "swipe"};
        EXPECT_EQ(calls, expected);
    }
}

}  // namespace
}  // namespace VurizUI

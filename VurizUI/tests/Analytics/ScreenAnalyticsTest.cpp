/*
 * Runs a text view wrapped in screen tracking inside a view host and checks what a mock analytics
 * object receives. The show helper renders the view and drains the main queue, so lifecycle
 * records can be read as soon as it returns. Screenshots and leaving the screen happen later, so
 * those tests drain the queue again while they still hold the host.
 */
#include "VurizUI/Analytics/ScreenAnalytics.h"

#include <gtest/gtest.h>

#include "DeclarativeUI/DeclarativeUI.h"
#include "Dispatch/MainQueue.h"
#include "UIKit/UIApplication.h"
#include "VurizAnalytics/MockAnalytics.hpp"

namespace VurizUI {
namespace {

using namespace DeclarativeUI;
using Foundation::AnyValue;

class ScreenAnalyticsTest : public ::testing::Test {
protected:
    Dispatch::MainQueueTestScope scope;
    UIKit::UIApplicationTestScope app;
    std::shared_ptr<VurizAnalytics::MockAnalytics> screenAnalytics = std::make_shared<VurizAnalytics::MockAnalytics>();

    // The caller must keep the returned host, which owns the tracked view. The mock is read from
    // the member at call time, so replacing it beforehand redirects the records.
    std::unique_ptr<ViewHost> show(std::optional<ScreenViewProperties> extras, bool screenshots) {
        auto host = std::make_unique<ViewHost>(
            ViewExt::trackScreenView(Text("Summary"), "Lesson Summary", std::move(extras), screenshots,
                                     screenAnalytics),
            ViewHost::Options{.proposal = {200, 100}, .textMeasurer = std::make_shared<FixedMetricTextMeasurer>()});
        host->update();
        scope.queue().runUntilIdle();
        return host;
    }
};

TEST_F(ScreenAnalyticsTest, ShownWithTheBasePropertiesWinningOverExtrasAndAbsentExtrasDropped) {
    // Set before showing, as the state is captured when the screen is tracked; inactive also
    // differs from the active value seen in the next test.
    UIKit::UIApplication::shared().setApplicationState(UIKit::UIApplicationState::inactive);
    // Of three extras one survives: screen loses to the base name, missing has no value and is
    // dropped, and lessonId stays.
    auto host = show(
        ScreenViewProperties{{"screen", AnyValue("other")}, {"lessonId", AnyValue("42")}, {"missing", std::nullopt}},
        false);
    ASSERT_EQ(screenAnalytics->trackedLifecycleScreens().size(), 1u);
    const auto& shown = screenAnalytics->trackedLifecycleScreens().front();
    EXPECT_EQ(shown.name, "Lesson Summary");
    EXPECT_EQ(shown.parameters, (VurizAnalytics::AnalyticsParameters{{"screen", AnyValue("Lesson Summary")},
                                                                     {"applicationState", AnyValue("inactive")},
                                                                     {"lessonId", AnyValue("42")}}));
}

TEST_F(ScreenAnalyticsTest, WithoutExtrasExactlyTheTwoBasePropertiesAndLeavingIsRecorded) {
    auto host = show(std::nullopt, false);
    EXPECT_EQ(screenAnalytics->trackedLifecycleScreens().front().parameters,
              (VurizAnalytics::AnalyticsParameters{{"screen", AnyValue("Lesson Summary")},
                                                   {"applicationState", AnyValue("active")}}));
    // Swapping the root view takes the tracked screen away, which is what produces the leave
    // record.
    host->setRootView(Text("Next"));
    host->update();
    scope.queue().runUntilIdle();
    EXPECT_EQ(screenAnalytics->leftLifecycleScreens(), std::vector<std::string>{"Lesson Summary"});
}

TEST_F(ScreenAnalyticsTest, ScreenshotsAreTrackedOnlyWhenAsked) {
    for (bool screenshots : {false, true}) {
        // A fresh mock for each pass keeps the counts separate, so two screenshots give 0 events
        // in the first pass and 2 in the second.
        screenAnalytics = std::make_shared<VurizAnalytics::MockAnalytics>();
        auto host = show(std::nullopt, screenshots);
        UIKit::UIApplication::shared().simulateScreenshot();
        UIKit::UIApplication::shared().simulateScreenshot();
        scope.queue().runUntilIdle();
        EXPECT_EQ(screenAnalytics->trackedEvents().size(), screenshots ? 2u : 0u);
        for (const auto& event : screenAnalytics->trackedEvents()) {
            EXPECT_EQ(event.event.name(), "Screenshot Captured");
            EXPECT_EQ(event.parameters,
                      (VurizAnalytics::AnalyticsParameters{{"screenName", AnyValue("Lesson Summary")}}));
        }
    }
}

}  // namespace
}  // namespace VurizUI

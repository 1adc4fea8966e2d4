/*
 * Follows a configuration report from window facts to the sent event. The first tests need no
 * tracker: changeReason names the difference between two snapshots, and the snapshot provider
 * derives a snapshot from the key window. The rest run an AppConfigurationTracker against its own
 * notification centre and a test scheduler. There a test changes the current snapshot, sends a
 * notification or a scene call, and reads the last tracked event. Nothing is sent before the
 * session opens, and an unchanged snapshot sends nothing afterwards.
 */
#include "VurizAnalytics/AppConfigurationTracker.hpp"

#include <gtest/gtest.h>

#include "Dispatch/MainQueue.h"
#include "UIKit/UIApplication.h"
#include "UIKit/UIScene.h"
#include "UIKit/UIWindow.h"
#include "VurizAnalytics/MockSegmentAnalytics.hpp"

namespace VurizAnalytics {
namespace {

using Snapshot = AppConfigurationSnapshot;
using Reason = AppConfigurationChangeReason;
using Foundation::AnyValue;

// Common starting point: a window that fills its screen, so the altered fields are the whole
// difference.
Snapshot base() {
    return Snapshot{.windowWidthSizeClass = Snapshot::SizeClass::compact,
                    .windowHeightSizeClass = Snapshot::SizeClass::medium,
                    .windowWidthDp = 390,
                    .windowHeightDp = 844,
                    .screenWidthDp = 390,
                    .screenHeightDp = 844,
                    .locale = "en-US",
                    .density = 3};
}

TEST(AppConfigurationChange, TheFirstDifferenceInRuleOrderDecides) {
    struct Case {
        const char* name;
        std::function<void(Snapshot&)> change;
        std::optional<Reason> expected;
    };
    // Where a row changes two fields, the expected reason belongs to the one that ranks higher.
    // The order is windowing mode, density, rotation, window size, theme, font scale, locale, and
    // unknown for the rest. A height of 600 counts as multiWindow although the mode is unchanged,
    // while a turned window with a width of 844 still counts as rotate.
    const std::vector<Case> cases{
        {"equal", [](Snapshot&) {}, std::nullopt},
        {"windowingBeforeDensity",
         [](Snapshot& s) {
             s.windowingMode = Snapshot::WindowingMode::multiWindow;
             s.density = 2;
         },
         Reason::multiWindow},
        {"densityBeforeRotation",
         [](Snapshot& s) {
             s.density = 2;
             s.isLandscape = true;
         },
         Reason::density},
        {"rotation",
         [](Snapshot& s) {
             s.isLandscape = true;
             s.windowWidthDp = 844;
         },
         Reason::rotate},
        {"windowSize",
         [](Snapshot& s) {
             s.windowHeightDp = 600;
             s.uiMode = Snapshot::UIMode::dark;
         },
         Reason::multiWindow},
        {"theme",
         [](Snapshot& s) {
             s.uiMode = Snapshot::UIMode::dark;
             s.fontScale = 1.12;
         },
         Reason::theme},
        {"fontScale",
         [](Snapshot& s) {
             s.fontScale = 1.12;
             s.locale = "ko-KR";
         },
         Reason::fontScale},
        {"locale", [](Snapshot& s) { s.locale = "ko-KR"; }, Reason::locale},
        {"screenOnly", [](Snapshot& s) { s.screenWidthDp = 400; }, Reason::unknown},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Snapshot next = base();
        c.change(next);
        EXPECT_EQ(changeReason(base(), next), c.expected);
    }
}

TEST(UIKitAppConfigurationSnapshotProvider, ComputesTheSnapshotOfTheKeyWindow) {
    KeyWindowFacts ipad{.windowWidth = 1194,
                        .windowHeight = 834,
                        .screenWidth = 1194,
                        .screenHeight = 834,
                        .screenScale = 2,
                        .isLandscape = true};
    // No display scale is set in the traits yet, so the density comes from the screen scale, 2.
    // The underscore of ko_KR becomes a hyphen.
    auto snapshot = UIKitAppConfigurationSnapshotProvider::snapshot(ipad, "ko_KR");
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->windowingMode, Snapshot::WindowingMode::fullscreen);
    EXPECT_EQ(snapshot->windowWidthSizeClass, Snapshot::SizeClass::expanded);
    EXPECT_EQ(snapshot->windowHeightSizeClass, Snapshot::SizeClass::medium);
    EXPECT_EQ(snapshot->density, 2);
    EXPECT_EQ(snapshot->fontScale, 1.0);
    EXPECT_EQ(snapshot->locale, "ko-KR");

    // Half a point short of the screen still counts as fullscreen, and 1193.5 rounds to 1194 in
    // the snapshot.
    ipad.windowWidth = 1193.5;
    // A display scale in the traits takes precedence over the screen scale.
    ipad.traits.displayScale = 3;
    ipad.traits.userInterfaceStyle = UIKit::UIUserInterfaceStyle::dark;
    ipad.contentSizeCategory = UIKit::UIContentSizeCategory::accessibilityMedium;
    snapshot = UIKitAppConfigurationSnapshotProvider::snapshot(ipad, "en_US");
    EXPECT_EQ(snapshot->windowingMode, Snapshot::WindowingMode::fullscreen);
    EXPECT_EQ(snapshot->windowWidthDp, 1194);
    EXPECT_EQ(snapshot->density, 3);
    EXPECT_EQ(snapshot->uiMode, Snapshot::UIMode::dark);
    EXPECT_EQ(snapshot->fontScale, 1.65);

    ipad.windowWidth = 700;
    EXPECT_EQ(UIKitAppConfigurationSnapshotProvider::snapshot(ipad, "en_US")->windowingMode,
              Snapshot::WindowingMode::multiWindow);
    // A window without area gives no snapshot, just as when there is no key window.
    ipad.windowHeight = 0;
    EXPECT_EQ(UIKitAppConfigurationSnapshotProvider::snapshot(ipad, "en_US"), std::nullopt);
    EXPECT_EQ(UIKitAppConfigurationSnapshotProvider([] { return std::optional<KeyWindowFacts>(); }).snapshot("en_US"),
              std::nullopt);
}

TEST(UIKitAppConfigurationSnapshotProvider, ReadsTheKeyWindowOfTheFirstForegroundScene) {
    UIKit::UIApplicationTestScope application;
    auto& app = UIKit::UIApplication::shared();
    EXPECT_EQ(UIKitAppConfigurationSnapshotProvider::keyWindowFacts(app), std::nullopt);

    auto background = std::make_shared<UIKit::UIWindowScene>();
    auto foreground = std::make_shared<UIKit::UIWindowScene>();
    for (const auto& scene : {background, foreground}) {
        scene->setScreenBounds(CoreGraphics::CGRect(0, 0, 1194, 834));
        app.connectScene(scene);
    }
    background->setActivationState(UIKit::UISceneActivationState::background);
    // An inactive foreground scene counts as foreground; the background scene was connected first
    // and must still be passed over.
    foreground->setActivationState(UIKit::UISceneActivationState::foregroundInactive);
    foreground->setInterfaceOrientation(UIKit::UIInterfaceOrientation::landscapeRight);
    UIKit::UITraitCollection dark;
    dark.userInterfaceStyle = UIKit::UIUserInterfaceStyle::dark;
    dark.preferredContentSizeCategory = UIKit::UIContentSizeCategory::extraLarge;
    foreground->setTraitOverrides(dark);
    // A key window in the background scene must not be picked up in place of the missing
    // foreground one.
    auto hidden = std::make_shared<UIKit::UIWindow>(background);
    hidden->makeKeyAndVisible();
    // A scene without a key window answers nothing, even in the foreground.
    EXPECT_EQ(UIKitAppConfigurationSnapshotProvider::keyWindowFacts(app), std::nullopt);

    auto window = std::make_shared<UIKit::UIWindow>(foreground);
    window->setFrame(CoreGraphics::CGRect(0, 0, 700, 834));
    window->makeKeyAndVisible();
    const auto facts = UIKitAppConfigurationSnapshotProvider::keyWindowFacts(app);
    ASSERT_TRUE(facts);
    EXPECT_EQ(facts->windowWidth, 700);
    EXPECT_EQ(facts->screenWidth, 1194);
    EXPECT_TRUE(facts->isLandscape);
    EXPECT_EQ(facts->contentSizeCategory, UIKit::UIContentSizeCategory::extraLarge);
    const auto snapshot = UIKitAppConfigurationSnapshotProvider::snapshot(*facts, "en_US");
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->windowingMode, Snapshot::WindowingMode::multiWindow);
    EXPECT_EQ(snapshot->uiMode, Snapshot::UIMode::dark);
    EXPECT_EQ(snapshot->fontScale, 1.12);
}

// Declaration order matters: the scope, centre, segment and snapshot exist before the tracker is
// created and are destroyed after its pointer. The lambda reads current at the time of each call,
// so a test changes the configuration by assigning to it.
class TrackerTest : public ::testing::Test {
protected:
    Dispatch::MainQueueTestScope scope;
    Foundation::NotificationCenter center;
    std::shared_ptr<MockSegmentAnalytics> segment = std::make_shared<MockSegmentAnalytics>();
    Snapshot current = base();
    std::shared_ptr<AppConfigurationTracker> tracker =
        AppConfigurationTracker::create(segment, [this] { return std::optional<Snapshot>(current); }, center);

    // Draining the main queue runs work the notification has queued there, so an assertion right
    // after post sees the result.
    void post(const Foundation::Notification::Name& name) {
        center.post(name);
        scope.queue().drain();
    }
    void post(const char* name) { post(Foundation::Notification::Name(name)); }
    // Opening the session sends the sessionStart event, so tests that begin with open count from
    // 1.
    void open() {
        tracker->sceneDidConnect(false);
        tracker->sessionDidOpen(true);
    }
    std::size_t count() const { return segment->tracks().size(); }
    // Needs at least one tracked event with properties; on an empty list back is undefined.
    AnyValue last(const char* key) const { return AnyValue(*segment->tracks().back().properties)[key]; }
};

TEST_F(TrackerTest, TheFirstEventOfASessionIsASessionStartWhateverWasPending) {
    // A foreground notice and a reconnect come before the session, but neither is reported: the
    // first event says sessionStart and preserved.
    post(UIKit::UIApplicationWillEnterForegroundNotification);
    tracker->sceneDidConnect(false);
    tracker->sceneDidDisconnect();
    tracker->sceneDidConnect(false);
    EXPECT_EQ(count(), 0u);
    tracker->sessionDidOpen(true);
    ASSERT_EQ(count(), 1u);
    EXPECT_EQ(segment->tracks().back().name, "Application Configuration Changed");
    EXPECT_EQ(segment->tracks().back().properties->size(), 16u);
    EXPECT_EQ(last("reason"), AnyValue("sessionStart"));
    EXPECT_EQ(last("uiContinuity"), AnyValue("preserved"));
    EXPECT_EQ(last("formFactor"), AnyValue("handheld"));
}

TEST_F(TrackerTest, APendingReasonWinsAndAnUnchangedWindowForgetsIt) {
    open();
    post(UIKit::UIApplicationDidEnterBackgroundNotification);
    post(UIKit::UIApplicationWillEnterForegroundNotification);
    post(UIKit::UIApplicationDidBecomeActiveNotification);
    EXPECT_EQ(count(), 1u);  // unchanged: nothing, and "foregrounded" is forgotten

    post(UIKit::UIApplicationDidEnterBackgroundNotification);
    post(UIKit::UIApplicationWillEnterForegroundNotification);
    // The rotation alone would give rotate; the pending foregrounded takes its place.
    current.isLandscape = true;
    post(UIKit::UIApplicationDidBecomeActiveNotification);
    EXPECT_EQ(last("reason"), AnyValue("foregrounded"));

    // The pending reason was used up by the last event, so the difference itself decides again.
    current.locale = "ko-KR";
    post(ApplicationNotification::currentLocaleDidChange);
    EXPECT_EQ(last("reason"), AnyValue("locale"));
}

TEST_F(TrackerTest, AReconnectedSceneReportsItsContinuity) {
    open();
    tracker->sceneDidDisconnect();
    tracker->sceneDidConnect(false);
    EXPECT_EQ(count(), 1u);  // unchanged: the continuity is forgotten
    tracker->sceneDidDisconnect();
    // Continuity and reason are independent: the former comes from the true passed to
    // sceneDidConnect, the latter from the changed theme.
    current.uiMode = Snapshot::UIMode::dark;
    tracker->sceneDidConnect(true);
    EXPECT_EQ(last("uiContinuity"), AnyValue("restored"));
    EXPECT_EQ(last("reason"), AnyValue("theme"));
}

TEST_F(TrackerTest, ResizesAreDebouncedToTheLastOne) {
    open();
    // Each resize restarts a wait of 250 ms. After the last one 100 ms pass in the loop, then 149
    // more leave it at 249, and the final 1 completes it.
    for (int width : {500, 600, 700}) {
        current.windowWidthDp = width;
        tracker->windowDidResize();
        scope.scheduler().advance(std::chrono::milliseconds(100));
    }
    current.windowWidthDp = 999;  // a fresh look would differ; the snapshot of the last resize is sent
    EXPECT_EQ(count(), 1u);
    scope.scheduler().advance(std::chrono::milliseconds(149));
    EXPECT_EQ(count(), 1u);
    scope.scheduler().advance(std::chrono::milliseconds(1));
    ASSERT_EQ(count(), 2u);
    EXPECT_EQ(last("windowWidthDp"), AnyValue(700));
    EXPECT_EQ(last("reason"), AnyValue("multiWindow"));
}

TEST_F(TrackerTest, ResigningActiveSendsAPendingResizeAtOnce) {
    open();
    current.windowWidthDp = 500;
    tracker->windowDidResize();
    // Resigning active does not wait for the delay; the resize goes out now and must not be sent
    // again when the time has passed.
    post(UIKit::UIApplicationWillResignActiveNotification);
    ASSERT_EQ(count(), 2u);
    EXPECT_EQ(last("windowWidthDp"), AnyValue(500));
    scope.scheduler().advance(std::chrono::seconds(1));
    EXPECT_EQ(count(), 2u);
}

TEST_F(TrackerTest, TwoTrackersOnOneCentreEachReport) {
    // Both trackers share one Segment double, so the counts add up: two session starts, then two
    // font scale reports make 4. After the reset just the first tracker reports, giving 5.
    auto second = AppConfigurationTracker::create(segment, [this] { return std::optional<Snapshot>(current); }, center);
    open();
    second->sceneDidConnect(false);
    second->sessionDidOpen(true);
    current.fontScale = 1.12;
    post(ApplicationNotification::contentSizeCategoryDidChange);
    EXPECT_EQ(count(), 4u);
    second.reset();
    current.fontScale = 1.24;
    post(ApplicationNotification::contentSizeCategoryDidChange);
    EXPECT_EQ(count(), 5u);
}

}  // namespace
}  // namespace VurizAnalytics

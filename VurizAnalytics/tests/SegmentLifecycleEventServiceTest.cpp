/*
 * Checks how launches and application state changes become the install, update, open, foreground
 * and background events. A test passes the stored state, the launch options and the application
 * state to trackApplicationLaunch, then posts notifications and compares the tracked events. What
 * the service does with a notification depends on what it has tracked before, so the sequence of
 * posts decides the result. The current version and build are saved at launch, and the next launch
 * compares itself with them.
 */
#include "VurizAnalytics/SegmentLifecycleEventService.hpp"

#include <gtest/gtest.h>

#include "Dispatch/MainQueue.h"
#include "UIKit/UIApplication.h"
#include "VurizAnalytics/MockSegmentAnalytics.hpp"
#include "VurizFoundation/MockAppDefaults.h"
#include "support/AppBundle.hpp"

namespace VurizAnalytics {
namespace {

using Foundation::AnyValue;
using Track = MockSegmentAnalytics::Track;
namespace Provider = SegmentLifecycleProvider;

// The service listens on a notification center of the fixture's own, so posts from elsewhere in
// the process cannot reach it. It is declared last because it is built from the members above it.
// The bundle reports version 3.2 and build 812, the values expected throughout.
class LifecycleTest : public ::testing::Test {
protected:
    TestSupport::TemporaryFolder folder;
    Foundation::NotificationCenter center;
    std::shared_ptr<MockSegmentAnalytics> segment = std::make_shared<MockSegmentAnalytics>();
    std::shared_ptr<VurizFoundation::MockAppDefaults> defaults = std::make_shared<VurizFoundation::MockAppDefaults>();
    std::shared_ptr<SegmentLifecycleEventService> service = SegmentLifecycleEventService::create(
        segment, defaults, testing::appBundle(folder, "3.2", "812"), center, nullptr);

    void post(const Foundation::Notification::Name& name) { center.post(name); }
    std::vector<std::string> names() const {
        std::vector<std::string> result;
        for (const auto& track : segment->tracks()) result.push_back(track.name);
        return result;
    }
};

TEST_F(LifecycleTest, AFirstActiveLaunchIsAnInstallAndAColdOpen) {
    // The defaults are still empty, so there is no earlier build to compare with and the launch
    // counts as an install. The application is already active, so the open follows at once.
    service->trackApplicationLaunch(Provider::loadState(*defaults),
                                    AnyValue::Dictionary{{LaunchOptionsKey::url, "vuriz://login?code=123"},
                                                         {LaunchOptionsKey::sourceApplication, "com.example.mail"}},
                                    ApplicationState::active);
    ASSERT_EQ(segment->tracks().size(), 2u);
    EXPECT_EQ(segment->tracks()[0], (Track{"Application Installed",
                                           AnalyticsParameters{{"version", "3.2"}, {"build", "812"}}, std::nullopt}));
    EXPECT_EQ(segment->tracks()[1], (Track{"Application Opened",
                                           AnalyticsParameters{{"from_background", false},
                                                               {"version", "3.2"},
                                                               {"build", "812"},
                                                               {"referring_application", "com.example.mail"},
                                                               {"url", "vuriz://login"}},
                                           std::nullopt}));
    // The saved version and build are what stop the next launch from counting as an install again.
    EXPECT_EQ(Provider::loadState(*defaults), (Provider::LifecycleState{"3.2", "812"}));
}

TEST_F(LifecycleTest, AnUpdateFromTheLegacyBuildAndAnUnchangedBuild) {
    // Only the older key is present, and it holds an integer. The build comes back as the text
    // "800"; no version was stored with it, so the previous version is sent as an empty string.
    defaults->set(Foundation::PlistValue::integer(800), Provider::legacyBuildKey,
                  VurizFoundation::DefaultsScope::global);
    // An inactive launch tracks the update but not yet an open; that waits for the application to
    // become active.
    service->trackApplicationLaunch(Provider::loadState(*defaults), std::nullopt, ApplicationState::inactive);
    EXPECT_EQ(segment->tracks().back(),
              (Track{"Application Updated",
                     AnalyticsParameters{
                         {"version", "3.2"}, {"build", "812"}, {"previous_version", ""}, {"previous_build", "800"}},
                     std::nullopt}));
    post(UIKit::UIApplicationDidBecomeActiveNotification);
    // The second post must add nothing, since the pending open has already been tracked.
    post(UIKit::UIApplicationDidBecomeActiveNotification);
    EXPECT_EQ(names(), (std::vector<std::string>{"Application Updated", "Application Opened"}));
    EXPECT_EQ(AnyValue(*segment->tracks().back().properties)["url"], AnyValue(""));

    // The state loaded now holds build 812, saved by the first launch, so it equals the bundle's
    // build. The open waits for the next activation, which leaves the count at 2.
    service->trackApplicationLaunch(Provider::loadState(*defaults), std::nullopt, ApplicationState::inactive);
    EXPECT_EQ(names().size(), 2u);  // same build: no install or update event
}

TEST_F(LifecycleTest, ABackgroundLaunchOpensFromTheBackgroundOnly) {
    service->trackApplicationLaunch(Provider::LifecycleState{"3.2", "812"}, std::nullopt, ApplicationState::background);
    // Becoming active right after a background launch is not enough to count as an open; the
    // application first has to announce that it enters the foreground.
    post(UIKit::UIApplicationDidBecomeActiveNotification);
    post(UIKit::UIApplicationDidEnterBackgroundNotification);
    EXPECT_TRUE(segment->tracks().empty());  // no open tracked yet: no "Application Backgrounded"
    post(UIKit::UIApplicationWillEnterForegroundNotification);
    post(UIKit::UIApplicationDidBecomeActiveNotification);
    // This open says it came from the background and has no "url" entry, unlike the open after a
    // launch that was not in the background, which sends one even when it is empty.
    EXPECT_EQ(
        segment->tracks()[0],
        (Track{"Application Opened",
               AnalyticsParameters{{"from_background", true}, {"version", "3.2"}, {"build", "812"}}, std::nullopt}));
    EXPECT_EQ(segment->tracks()[1], (Track{"Application Foregrounded", std::nullopt, std::nullopt}));
    post(UIKit::UIApplicationDidEnterBackgroundNotification);
    // A repeated background notification is ignored, because the first one already ended the open
    // session.
    post(UIKit::UIApplicationDidEnterBackgroundNotification);
    EXPECT_EQ(names(),
              (std::vector<std::string>{"Application Opened", "Application Foregrounded", "Application Backgrounded"}));
}

TEST_F(LifecycleTest, FollowsTheStatesTheApplicationMovesThrough) {
    UIKit::UIApplicationTestScope application;
    auto& app = UIKit::UIApplication::shared();
    // UIApplication announces its state changes on the default center, so this test needs a
    // service that listens there. The fixture's own service hears none of them and adds nothing to
    // the shared Segment mock. The bundle gets another name because the fixture's bundle is in the
    // same folder.
    auto observing =
        SegmentLifecycleEventService::create(segment, defaults, testing::appBundle(folder, "3.2", "812", "C.app"),
                                             Foundation::NotificationCenter::defaultCenter(), nullptr);
    observing->trackApplicationLaunch(Provider::LifecycleState{"3.2", "812"}, std::nullopt, ApplicationState::active);
    app.setApplicationState(UIKit::UIApplicationState::background);
    app.setApplicationState(UIKit::UIApplicationState::active);
    // The active launch gives the first open. The trip to the background and back gives the other
    // three, and on return the open comes before the foreground event.
    EXPECT_EQ(names(), (std::vector<std::string>{"Application Opened", "Application Backgrounded", "Application Opened",
                                                 "Application Foregrounded"}));
}

TEST_F(LifecycleTest, AnOpenTellsTheConfigurationTrackerTheSessionIsOpen) {
    Dispatch::MainQueueTestScope scope;
    auto tracker = AppConfigurationTracker::create(
        segment, [] { return std::optional<AppConfigurationSnapshot>(AppConfigurationSnapshot{}); }, center);
    // A connected scene alone tracks nothing: the configuration event must come after the open,
    // not before it.
    tracker->sceneDidConnect(false);
    // The tracker and the service share one center and one Segment mock, so the order in which
    // their events are tracked can be compared directly.
    auto withTracker = SegmentLifecycleEventService::create(
        segment, defaults, testing::appBundle(folder, "3.2", "812", "B.app"), center, tracker);
    withTracker->trackApplicationLaunch(Provider::LifecycleState{"3.2", "812"}, std::nullopt, ApplicationState::active);
    EXPECT_EQ(names(), (std::vector<std::string>{"Application Opened", "Application Configuration Changed"}));
}

}  // namespace
}  // namespace VurizAnalytics

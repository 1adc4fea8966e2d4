/*
 * Checks what MockAnalytics records, logs and reports to its callbacks. Screens and events are
 * stored in call order and also written to the info log, while lifecycle screens and vendor events
 * leave no log line. The onTrack callback hears plain events but not smart review events. The
 * fixture's RecordedLog captures the log lines, and reset() empties the records while user
 * properties and callbacks survive.
 */
#include "VurizAnalytics/MockAnalytics.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "support/RecordedLog.hpp"

using Foundation::AnyValue;
using VurizAnalytics::AnalyticsEvent;
using VurizAnalytics::AnalyticsParameters;
using VurizAnalytics::AnalyticsUserProperties;
using VurizAnalytics::MockAnalytics;
using VurizAnalytics::OptionalAnalyticsParameters;
using VurizAnalytics::VIZAnalyticsEvent;
using VurizAnalytics::testing::RecordedLog;
using Line = RecordedLog::Line;

namespace {

const std::string analyticsCategory = "VIZAnalytics 📊";
const std::string generalCategory = "General";

// The log is declared before the mock, so it is already recording when the mock is built and
// outlives it. Each test gets its own fixture, and with it empty records.
class MockAnalyticsTest : public ::testing::Test {
protected:
    RecordedLog log;
    MockAnalytics analytics;
};

}  // namespace

TEST_F(MockAnalyticsTest, StartsEmpty) {
    EXPECT_EQ(analytics.trackedScreen, std::nullopt);
    EXPECT_EQ(analytics.trackedUserProperties, std::nullopt);
    EXPECT_TRUE(analytics.trackedScreens().empty());
    EXPECT_TRUE(analytics.trackedEvents().empty());
    EXPECT_TRUE(analytics.trackedLifecycleScreens().empty());
    EXPECT_TRUE(analytics.leftLifecycleScreens().empty());
    EXPECT_EQ(analytics.lastTrackedEvent(), std::nullopt);
}

// Two screens are needed to tell the members apart: trackedScreen holds just the latest,
// trackedScreens() holds both in order.
TEST_F(MockAnalyticsTest, ScreensKeepTheLastAndEveryOneInOrder) {
    analytics.track("Home", std::nullopt);
    // The absent "badge" value separates record from log: it is kept in the stored parameters but
    // left out of the printed line.
    analytics.track("Profile", AnalyticsParameters{{"tab", "streak"}, {"badge", AnyValue()}});

    EXPECT_EQ(analytics.trackedScreen,
              (MockAnalytics::TrackedScreen{"Profile", AnalyticsParameters{{"tab", "streak"}, {"badge", AnyValue()}}}));
    ASSERT_EQ(analytics.trackedScreens().size(), 2u);
    EXPECT_EQ(analytics.trackedScreens()[0], (MockAnalytics::TrackedScreen{"Home", std::nullopt}));
    // The first screen had no parameters at all, so its line has no Parameters part.
    EXPECT_EQ(log.infoLines(),
              (std::vector<Line>{
                  {analyticsCategory, "🔧 [MOCK ANALYTICS] Screen: Home"},
                  {analyticsCategory, "🔧 [MOCK ANALYTICS] Screen: Profile\n   Parameters: [\"tab\": \"streak\"]"},
              }));
}

TEST_F(MockAnalyticsTest, PlainEventCallsOnTrackOnceAndSmartReviewEventNever) {
    std::vector<MockAnalytics::TrackedEvent> heard;
    analytics.onTrack = [&](const AnalyticsEvent& event, const OptionalAnalyticsParameters& parameters) {
        heard.push_back({event, parameters});
    };
    const AnalyticsParameters parameters{{"screen", "Lesson"}};
    // The smart review event goes first, so that an empty heard list at this point can only mean
    // that this call skipped the callback.
    analytics.trackSmartReviewEvent(VIZAnalyticsEvent::smartReviewConceptRestoreTapped, parameters);
    EXPECT_TRUE(heard.empty());
    analytics.track(VIZAnalyticsEvent::errorDisplayed, parameters);

    // Both events carry the same parameters, so the comparisons below hinge on the event alone.
    const std::vector<MockAnalytics::TrackedEvent> expected{
        {VIZAnalyticsEvent::smartReviewConceptRestoreTapped, parameters},
        {VIZAnalyticsEvent::errorDisplayed, parameters},
    };
    EXPECT_EQ(analytics.trackedEvents(), expected);
    // The callback hears one event although two are stored, because recording does not depend on
    // onTrack.
    EXPECT_EQ(heard, (std::vector<MockAnalytics::TrackedEvent>{expected[1]}));
    EXPECT_EQ(analytics.lastTrackedEvent(), expected[1]);
}

TEST_F(MockAnalyticsTest, EventLogLinesShowParametersOptionsAndRatesBelowOne) {
    analytics.track(VIZAnalyticsEvent::signedIn, std::nullopt);
    // Rate 0.5 is below one and gets a Sample Rate line. The absent "row" and "skip" values must
    // vanish from the printed maps.
    analytics.track(AnalyticsEvent("Scroll Sampled", 0.5), AnalyticsParameters{{"depth", 3}, {"row", AnyValue()}},
                    AnalyticsParameters{{"context", AnalyticsParameters{{"ip", "0.0.0.0"}}}, {"skip", AnyValue()}});
    // An empty map differs from no map: it prints as [:], whereas the nullopt of the first event
    // prints nothing. The rate 2.5 is not below one, so no rate line appears.
    analytics.track(AnalyticsEvent("Full Rate", 2.5), AnalyticsParameters{});
    // The options passed here show up neither in the record nor in the smart review log line.
    analytics.trackSmartReviewEvent(VIZAnalyticsEvent::smartReviewConceptRemoveTapped, AnalyticsParameters{{"id", 7}},
                                    AnalyticsParameters{{"kept", false}});

    // Every event is recorded whatever its rate; options are not kept.
    EXPECT_EQ(analytics.trackedEvents().size(), 4u);
    EXPECT_EQ(log.infoLines(), (std::vector<Line>{
                                   {analyticsCategory, "🔧 [MOCK ANALYTICS] Event: signedIn"},
                                   {analyticsCategory,
                                    "🔧 [MOCK ANALYTICS] Event: Scroll Sampled\n   Parameters: [\"depth\": 3]"
                                    "\n   Options: [\"context\": [\"ip\": \"0.0.0.0\"]]\n   Sample Rate: 0.5"},
                                   {analyticsCategory, "🔧 [MOCK ANALYTICS] Event: Full Rate\n   Parameters: [:]"},
                                   {analyticsCategory,
                                    "🔧 [MOCK ANALYTICS] Smart Review Event: Smart Review Don't Review Concept Tapped"
                                    "\n   Parameters: [\"id\": 7]"},
                               }));
}

TEST_F(MockAnalyticsTest, UserPropertiesLogInTheGeneralCategory) {
    // Sets one property and leaves the others empty, so the expected line shows both forms:
    // Optional(true) for the set one and nil for the rest.
    analytics.track(AnalyticsUserProperties{.isPremiumUser = true});
    EXPECT_EQ(analytics.trackedUserProperties, AnalyticsUserProperties{.isPremiumUser = true});
    EXPECT_EQ(log.infoLines(),
              (std::vector<Line>{{generalCategory,
                                  "🔧 [MOCK ANALYTICS] Tracked User Properties: AnalyticsUserProperties("
                                  "isPremiumUser: Optional(true), firstPremiumPurchaseDate: nil, "
                                  "notificationAuthorizationStatus: nil, advertisingIdentifier: nil)"}}));
}

TEST_F(MockAnalyticsTest, LifecycleScreensAndVendorEventsAreRecordedSilently) {
    std::vector<std::string> shown;
    // Collects names only. Entering and leaving both use "Home", so a callback that also fired on
    // leaving would put a second entry in shown.
    analytics.onLifecycleScreen = [&](const std::string& name, const OptionalAnalyticsParameters&) {
        shown.push_back(name);
    };
    analytics.trackLifecycleScreen("Home", AnalyticsParameters{{"applicationState", "active"}});
    analytics.leaveLifecycleScreen("Home");
    // Has no accessor to check here; the two final expectations show that it is neither stored as
    // a tracked event nor logged.
    analytics.trackVendorEvent(AppEvents::EventName("Completed Tutorial"));

    EXPECT_EQ(
        analytics.trackedLifecycleScreens(),
        (std::vector<MockAnalytics::TrackedScreen>{{"Home", AnalyticsParameters{{"applicationState", "active"}}}}));
    EXPECT_EQ(analytics.leftLifecycleScreens(), std::vector<std::string>{"Home"});
    EXPECT_EQ(shown, std::vector<std::string>{"Home"});
    EXPECT_TRUE(analytics.trackedEvents().empty());
    EXPECT_TRUE(log.infoLines().empty());
}

// Fills each record that reset() should clear, along with the user properties that it should leave
// alone.
TEST_F(MockAnalyticsTest, ResetKeepsUserPropertiesAndCallbacks) {
    int heard = 0;
    analytics.onTrack = [&](const AnalyticsEvent&, const OptionalAnalyticsParameters&) { ++heard; };
    analytics.track("Home", std::nullopt);
    analytics.track(VIZAnalyticsEvent::signedIn, std::nullopt);
    analytics.track(AnalyticsUserProperties{.advertisingIdentifier = "idfa"});
    analytics.trackLifecycleScreen("Home", std::nullopt);
    analytics.leaveLifecycleScreen("Home");

    analytics.reset();
    EXPECT_EQ(analytics.trackedScreen, std::nullopt);
    EXPECT_TRUE(analytics.trackedScreens().empty());
    EXPECT_TRUE(analytics.trackedEvents().empty());
    EXPECT_TRUE(analytics.trackedLifecycleScreens().empty());
    EXPECT_TRUE(analytics.leftLifecycleScreens().empty());
    EXPECT_EQ(analytics.trackedUserProperties, AnalyticsUserProperties{.advertisingIdentifier = "idfa"});

    // Tracks once more after the reset to show that onTrack is still attached. signedIn and
    // signedUp make 2; the screen, lifecycle and user property calls do not count.
    analytics.track(VIZAnalyticsEvent::signedUp, std::nullopt);
    EXPECT_EQ(heard, 2);
}

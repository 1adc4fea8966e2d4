/*
 * Drives the analytics facade through its public calls with recording doubles behind it. The
 * doubles for the pipeline, survey, messaging, contact and error services write to one shared
 * journal, so the tests can check which services a call reaches and in what order. Names and
 * properties of pipeline events are read from the mock inside the pipeline double. Each test
 * builds its own facade with make(), so values set on the fixture afterwards show what is read
 * late and what is fixed at creation.
 */
#include "VurizAnalytics/VIZAnalytics.hpp"

#include <gtest/gtest.h>

#include "Dispatch/MainQueue.h"
#include "VurizFoundation/MockAppDefaults.h"
#include "support/AppBundle.hpp"
#include "support/HostDoubles.hpp"
#include "support/RecordedLog.hpp"

namespace VurizAnalytics {
namespace {

using Foundation::AnyValue;

class FacadeTest : public ::testing::Test {
protected:
    // Wires a facade to the fixture's doubles, with new empty defaults on each call. The facade
    // gets a pointer to the notification center and a closure over the fixture, so it must not be
    // used after the fixture is gone.
    std::shared_ptr<VIZAnalytics> make() {
        return VIZAnalytics::create({
            .segmentAnalytics = segment,
            .appDefaults = std::make_shared<VurizFoundation::MockAppDefaults>(),
            .identity = identity,
            .customerIOAnalytics = std::make_shared<testing::JournalCustomerIO>(journal),
            .surveyAnalytics = std::make_shared<testing::JournalSurvey>(journal),
            .contactProfile = std::make_shared<testing::JournalContactProfile>(journal),
            .errorIdentity = std::make_shared<testing::JournalErrorIdentity>(journal),
            .pushNotificationTrackers = {},
            .appInfoProvider = [] { return AnalyticsAppInfo{}; },
            .localeIdentifierProvider =
                [this] {
                    // Counted so that a test can tell how often the locale is asked for.
                    ++localeReads;
                    return std::string("ko_KR");
                },
            .bundle = testing::appBundle(folder, "3.2", "812"),
            .notificationCenter = &center,
            .keyWindow =
                [] {
                    return std::optional<KeyWindowFacts>(KeyWindowFacts{.windowWidth = 390,
                                                                        .windowHeight = 844,
                                                                        .screenWidth = 390,
                                                                        .screenHeight = 844,
                                                                        .screenScale = 3});
                },
        });
    }

    testing::RecordedLog log;
    TestSupport::TemporaryFolder folder;
    Foundation::NotificationCenter center;
    // Must stay above segment, whose initializer passes this journal on; members are initialized
    // in the order they are declared.
    testing::Journal journal = testing::makeJournal();
    std::shared_ptr<testing::JournalSegment> segment = std::make_shared<testing::JournalSegment>(journal);
    std::shared_ptr<testing::FixedUserId> identity = std::make_shared<testing::FixedUserId>();
    int localeReads = 0;
};

TEST_F(FacadeTest, LifecycleScreensGoToScreenTrackingThenTheSurveyAndLeavingOnlyToTheSurvey) {
    auto analytics = make();
    analytics->trackLifecycleScreen("Home", AnalyticsParameters{{"tab", "1"}});
    analytics->leaveLifecycleScreen("Home");
    // The whole journal is compared, so this also shows that leaving a screen adds one survey
    // entry and nothing for the pipeline or the messaging service.
    EXPECT_EQ(*journal, (std::vector<std::string>{"segment.screen Home", "customerIO.trackScreen Home",
                                                  "survey.screenShown Home", "survey.screenLeft Home"}));
}

TEST_F(FacadeTest, SignInReadsTheAnonymousIdOfThatMoment) {
    auto analytics = make();
    // Changed after the facade exists: had the id been kept from creation, the journal would show
    // "anon-1", the double's starting value.
    segment->mock.anonymousIdValue = "anon-changed";
    analytics->identify({.userID = "u1", .email = "a@example.com"});
    analytics->startAnonymousSession();
    // The first five entries come from identify and fix the order of the services. Starting an
    // anonymous session adds only the last two, with no reset of the pipeline or the survey.
    EXPECT_EQ(*journal, (std::vector<std::string>{"segment.identify u1", "contact.identify u1",
                                                  "error.authenticated anon-changed", "survey.identify u1",
                                                  "customerIO.identify u1", "contact.startAnonymousProfile",
                                                  "error.anonymous anon-changed"}));
}

TEST_F(FacadeTest, DeepLinksAreSentWithoutTheirSecrets) {
    auto analytics = make();
    // Without parameters the event is still sent, and its properties stay none rather than
    // becoming an empty dictionary.
    analytics->trackDeepLinkOpened(std::nullopt);
    EXPECT_EQ(segment->mock.tracks().back(),
              (MockSegmentAnalytics::Track{"Deep Link Opened", std::nullopt, std::nullopt}));
    analytics->trackDeepLinkOpened(
        AnalyticsParameters{{"url", "vuriz://b2b-access/org?token=x"}, {"deep_link_sub1", "secret"}, {"n", 1}});
    // The link keeps its scheme and host and loses path and query, the value of deep_link_sub1 is
    // replaced while its key stays, and the number passes through unchanged.
    EXPECT_EQ(segment->mock.tracks().back().properties,
              (AnalyticsParameters{{"url", "vuriz://b2b-access"}, {"deep_link_sub1", "<redacted>"}, {"n", 1}}));
}

TEST_F(FacadeTest, ALaunchOpensTheSessionAndTheSceneReportsItsConfiguration) {
    Dispatch::MainQueueTestScope scope;
    auto analytics = make();
    // Called before the launch is tracked, yet the configuration event is expected third, after
    // the installed and opened events.
    analytics->sceneDidConnect(false);
    analytics->trackApplicationLaunch({}, std::nullopt, ApplicationState::active);
    const auto& tracks = segment->mock.tracks();
    ASSERT_EQ(tracks.size(), 3u);
    // The defaults start empty, so there is no stored build to compare with and the launch counts
    // as an install.
    EXPECT_EQ(tracks[0].name, "Application Installed");
    EXPECT_EQ(tracks[1].name, "Application Opened");
    EXPECT_EQ(tracks[2].name, "Application Configuration Changed");
    // The provider returns "ko_KR"; the event carries it with a hyphen.
    EXPECT_EQ(AnyValue(*tracks[2].properties)["locale"], AnyValue("ko-KR"));
    // One read has to serve the whole launch.
    EXPECT_EQ(localeReads, 1);
}

TEST_F(FacadeTest, TraitUpdatesAndEventsReachTheirServices) {
    auto analytics = make();
    identity->userId = "u1";
    // Goes straight to the mock, past the journalling double, so the pipeline knows the user
    // without a journal entry being written.
    segment->mock.identify("u1", std::nullopt);
    analytics->track(AnalyticsUserProperties{.isPremiumUser = true});
    // Only the property that was set is sent, under the key "premium"; the unset ones do not
    // appear.
    EXPECT_EQ(segment->mock.identifies().back().traits, (AnalyticsTraits{{"premium", true}}));
    analytics->track(VIZAnalyticsEvent::errorDisplayed, AnalyticsParameters{{"screen", "Home"}});
    EXPECT_EQ(segment->mock.tracks().back().name, "Error Displayed");
    analytics->updateContactProfile("a", "b");
    analytics->activateSurveys();
    EXPECT_EQ(journal->back(), "survey.activate");
}

}  // namespace
}  // namespace VurizAnalytics

/*
 * Checks that MockSegmentAnalytics records each call and answers the identity getters from the
 * latest identify. Calls are made through the SegmentAnalyticsTracking interface, as production
 * code would make them, and the records are read from the concrete mock. A reset clears the
 * current user but not the history of calls.
 */
#include "VurizAnalytics/MockSegmentAnalytics.hpp"

#include <gtest/gtest.h>

#include <memory>

using VurizAnalytics::AnalyticsParameters;
using VurizAnalytics::MockSegmentAnalytics;
using VurizAnalytics::SegmentAnalyticsTracking;

TEST(MockSegmentAnalytics, StartsEmpty) {
    const MockSegmentAnalytics segment;
    EXPECT_EQ(segment.anonymousId(), "");
    EXPECT_EQ(segment.userId(), std::nullopt);
    EXPECT_EQ(segment.traits(), std::nullopt);
    EXPECT_EQ(segment.resetCount(), 0);
    EXPECT_TRUE(segment.identifies().empty());
    EXPECT_TRUE(segment.tracks().empty());
}

TEST(MockSegmentAnalytics, IdentifyThenResetKeepsTheRecordAndClearsTheUser) {
    MockSegmentAnalytics segment;
    // Set directly on the mock, since none of the interface calls in this test supplies an
    // anonymous id.
    segment.anonymousIdValue = "anon-1";
    // Refers to the same object, so calls made through the interface show up in the mock's
    // records.
    SegmentAnalyticsTracking& tracking = segment;
    tracking.identify("u1", AnalyticsParameters{{"premium", true}});
    EXPECT_EQ(tracking.userId(), "u1");
    EXPECT_EQ(tracking.traits(), (AnalyticsParameters{{"premium", true}}));

    tracking.reset();
    // The identify entry has to survive the reset, or a test could not check who was signed in
    // beforehand.
    EXPECT_EQ(segment.identifies(),
              (std::vector<MockSegmentAnalytics::Identify>{{"u1", AnalyticsParameters{{"premium", true}}}}));
    EXPECT_EQ(segment.resetCount(), 1);
    EXPECT_EQ(tracking.userId(), std::nullopt);
    EXPECT_EQ(tracking.traits(), std::nullopt);
    // The anonymous id is not part of what reset() clears; it stays as the test set it.
    EXPECT_EQ(tracking.anonymousId(), "anon-1");
}

TEST(MockSegmentAnalytics, RecordsEveryCallInOrder) {
    MockSegmentAnalytics segment;
    SegmentAnalyticsTracking& tracking = segment;
    const auto activity = std::make_shared<Foundation::NSUserActivity>(Foundation::NSUserActivity::browsingWeb);
    const auto error = std::make_shared<Foundation::NSError>("NSCocoaErrorDomain", 3010, Foundation::ErrorUserInfo{});

    tracking.alias("u2");
    // The empty context map must be stored as given and not collapsed to nullopt.
    tracking.track("Lesson Started", AnalyticsParameters{{"id", 1}},
                   AnalyticsParameters{{"context", AnalyticsParameters{}}});
    tracking.track("Lesson Finished", std::nullopt, std::nullopt);
    tracking.screen("Home", std::nullopt);
    tracking.continueUserActivity(activity);
    // The same activity is sent twice on purpose: both calls must be recorded, without removing
    // duplicates.
    tracking.continueUserActivity(activity);
    tracking.failedToRegisterForRemoteNotifications(error);
    // A null error is recorded as an entry of its own, so the failure count is 2 and not 1.
    tracking.failedToRegisterForRemoteNotifications(nullptr);

    EXPECT_EQ(segment.aliases(), std::vector<std::string>{"u2"});
    EXPECT_EQ(
        segment.tracks(),
        (std::vector<MockSegmentAnalytics::Track>{
            {"Lesson Started", AnalyticsParameters{{"id", 1}}, AnalyticsParameters{{"context", AnalyticsParameters{}}}},
            {"Lesson Finished", std::nullopt, std::nullopt},
        }));
    EXPECT_EQ(segment.screens(), (std::vector<MockSegmentAnalytics::Screen>{{"Home", std::nullopt}}));
    ASSERT_EQ(segment.continuedActivities().size(), 2u);
    // Compares pointers, so the mock must keep the very object it was given.
    EXPECT_EQ(segment.continuedActivities()[0], activity);
    ASSERT_EQ(segment.registrationFailures().size(), 2u);
    EXPECT_EQ(segment.registrationFailures()[0], error);
    EXPECT_EQ(segment.registrationFailures()[1], nullptr);
    // An alias is a separate record and must not be counted as an identify.
    EXPECT_TRUE(segment.identifies().empty());
    EXPECT_EQ(segment.resetCount(), 0);
}

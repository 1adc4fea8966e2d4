/*
 * Checks how push notifications are reported to Segment and two Customer.io trackers. The service
 * takes the notification payload, sets the current user and message body in it, and passes the
 * result on to each tracker. The doubles write to one common journal, so a test can compare the
 * order of calls across trackers as well as their content.
 */
#include "VurizAnalytics/PushNotificationAnalyticsService.hpp"

#include <gtest/gtest.h>

#include "support/HostDoubles.hpp"
#include "support/RecordedLog.hpp"

namespace VurizAnalytics {
namespace {

using Foundation::AnyValue;

// Members are initialized in the order they are declared, so journal, segment and identity must
// stay above service, which is built from them.
class PushFixture : public ::testing::Test {
protected:
    testing::RecordedLog log;
    testing::Journal journal = testing::makeJournal();
    std::shared_ptr<testing::JournalSegment> segment = std::make_shared<testing::JournalSegment>(journal);
    std::shared_ptr<testing::FixedUserId> identity = std::make_shared<testing::FixedUserId>();
    PushNotificationAnalyticsService service{
        segment,
        {std::make_shared<testing::JournalCustomerIO>(journal), std::make_shared<testing::JournalCustomerIO>(journal)},
        identity};
    // Both "user_id" and "sender_body" start with outdated values, so a test can tell replacing or
    // removing them from merely adding them.
    const AnyValue::Dictionary payload{{"user_id", "stale"}, {"sender_body", "old"}, {"aps", AnyValue::Dictionary{}}};
};

TEST_F(PushFixture, ReplacesOrRemovesTheUserAndBodyThenTellsEveryTrackerInOrder) {
    identity->userId = "u1";
    service.trackReceivedPushNotification(payload, "Hello", Silent::no);
    EXPECT_EQ(segment->mock.tracks().back(),
              (MockSegmentAnalytics::Track{
                  "Push Notification Tapped",
                  AnalyticsParameters{{"user_id", "u1"}, {"sender_body", "Hello"}, {"aps", AnyValue::Dictionary{}}},
                  std::nullopt}));
    // The same service is used again with no user and no body: both keys must disappear rather
    // than keep "stale" and "old", and only "aps" is left. It also shows that the user id is read
    // on each call, not once at construction.
    identity->userId.reset();
    service.trackReceivedPushNotification(payload, std::nullopt, Silent::no);
    EXPECT_EQ(segment->mock.tracks().back().properties, (AnalyticsParameters{{"aps", AnyValue::Dictionary{}}}));
    EXPECT_EQ(*journal, (std::vector<std::string>{"segment.track Push Notification Tapped", "customerIO.push u1",
                                                  "customerIO.push u1", "segment.track Push Notification Tapped",
                                                  "customerIO.push nil", "customerIO.push nil"}));
}

TEST_F(PushFixture, SilentNotificationsAreNotTracked) {
    service.trackReceivedPushNotification(payload, "Hello", Silent::yes);
    EXPECT_TRUE(journal->empty());
    // The failure reaches all three trackers, which proves that the journal was empty above
    // because of the silent flag and not because the doubles were unconnected. A null error is
    // accepted here.
    service.trackRemoteNotificationRegistrationFailure(nullptr);
    EXPECT_EQ(*journal, (std::vector<std::string>{"segment.registrationFailure", "customerIO.registrationFailure",
                                                  "customerIO.registrationFailure"}));
}

}  // namespace
}  // namespace VurizAnalytics

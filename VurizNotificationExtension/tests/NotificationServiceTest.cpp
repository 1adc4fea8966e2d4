#include "VurizNotificationExtension/NotificationService.h"

#include <cmath>

#include "support/ServiceFixture.h"

namespace VurizNotificationExtension {
namespace {

using namespace std::chrono_literals;
using Foundation::AnyValue;
using testing::makeRequest;
using UserNotifications::UNMutableNotificationContent;
using UserNotifications::UNNotificationContent;
using UserNotifications::UNNotificationRequest;

class NotificationServiceTest : public testing::ServiceFixture {};

const AnyValue::Dictionary kChat{
    {"type", "chat"},           {"sender_id", "u-7"},
    {"sender_name", "Mina"},    {"sender_image_url", "https://img.example/mina.png"},
    {"conversation_id", "c-1"},
};

TEST_F(NotificationServiceTest, EventCarriesTheUserInfoTheCachedIdAndTheBody) {
    struct Case {
        const char* name;
        std::optional<std::string> payloadUserId;
        std::optional<std::string> cached;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"payloadIdDroppedWithoutCache", "p-1", std::nullopt, std::nullopt},
        {"cachedIdWinsOverPayload", "p-1", "c-9", "c-9"},
        {"cachedIdAdded", std::nullopt, "c-9", "c-9"},
        {"neither", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        analytics = std::make_shared<testing::RecordingAnalytics>();
        cachedUserId = c.cached;
        AnyValue::Dictionary userInfo{{"campaign", "w1"}, {"sender_body", "from the payload"}, {"n", 3}};
        if (c.payloadUserId) userInfo["user_id"] = *c.payloadUserId;
        auto service = makeService();
        service->didReceive(makeRequest(userInfo, "the body"), handler());

        ASSERT_EQ(analytics->tracks.size(), 1u);
        EXPECT_EQ(analytics->calls, (std::vector<std::string>{"track", "flush"}));
        EXPECT_EQ(analytics->tracks[0].name, "Push Notification Received");
        const auto& properties = *analytics->tracks[0].properties;
        EXPECT_EQ(properties.at("campaign"), AnyValue("w1"));
        EXPECT_EQ(properties.at("n"), AnyValue(3));
        EXPECT_EQ(properties.at("sender_body"), AnyValue("the body"));
        if (c.expected) {
            EXPECT_EQ(properties.at("user_id"), AnyValue(*c.expected));
        } else {
            EXPECT_FALSE(properties.count("user_id"));
        }
    }
}

TEST_F(NotificationServiceTest, StoredMarketDecidesTheRoute) {
    struct Case {
        const char* name;
        std::optional<std::string> market;
        bool customerIOTakes;
        std::vector<std::string> customerIOCalls;
        int pushMessagingCalls;
        int deliveredAt200ms;
    };
    const Case cases[] = {
        {"globalTaken", "global", true, {"initialize", "didReceive"}, 0, 0},
        {"globalDeclined", "global", false, {"initialize", "didReceive"}, 1, 1},
        {"china", "china", false, {}, 0, 1},
        {"otherCase", "Global", false, {}, 0, 1},
        {"otherText", "europe", false, {}, 0, 1},
        {"nothingStored", std::nullopt, false, {}, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        storeMarket(c.market);
        customerIOTakes = c.customerIOTakes;
        customerIOCalls.clear();
        pushMessagingCalls = 0;
        deliveries.clear();
        auto service = makeService();
        service->didReceive(makeRequest({{"type", "reminder"}}), handler());
        EXPECT_EQ(service->customerIOHandlesCurrentRequest(), c.customerIOTakes);
        advance(199ms);
        EXPECT_TRUE(deliveries.empty());
        advance(1ms);
        EXPECT_EQ(static_cast<int>(deliveries.size()), c.deliveredAt200ms);
        EXPECT_EQ(customerIOCalls, c.customerIOCalls);
        EXPECT_EQ(pushMessagingCalls, c.pushMessagingCalls);
        if (!deliveries.empty()) {
            EXPECT_EQ(service->deliveryPath("r1"), c.pushMessagingCalls ? "rebuildViaPushMessaging" : "rebuild");
        }
        advance(10s);
    }
}

TEST_F(NotificationServiceTest, TakenByCustomerMessagingThenExpiryDeliversTheCopyOnce) {
    storeMarket("global");
    customerIOTakes = true;
    auto service = makeService();
    service->didReceive(makeRequest({{"type", "chat"}}, "as received"), handler());
    advance(5s);
    EXPECT_TRUE(deliveries.empty());

    service->serviceExtensionTimeWillExpire();
    EXPECT_EQ(customerIOCalls, (std::vector<std::string>{"initialize", "didReceive", "expire"}));
    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_EQ(deliveries[0].content->body(), "as received");
    EXPECT_FALSE(deliveries[0].content->contentProvider());
    EXPECT_EQ(service->deliveryPath("r1"), "expiry");

    // The customer-messaging service answering late, or a second expiry, delivers nothing more.
    customerIOHandler(deliveries[0].content);
    service->serviceExtensionTimeWillExpire();
    EXPECT_EQ(deliveries.size(), 1u);
}

TEST_F(NotificationServiceTest, CustomerMessagingDeliveryIsNotedAndEndsTheRequest) {
    storeMarket("global");
    customerIOTakes = true;
    auto service = makeService();
    service->didReceive(makeRequest({}), handler());
    customerIOHandler(std::make_shared<UNMutableNotificationContent>());
    service->serviceExtensionTimeWillExpire();
    EXPECT_EQ(deliveries.size(), 1u);
    EXPECT_EQ(service->deliveryPath("r1"), "customerMessaging");
    EXPECT_EQ(customerIOCalls.back(), "didReceive");  // nothing held any more: no forwarding
}

TEST_F(NotificationServiceTest, ChatPushBecomesACommunicationNotification) {
    avatars["https://img.example/mina.png"] = {0x89, 'P', 'N', 'G'};
    auto service = makeService();
    service->didReceive(makeRequest(kChat, "See you at 7?"), handler());
    advance(200ms);
    ASSERT_EQ(deliveries.size(), 1u);
    const auto& provider = deliveries[0].content->contentProvider();
    ASSERT_TRUE(provider);
    EXPECT_EQ(provider->intentTypeName(), "INSendMessageIntent");
    const auto summary = provider->communicationSummary();
    EXPECT_EQ(summary.at("senderName"), AnyValue("Mina"));
    EXPECT_EQ(summary.at("senderHandle"), AnyValue("u-7"));
    EXPECT_EQ(summary.at("conversationIdentifier"), AnyValue("c-1"));
    EXPECT_EQ(summary.at("message"), AnyValue("See you at 7?"));
    EXPECT_EQ(provider->communicationImageData(), avatars["https://img.example/mina.png"]);
    EXPECT_EQ(deliveries[0].content->body(), "See you at 7?");
    EXPECT_EQ(deliveries[0].content->userInfo(), kChat);
    EXPECT_TRUE(output.str().empty());
}

TEST_F(NotificationServiceTest, PayloadsThatAreNotRebuiltAreDeliveredUnchanged) {
    struct Case {
        const char* name;
        AnyValue::Dictionary userInfo;
    };
    auto with = [](std::string key, AnyValue value) {
        auto userInfo = kChat;
        userInfo[key] = std::move(value);
        return userInfo;
    };
    const Case cases[] = {
        {"typeInOtherCase", with("type", "Chat")},
        {"otherType", with("type", "reminder")},
        {"noType",
         [] {
             auto u = kChat;
             u.erase("type");
             return u;
         }()},
        {"numericSenderId", with("sender_id", 42)},
        {"numericSenderName", with("sender_name", 7.5)},
        {"unwritableUserInfo", with("ratio", std::nan(""))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        deliveries.clear();
        avatarRequests.clear();
        auto service = makeService();
        service->didReceive(makeRequest(c.userInfo, "body"), handler());
        advance(200ms);
        ASSERT_EQ(deliveries.size(), 1u);
        EXPECT_FALSE(deliveries[0].content->contentProvider());
        EXPECT_EQ(deliveries[0].content->body(), "body");
        EXPECT_TRUE(avatarRequests.empty());  // the builder never ran
    }
}

TEST_F(NotificationServiceTest, ChatWithoutSenderFieldsStillBuilds) {
    auto service = makeService();
    service->didReceive(makeRequest({{"type", "chat"}, {"sender_image_url", "not a url"}}, "hi"), handler());
    advance(200ms);
    ASSERT_EQ(deliveries.size(), 1u);
    const auto& provider = deliveries[0].content->contentProvider();
    ASSERT_TRUE(provider);
    const auto summary = provider->communicationSummary();
    EXPECT_EQ(summary.at("senderName"), AnyValue(AnyValue::null));
    EXPECT_EQ(summary.at("senderHandle"), AnyValue(AnyValue::null));
    EXPECT_EQ(summary.at("conversationIdentifier"), AnyValue(AnyValue::null));
    EXPECT_EQ(summary.at("message"), AnyValue("hi"));
    EXPECT_FALSE(provider->communicationImageData());
    EXPECT_TRUE(avatarRequests.empty());  // not a URL: nothing read
}

TEST_F(NotificationServiceTest, FailedAvatarLeavesItOut) {
    auto service = makeService();
    service->didReceive(makeRequest(kChat), handler());  // the loader has no such avatar
    advance(200ms);
    ASSERT_EQ(deliveries.size(), 1u);
    ASSERT_TRUE(deliveries[0].content->contentProvider());
    EXPECT_FALSE(deliveries[0].content->contentProvider()->communicationImageData());
    EXPECT_EQ(avatarRequests.size(), 1u);
}

TEST_F(NotificationServiceTest, FailedUpdatePrintsOneLineAndDeliversAsReceived) {
    UserNotifications::detail::setDeclaredIntentTypesForTesting(std::vector<std::string>{});
    auto service = makeService();
    service->didReceive(makeRequest(kChat, "body"), handler());
    advance(200ms);
    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_FALSE(deliveries[0].content->contentProvider());
    EXPECT_EQ(output.str(),
              "Error updating communication notif content: Error Domain=UNErrorDomain Code=1500 \"The extension does "
              "not declare support for INSendMessageIntent.\"\n");
}

TEST_F(NotificationServiceTest, ExpiryBeforeAnyRequestDoesNothing) {
    auto service = makeService();
    service->serviceExtensionTimeWillExpire();
    EXPECT_TRUE(deliveries.empty());
    EXPECT_TRUE(customerIOCalls.empty());
    EXPECT_FALSE(service->contentHandler());
    EXPECT_FALSE(service->bestAttemptContent());
}

TEST_F(NotificationServiceTest, HandlerIsCalledOnceWhateverComesFirst) {
    auto service = makeService();
    service->didReceive(makeRequest({}, "first"), handler());
    service->serviceExtensionTimeWillExpire();  // before the rebuild
    advance(200ms);
    service->serviceExtensionTimeWillExpire();  // after it
    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_EQ(service->deliveryPath("r1"), "expiry");
    // The state of the request stays readable after delivery.
    EXPECT_TRUE(service->contentHandler());
    EXPECT_EQ(service->bestAttemptContent()->body(), "first");
}

TEST_F(NotificationServiceTest, OverlappingRequestsDeliverTheirOwnContent) {
    auto service = makeService();
    service->didReceive(makeRequest({{"n", 1}}, "one", "r1"), handler("r1"));
    advance(100ms);
    service->didReceive(makeRequest({{"n", 2}}, "two", "r2"), handler("r2"));
    advance(100ms);
    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_EQ(deliveries[0].request, "r1");
    EXPECT_EQ(deliveries[0].content->body(), "one");
    advance(100ms);
    ASSERT_EQ(deliveries.size(), 2u);
    EXPECT_EQ(deliveries[1].request, "r2");
    EXPECT_EQ(deliveries[1].content->body(), "two");
}

TEST_F(NotificationServiceTest, ContentThatCannotBeCopiedAsMutableIsNotDeliveredByTheService) {
    class FixedContent final : public UNNotificationContent {
    public:
        std::shared_ptr<UNNotificationContent> mutableCopy() const override { return std::make_shared<FixedContent>(); }
    };
    auto service = makeService();
    service->didReceive(std::make_shared<UNNotificationRequest>("r1", std::make_shared<FixedContent>()), handler());
    EXPECT_FALSE(service->bestAttemptContent());
    advance(200ms);
    service->serviceExtensionTimeWillExpire();
    EXPECT_TRUE(deliveries.empty());
}

TEST_F(NotificationServiceTest, ReleasedServiceDeliversNothingLater) {
    auto service = makeService();
    service->didReceive(makeRequest({}), handler());
    service.reset();
    advance(200ms);
    EXPECT_TRUE(deliveries.empty());
}

TEST_F(NotificationServiceTest, AvatarDownloadLeavesRoomBeforeTheTimeLimit) {
    struct Case {
        const char* name;
        std::optional<Dispatch::Duration> limitFromNow;
        Dispatch::Duration timeout;  // what is left at the rebuild, 200 ms later, less the reserve
    };
    const Case cases[] = {
        {"noLimitAnnounced", std::nullopt, maximumAvatarTimeout},
        {"longLimit", 30s, maximumAvatarTimeout},
        {"shortLimit", 2s, 800ms},
        {"limitAlmostReached", 500ms, 0ms},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        avatarRequests.clear();
        deliveries.clear();
        auto service = makeService();
        if (c.limitFromNow) service->setTimeLimitDeadline(scope.scheduler().now() + *c.limitFromNow);
        service->didReceive(makeRequest(kChat), handler());
        advance(200ms);
        ASSERT_EQ(avatarRequests.size(), 1u);
        EXPECT_EQ(avatarRequests[0].second, c.timeout);
        EXPECT_EQ(deliveries.size(), 1u);
    }
}

}  // namespace
}  // namespace VurizNotificationExtension

// A notification service with recording doubles: a private system root with the app group's
// defaults, the main queue on a manual scheduler, a recording analytics client, customer-messaging
// service and push-messaging support, and an avatar reader that answers from a table.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "Dispatch/MainQueue.h"
#include "Foundation/UserDefaults.h"
#include "TestSupport/TemporarySystemRoot.h"
#include "UserNotifications/UNNotificationContent.h"
#include "VurizEnvironment/BuildEnvironment.hpp"
#include "VurizNotificationExtension/NotificationService.h"

namespace VurizNotificationExtension::testing {

using Foundation::AnyValue;
using UserNotifications::UNMutableNotificationContent;
using UserNotifications::UNNotificationContent;
using UserNotifications::UNNotificationRequest;

// Both methods append to one `calls` list, so a test can check the order of tracking and flushing
// as well as the count. For example, track, flush, track leaves three entries in `calls` but two
// in `tracks`.
class RecordingAnalytics final : public NotificationAnalyticsClient {
public:
    struct Track {
        std::string name;
        std::optional<AnyValue::Dictionary> properties;
    };
    void track(const std::string& name, const std::optional<AnyValue::Dictionary>& properties) override {
        // Holds the method name and not the event name; the event name and its properties go to
        // `tracks`.
        calls.push_back("track");
        tracks.push_back({name, properties});
    }
    void flush() override { calls.push_back("flush"); }
    std::vector<std::string> calls;
    std::vector<Track> tracks;
};

// Makes a request whose content has `userInfo` and the texts given.
inline std::shared_ptr<const UNNotificationRequest> makeRequest(AnyValue::Dictionary userInfo,
                                                                std::string body = "Hello",
                                                                std::string identifier = "r1") {
    auto content = std::make_shared<UNMutableNotificationContent>();
    content->setTitle("Title");
    content->setBody(std::move(body));
    content->setUserInfo(std::move(userInfo));
    return std::make_shared<UNNotificationRequest>(std::move(identifier), content);
}

class ServiceFixture : public ::testing::Test {
protected:
    // `request` is the label passed to `handler()`, not something read back from the delivered
    // content.
    struct Delivery {
        std::string request;
        std::shared_ptr<UNNotificationContent> content;
    };

    ServiceFixture() {
        // The declared types are state outside the fixture, so the value returned here is kept for
        // the destructor to put back; otherwise this test's list would stay in force for later
        // tests.
        previousIntents_ = UserNotifications::detail::setDeclaredIntentTypesForTesting(
            std::vector<std::string>{"INSendMessageIntent"});
    }
    ~ServiceFixture() override { UserNotifications::detail::setDeclaredIntentTypesForTesting(previousIntents_); }

    // Stores `market` as the main app does (none: nothing stored).
    void storeMarket(const std::optional<std::string>& market) {
        // The suite has the same app group identifier as the `appDefaults` built in `makeService`,
        // which is how the service comes to see the stored market.
        auto suite = Foundation::UserDefaults::suite(VurizEnvironment::appGroupIdentifier());
        if (market) {
            suite->set("lastResolvedMarketKey", Foundation::PlistValue::string(*market));
        } else {
            // Clears a value that an earlier call in the same test may have stored.
            suite->removeObject("lastResolvedMarketKey");
        }
    }

    // The doubles capture `this` and read the fixture's members when they are called, so a test
    // may change `cachedUserId`, `avatars` or `customerIOTakes` after making the service. The
    // service must not call them once the fixture is gone.
    std::shared_ptr<NotificationService> makeService() {
        NotificationService::Dependencies d;
        d.analyticsClient = [this] { return analytics; };
        d.appDefaults = std::make_shared<VurizFoundation::VurizAppDefaults>(
            nullptr, VurizEnvironment::appGroupIdentifier(), nullptr);
        d.cachedUserId = [this](const Foundation::UserDefaults::Deadline&) { return cachedUserId; };
        d.customerIONotificationService =
            std::make_shared<VurizCustomerIONotificationExtension::CustomerIONotificationService>(
                [this] { customerIOCalls.push_back("initialize"); },
                [this](const std::shared_ptr<const UNNotificationRequest>&, UserNotifications::ContentHandler handler) {
                    customerIOCalls.push_back("didReceive");
                    // The handler is only kept, not run: the test decides when to call it. A
                    // second call replaces the first handler.
                    customerIOHandler = std::move(handler);
                    return customerIOTakes;
                },
                [this] { customerIOCalls.push_back("expire"); });
        d.pushMessagingSupport = [this](std::shared_ptr<UNNotificationContent> content,
                                        const UserNotifications::ContentHandler& handler) {
            ++pushMessagingCalls;
            // Runs the handler before returning, with the content unchanged.
            handler(std::move(content));
        };
        d.mainQueue = Dispatch::mainQueue();
        d.avatarLoader = [this](const Foundation::URL& url,
                                Dispatch::Duration timeout) -> std::optional<std::vector<std::uint8_t>> {
            // Recorded before the lookup, so requests for unknown avatars show up too. The timeout
            // is noted but never waited for.
            avatarRequests.push_back({url.absoluteString(), timeout});
            const auto found = avatars.find(url.absoluteString());
            // A URL missing from the table gives no value, while one mapped to an empty vector
            // gives empty data. Keys must match the absolute string exactly.
            if (found == avatars.end()) return std::nullopt;
            return found->second;
        };
        d.output = &output;
        return std::make_shared<NotificationService>(std::move(d));
    }

    UserNotifications::ContentHandler handler(std::string request = "r1") {
        return [this, request](std::shared_ptr<UNNotificationContent> content) {
            // Appends on each call, so a request delivered twice leaves two entries.
            deliveries.push_back({request, std::move(content)});
        };
    }

    void advance(Dispatch::Duration by) { scope.scheduler().advance(by); }

    // Declared first, so it is built before the other members and destroyed after them.
    TestSupport::TemporarySystemRoot root;
    Dispatch::MainQueueTestScope scope;
    std::shared_ptr<RecordingAnalytics> analytics = std::make_shared<RecordingAnalytics>();
    std::optional<std::string> cachedUserId;
    bool customerIOTakes = false;
    std::vector<std::string> customerIOCalls;
    UserNotifications::ContentHandler customerIOHandler;
    int pushMessagingCalls = 0;
    std::map<std::string, std::vector<std::uint8_t>> avatars;
    std::vector<std::pair<std::string, Dispatch::Duration>> avatarRequests;
    std::ostringstream output;
    std::vector<Delivery> deliveries;

private:
    std::optional<std::vector<std::string>> previousIntents_;
};

}  // namespace VurizNotificationExtension::testing

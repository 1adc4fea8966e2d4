// Fuzzes a push on its customer-messaging path: the JSON text, the content the notification host
// makes of a push with an "aps" dictionary, and the customer-messaging client's handling of it with
// delivery receipts on (posted to a loopback port that refuses them, so nothing leaves the machine).
// The client must take a push exactly when its user info holds a dictionary "cio" with a non-empty
// text "delivery_id", and then deliver the content as received exactly once (after the receipt
// ended, and not again when time runs out); a push it does not take must never reach its handler.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>

#include "CustomerMessaging/MessagingPush.h"
#include "Foundation/JSONSerialization.h"
#include "FuzzSupport.hpp"
#include "UserNotifications/NotificationServiceHost.h"
#include "UserNotifications/UNNotificationRequest.h"

namespace {

// Points the delivery receipts at a loopback port held bound but not listening: a connection there
// is refused at once.
bool setUpCustomerMessaging() {
    const int holder = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (holder < 0 || ::bind(holder, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(holder, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        std::abort();
    }
    const std::string url = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/v1";
    setenv(std::string(CustomerMessaging::trackURLVariable).c_str(), url.c_str(), 1);
    CustomerMessaging::MessagingPush::initializeForExtension(
        CustomerMessaging::PushConfigBuilder("fuzz-key").autoTrackPushEvents(true).build());
    return true;
}

struct Deliveries {
    std::mutex mutex;
    std::condition_variable changed;
    int calls = 0;
    std::shared_ptr<UserNotifications::UNNotificationContent> content;
};

bool isCustomerMessagingPush(const Foundation::AnyValue::Dictionary& userInfo) {
    const auto marker = userInfo.find("cio");
    if (marker == userInfo.end() || !marker->second.asDictionary()) return false;
    const auto* fields = marker->second.asDictionary();
    const auto id = fields->find("delivery_id");
    return id != fields->end() && id->second.asString() && !id->second.asString()->empty();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = setUpCustomerMessaging();
    (void)ready;
    Foundation::AnyValue push;
    try {
        push = Foundation::JSONSerialization::jsonObject(std::string(reinterpret_cast<const char*>(data), size));
    } catch (const std::exception&) { return 0; }
    const auto* dictionary = push.asDictionary();
    if (!dictionary) return 0;
    const auto aps = dictionary->find("aps");
    if (aps == dictionary->end() || !aps->second.asDictionary()) return 0;
    const auto content = UserNotifications::contentFromPush(*dictionary);
    if (!content) VurizFuzz::fail("a push with an \"aps\" dictionary gave no content", "");
    const auto request = std::make_shared<UserNotifications::UNNotificationRequest>("fuzz", content);

    const auto deliveries = std::make_shared<Deliveries>();
    auto& client = CustomerMessaging::MessagingPush::shared();
    const bool handled = client.didReceive(request, [deliveries](auto delivered) {
        const std::lock_guard lock(deliveries->mutex);
        ++deliveries->calls;
        deliveries->content = std::move(delivered);
        deliveries->changed.notify_all();
    });
    if (handled != isCustomerMessagingPush(content->userInfo())) {
        VurizFuzz::fail(handled ? "the client took a push that is not its own" : "the client left its own push",
                        Foundation::JSONSerialization::string(content->userInfo()));
    }
    std::unique_lock lock(deliveries->mutex);
    if (handled &&
        !deliveries->changed.wait_for(lock, std::chrono::seconds(10), [&] { return deliveries->calls > 0; })) {
        VurizFuzz::fail("the push was not delivered after its receipt ended", "");
    }
    lock.unlock();
    client.serviceExtensionTimeWillExpire();
    lock.lock();
    if (deliveries->calls != (handled ? 1 : 0)) {
        VurizFuzz::fail("the push was delivered other than once", std::to_string(deliveries->calls) + " times");
    }
    if (handled && deliveries->content->userInfo() != content->userInfo()) {
        VurizFuzz::fail("the push was delivered changed", "");
    }
    return 0;
}

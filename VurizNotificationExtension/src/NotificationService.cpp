// The notification service: tracks every push, hands it to the customer-messaging service in the
// global market, otherwise rebuilds chat pushes as communication notifications.
#include "VurizNotificationExtension/NotificationService.h"

#include <iostream>

#include "CachedUserId/CachedUserId.h"
#include "CustomerMessaging/MessagingPush.h"
#include "CustomerMessaging/PushMessagingExtensionHelper.h"
#include "Dispatch/MainQueue.h"
#include "Foundation/JSONDecoder.h"
#include "Foundation/JSONSerialization.h"
#include "VurizEnvironment/BuildEnvironment.hpp"
#include "VurizEnvironment/StorefrontResolver.hpp"

namespace VurizNotificationExtension {

using UserNotifications::ContentHandler;
using UserNotifications::UNMutableNotificationContent;
using UserNotifications::UNNotificationContent;
using UserNotifications::UNNotificationRequest;

// One request: its handler, its copy of the content and whether it has been delivered.
struct NotificationService::RequestState {
    std::string identifier;
    ContentHandler handler;
    std::shared_ptr<UNMutableNotificationContent> bestAttemptContent;
    // Atomic because the expiry path reads it outside `mutex_`, possibly while `didReceive` is
    // setting it.
    std::atomic<bool> customerIOHandles{false};
    // Whoever turns this from false to true calls the handler; a later attempt finds it true and
    // stops.
    std::atomic<bool> delivered{false};
};

std::shared_ptr<VurizFoundation::VurizAppDefaults> notificationAppDefaults() {
    static const auto defaults = std::make_shared<VurizFoundation::VurizAppDefaults>(
        [] { return std::optional<std::string>(); }, VurizEnvironment::appGroupIdentifier(), [] { return false; });
    return defaults;
}

std::shared_ptr<NotificationAnalyticsClient> notificationAnalyticsClient() {
    // Environment and market are read once, on the first call, and hold for the process: a market
    // resolved later does not move this client. With none resolved yet, events go out as for the
    // global market.
    static const auto client = makeSegmentAnalyticsClient(NotificationAnalyticsConfiguration{
        .environment = VurizEnvironment::currentEnvironment(),
        .market = VurizEnvironment::StorefrontResolver::lastResolvedMarket(*notificationAppDefaults())
                      .value_or(VurizEnvironment::Market::global),
        .trackApplicationLifecycleEvents = false,
        .startProcessingImmediately = true,
    });
    return client;
}

const Foundation::JSONDecoder& notificationPayloadDecoder() {
    static const Foundation::JSONDecoder decoder;
    return decoder;
}

NotificationService::NotificationService() : NotificationService(Dependencies{}) {}

NotificationService::NotificationService(Dependencies dependencies) : dependencies_(std::move(dependencies)) {
    // Each dependency left empty gets its real counterpart, so a test can replace one and keep the
    // rest. The analytics entry is a function, not called until `analytics()` first needs the
    // client.
    if (!dependencies_.analyticsClient) dependencies_.analyticsClient = notificationAnalyticsClient;
    if (!dependencies_.appDefaults) dependencies_.appDefaults = notificationAppDefaults();
    if (!dependencies_.cachedUserId)
        dependencies_.cachedUserId = CachedUserId::UserDefaultsExt::cachedLastSignedInUserId;
    if (!dependencies_.pushMessagingSupport) {
        dependencies_.pushMessagingSupport = PushMessaging::ExtensionHelper::populateNotificationContent;
    }
    if (!dependencies_.mainQueue) dependencies_.mainQueue = Dispatch::mainQueue();
    if (!dependencies_.avatarLoader) dependencies_.avatarLoader = downloadAvatar;
    if (!dependencies_.output) dependencies_.output = &std::cout;
    // The customer-messaging client's warnings go where the analytics pipeline's go.
    CustomerMessaging::MessagingPush::setLogHandler([](CustomerMessaging::LogLevel level, const std::string& line) {
        if (level == CustomerMessaging::LogLevel::warning || level == CustomerMessaging::LogLevel::error) {
            std::cerr << "customer messaging: " << line << '\n';
        }
    });
    customerIONotificationService_ =
        dependencies_.customerIONotificationService
            ? dependencies_.customerIONotificationService
            : std::make_shared<VurizCustomerIONotificationExtension::CustomerIONotificationService>();
}

// Answers for the latest request, even after its delivery, since delivery takes a request out of
// `pending_` but leaves `current_` alone. Before the first request the handler is empty.
ContentHandler NotificationService::contentHandler() const {
    std::lock_guard lock(mutex_);
    return current_ ? current_->handler : ContentHandler{};
}

std::shared_ptr<UNMutableNotificationContent> NotificationService::bestAttemptContent() const {
    std::lock_guard lock(mutex_);
    return current_ ? current_->bestAttemptContent : nullptr;
}

bool NotificationService::customerIOHandlesCurrentRequest() const {
    std::lock_guard lock(mutex_);
    return current_ && current_->customerIOHandles.load();
}

std::shared_ptr<NotificationAnalyticsClient> NotificationService::analytics() {
    std::lock_guard lock(mutex_);
    // Created under the lock, so requests arriving together share one client.
    if (!analytics_) analytics_ = dependencies_.analyticsClient();
    return analytics_;
}

// Customer messaging, the rebuild and the expiry can all try to answer the same request; the
// atomic exchange lets the first through and turns the others away.
void NotificationService::deliver(const std::shared_ptr<RequestState>& state,
                                  std::shared_ptr<UNNotificationContent> content, const char* path) {
    if (state->delivered.exchange(true)) return;  // each request is delivered once
    {
        // The lock ends with this block, before the handler runs, so a handler that calls back
        // into the service does not meet a held mutex.
        std::lock_guard lock(mutex_);
        std::erase(pending_, state);
    }
    noteDeliveryPath(state->identifier, path);
    if (state->handler) state->handler(std::move(content));
}

// Wraps a request for code that answers later. It holds the state strongly and the service weakly,
// so an answer still reaches the handler once the service is gone. `path` is kept as a bare
// pointer and must outlive the wrapper; the callers pass string literals.
ContentHandler NotificationService::onceHandler(const std::shared_ptr<RequestState>& state, const char* path) {
    std::weak_ptr<UserNotifications::UNNotificationServiceExtension> weak = weak_from_this();
    return [weak, state, path](std::shared_ptr<UNNotificationContent> content) {
        if (auto self = std::static_pointer_cast<NotificationService>(weak.lock())) {
            self->deliver(state, std::move(content), path);
        } else if (!state->delivered.exchange(true) && state->handler) {
            state->handler(std::move(content));
        }
    };
}

void NotificationService::didReceive(std::shared_ptr<const UNNotificationRequest> request,
                                     ContentHandler contentHandler) {
    auto state = std::make_shared<RequestState>();
    state->identifier = request->identifier();
    state->handler = std::move(contentHandler);
    state->bestAttemptContent = UserNotifications::asMutable(request->content()->mutableCopy());
    {
        // Registered before the user id lookup and the tracking, so that if time runs out during
        // either, the expiry path already finds the request.
        std::lock_guard lock(mutex_);
        current_ = state;
        pending_.push_back(state);
    }

    // The event: the user info as found, the cached user id (or none) and the body.
    const auto& content = *request->content();
    Foundation::AnyValue::Dictionary properties = content.userInfo();
    // The cached id replaces a `user_id` that came in the push. With none cached, the push's own
    // is removed: a push saying "7" is then tracked without a user id.
    if (auto userId = dependencies_.cachedUserId(userIdLookupDeadline())) {
        properties["user_id"] = *userId;
    } else {
        properties.erase("user_id");
    }
    properties["sender_body"] = content.body();
    const auto client = analytics();
    client->track(std::string(pushNotificationReceivedEvent), properties);
    client->flush();

    state->customerIOHandles = false;
    // Read anew for each request. An unresolved market does not equal global, so such a push skips
    // customer messaging.
    const auto market = VurizEnvironment::StorefrontResolver::lastResolvedMarket(*dependencies_.appDefaults);
    const bool global = market == VurizEnvironment::Market::global;
    if (global) {
        // A true result leaves the answer to customer messaging, through the wrapped handler; a
        // false one lets the request go on to the delayed rebuild.
        const bool handled =
            customerIONotificationService_->didReceive(request, onceHandler(state, "customerMessaging"));
        state->customerIOHandles = handled;
        if (handled) return;
    }
    std::weak_ptr<UserNotifications::UNNotificationServiceExtension> weak = weak_from_this();
    dependencies_.mainQueue->asyncAfter(rebuildDelay, [weak, global, state] {
        if (auto self = std::static_pointer_cast<NotificationService>(weak.lock())) {
            self->deliverRebuiltContent(global, state);
        }
    });
}

Dispatch::Duration NotificationService::avatarTimeout() const {
    const auto deadline = timeLimitDeadline();
    if (!deadline) return maximumAvatarTimeout;
    // The time of the main queue's scheduler: the monotonic clock the system's deadline is on.
    const auto left = *deadline - dependencies_.mainQueue->scheduler()->now() - avatarTimeLimitReserve;
    return std::clamp<Dispatch::Duration>(left, Dispatch::Duration::zero(), maximumAvatarTimeout);
}

Foundation::UserDefaults::Deadline NotificationService::userIdLookupDeadline() const {
    // On the main queue's scheduler: the monotonic clock the system's deadline is on.
    const auto scheduler = dependencies_.mainQueue->scheduler();
    const auto deadline = timeLimitDeadline();
    if (!deadline) return {Dispatch::deadlineAfter(scheduler->now(), maximumUserIdLookup), scheduler};
    // Never earlier than the clock's zero: a deadline at 3 s with a reserve of 5 s gives 0, not -2
    // s. The scheduler goes along so that the instant is compared on the clock it was taken from.
    return {std::max(*deadline - userIdLookupTimeLimitReserve, Dispatch::Instant{}), scheduler};
}

void NotificationService::deliverRebuiltContent(bool viaExtensionHelper, const std::shared_ptr<RequestState>& state) {
    // The expiry may have answered during the delay. This check spares a useless avatar download;
    // the exchange in `deliver` is what keeps delivery single.
    if (!state->bestAttemptContent || state->delivered) return;
    std::shared_ptr<UNNotificationContent> content = state->bestAttemptContent;
    try {
        // The user info is written out as JSON so that the typed decoder can read it. `data` must
        // outlive the decoding, as the span only borrows its bytes.
        const auto data = Foundation::JSONSerialization::data(state->bestAttemptContent->userInfo());
        const auto payload = notificationPayloadDecoder().decode<NotifContentPayloadRemoteModel>(
            std::span<const std::uint8_t>(data.data(), data.size()));
        if (payload.type == "chat") {
            if (auto rebuilt = communicationContent(*state->bestAttemptContent, payload, dependencies_.avatarLoader,
                                                    avatarTimeout(), *dependencies_.output)) {
                content = std::move(rebuilt);
            }
        }
    } catch (const std::exception&) {
        // A user info that cannot be written or a payload that does not decode: deliver as received.
    }
    // The helper gets the content, rebuilt or not, and answers through the wrapped handler, so the
    // expiry can still come first while it works.
    if (viaExtensionHelper) {
        dependencies_.pushMessagingSupport(std::move(content), onceHandler(state, "rebuildViaPushMessaging"));
    } else {
        deliver(state, std::move(content), "rebuild");
    }
}

void NotificationService::serviceExtensionTimeWillExpire() {
    std::vector<std::shared_ptr<RequestState>> waiting;
    {
        std::lock_guard lock(mutex_);
        // A copy, because `deliver` takes the lock itself and erases from `pending_` while the
        // loop below runs.
        waiting = pending_;
    }
    const bool customerIOHolds =
        std::any_of(waiting.begin(), waiting.end(), [](const auto& state) { return state->customerIOHandles.load(); });
    // Told first, so it can still answer with its own content. A request it answers here is
    // already marked delivered, and the loop passes over it; one it leaves open goes out with the
    // content as held.
    if (customerIOHolds) customerIONotificationService_->serviceExtensionTimeWillExpire();
    for (const auto& state : waiting) {
        if (state->handler && state->bestAttemptContent) deliver(state, state->bestAttemptContent, "expiry");
    }
}

}  // namespace VurizNotificationExtension

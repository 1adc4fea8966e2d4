// The customer-messaging client's push side: takes its own pushes, records their delivery and
// delivers them.
#include "CustomerMessaging/MessagingPush.h"

#include <atomic>
#include <chrono>
#include <mutex>

#include "Dispatch/SerialQueue.h"
#include "Foundation/Bundle.h"
#include "Foundation/Date.h"
#include "Foundation/ProcessInfo.h"
#include "Foundation/URL.h"
#include "HTTP/Loopback.h"
#include "HTTP/Session.h"
#include "UserNotifications/ExtensionActivity.h"

namespace CustomerMessaging {

struct MessagingPush::Pending {
    std::shared_ptr<const UserNotifications::UNNotificationRequest> request;
    UserNotifications::ContentHandler handler;
    std::shared_ptr<UserNotifications::ExtensionActivity> activity;
    std::atomic<bool> delivered{false};
};

namespace {

// Seconds the delivery receipt may take in all, however slowly its answer comes; the content is
// delivered when it ends either way.
constexpr double kReceiptTimeout = 5;
// Bytes of the receipt's answer read: its content is never used.
constexpr std::uint64_t kKeptReceiptAnswerBytes = 4096;

std::mutex logMutex;
LogHandler& logHandler() {
    static LogHandler* handler = new LogHandler;  // lives as long as the process
    return *handler;
}

void log(LogLevel level, const std::string& message) {
    LogHandler handler;
    {
        std::lock_guard lock(logMutex);
        handler = logHandler();
    }
    if (handler) handler(level, message);
}

// Tells of a receipt that failed (never the key, which travels in a header only).
void logFailedReceipt(const HTTP::DataResponse& response, const HTTP::HTTPClientError& failure) {
    const std::string reason =
        failure.kind() == HTTP::HTTPClientError::Kind::responseValidationFailed && response.response
            ? "status " + std::to_string(response.response->statusCode)
            : std::string(failure.what());
    log(LogLevel::warning, "the delivery receipt failed (" + reason + "); the notification is delivered without it");
}

// Returns the delivery id of the client's marker, or none when the push is not the client's.
std::optional<std::string> deliveryId(const UserNotifications::UNNotificationRequest& request) {
    const auto& userInfo = request.content()->userInfo();
    const auto marker = userInfo.find("cio");
    if (marker == userInfo.end() || !marker->second.asDictionary()) return std::nullopt;
    const auto* id = marker->second["delivery_id"].asString();
    if (!id || id->empty()) return std::nullopt;
    return *id;
}

bool isUsableTrackURL(const std::string& text) {
    const auto url = Foundation::URL::fromString(text);
    if (!url || !url->scheme() || !url->host()) return false;
    // The loopback rule (plain http only to this machine, no address that names no host), and no user
    // info: a configured URL carries no credential of its own, nor another host read as one.
    const auto destination = HTTP::urlDestination(text);
    return destination && !destination->hasUserInfo && !HTTP::transferRefusal(text);
}

}  // namespace

void MessagingPush::setLogHandler(LogHandler handler) {
    std::lock_guard lock(logMutex);
    logHandler() = std::move(handler);
}

void MessagingPush::initializeForExtension(PushConfiguration configuration) {
    auto& push = shared();
    std::lock_guard lock(push.mutex_);
    push.configuration_ = std::move(configuration);
    if (!push.session_) {
        push.session_ = HTTP::Session::create(
            {.timeoutIntervalForRequest = kReceiptTimeout, .timeoutIntervalForResource = kReceiptTimeout});
    }
}

MessagingPush& MessagingPush::shared() {
    static MessagingPush* instance = new MessagingPush;  // lives as long as the process
    return *instance;
}

std::optional<PushConfiguration> MessagingPush::configuration() const {
    std::lock_guard lock(mutex_);
    return configuration_;
}

std::string MessagingPush::trackURL() {
    if (auto value = Foundation::ProcessInfo::processInfo().environmentValue(trackURLVariable)) return *value;
    if (auto info = Foundation::Bundle::main()->objectForInfoDictionaryKey(trackURLInfoKey)) {
        if (const auto* text = info->asString()) return *text;
    }
    return std::string(defaultTrackURL);
}

bool MessagingPush::didReceive(const std::shared_ptr<const UserNotifications::UNNotificationRequest>& request,
                               UserNotifications::ContentHandler contentHandler) {
    if (!request || !request->content()) return false;
    const auto id = deliveryId(*request);
    if (!id) return false;
    std::shared_ptr<HTTP::Session> session;
    PushConfiguration configuration;
    std::shared_ptr<Pending> pending;
    {
        std::lock_guard lock(mutex_);
        // Not set up: the push is not taken, so its handler stays unused and no activity starts.
        if (!configuration_) return false;
        configuration = *configuration_;
        session = session_;
        pending = std::make_shared<Pending>();
        pending->request = request;
        pending->handler = std::move(contentHandler);
        pending->activity = UserNotifications::ExtensionActivity::begin("customer-messaging delivery receipt");
        pending_.push_back(pending);
    }
    std::string url = trackURL();
    if (!configuration.autoTrackPushEvents || !isUsableTrackURL(url)) {
        finish(pending);
        return true;
    }
    while (!url.empty() && url.back() == '/') url.pop_back();
    const HTTP::Parameters receipt{
        {"delivery_id", *id},
        {"event", "delivered"},
        {"timestamp", static_cast<std::int64_t>(Foundation::Date::now().timeIntervalSince1970())},
    };
    const HTTP::HTTPHeaders headers{{"Authorization", "Bearer " + configuration.apiKey}};
    // Kept for the life of the process, like the client: a receipt may still end while the process exits.
    static const auto* completionQueue =
        new std::shared_ptr<Dispatch::SerialQueue>(Dispatch::SerialQueue::create("customer-messaging"));
    session->request(url + "/push/events", HTTP::HTTPMethod::post(), receipt, HTTP::JSONEncoding(), headers)
        ->validate()
        ->responseData(*completionQueue, {.keptBodyBytes = kKeptReceiptAnswerBytes},
                       [this, pending](HTTP::DataResponse response) {
                           // An empty answer is as good as any: only a failed exchange or status counts.
                           const auto* failure = response.result.asFailure();
                           if (failure && failure->kind() != HTTP::HTTPClientError::Kind::responseSerializationFailed) {
                               logFailedReceipt(response, *failure);
                           }
                           finish(pending);
                       });
    return true;
}

void MessagingPush::finish(const std::shared_ptr<Pending>& pending) {
    {
        std::lock_guard lock(mutex_);
        std::erase(pending_, pending);
    }
    if (pending->delivered.exchange(true)) return;
    if (pending->handler) pending->handler(pending->request->content()->mutableCopy());
    pending->activity->end();
}

void MessagingPush::serviceExtensionTimeWillExpire() {
    std::vector<std::shared_ptr<Pending>> held;
    {
        std::lock_guard lock(mutex_);
        held = pending_;
    }
    for (const auto& pending : held) finish(pending);
}

void MessagingPush::resetForTesting() {
    auto& push = shared();
    std::shared_ptr<HTTP::Session> session;
    {
        std::lock_guard lock(push.mutex_);
        push.configuration_.reset();
        push.pending_.clear();
        session = std::move(push.session_);
    }
    // Dropped here, outside the lock that receipts' completions take: ending the session joins its
    // thread and closes its connections (or the last receipt still running does, as it ends).
}

}  // namespace CustomerMessaging

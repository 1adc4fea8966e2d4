// UNNotificationServiceExtension: the base class of a notification service extension, the program
// the system starts to change a remote notification before it is shown.
//
// The system calls `didReceive` for a request, with a content handler the extension must call once
// with the content to show, and calls `serviceExtensionTimeWillExpire` shortly before its time for
// the request runs out. Both may come on any thread. The system also tells the extension when that
// will be (`timeLimitDeadline`), and an extension may say which of its paths delivered a request
// (`noteDeliveryPath`), which the host reports.
//
//   class Service : public UserNotifications::UNNotificationServiceExtension { … };
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "Dispatch/Scheduler.h"
#include "UserNotifications/UNNotificationRequest.h"

namespace UserNotifications {

// Receives the content to show; call it once per request.
using ContentHandler = std::function<void(std::shared_ptr<UNNotificationContent>)>;

class UNNotificationServiceExtension : public std::enable_shared_from_this<UNNotificationServiceExtension> {
public:
    virtual ~UNNotificationServiceExtension() = default;

    virtual void didReceive(std::shared_ptr<const UNNotificationRequest> request, ContentHandler contentHandler) = 0;
    virtual void serviceExtensionTimeWillExpire() = 0;

    // The monotonic time at which the system will call `serviceExtensionTimeWillExpire`; none when
    // it has not said.
    std::optional<Dispatch::Instant> timeLimitDeadline() const;
    void setTimeLimitDeadline(std::optional<Dispatch::Instant> deadline);

    // Records which path delivered the request `identifier` (the host reports it).
    void noteDeliveryPath(const std::string& identifier, std::string path);
    // Returns the path last recorded for `identifier`.
    std::optional<std::string> deliveryPath(const std::string& identifier) const;

protected:
    UNNotificationServiceExtension() = default;

private:
    mutable std::mutex mutex_;
    std::optional<Dispatch::Instant> deadline_;
    std::optional<std::pair<std::string, std::string>> lastPath_;
};

}  // namespace UserNotifications

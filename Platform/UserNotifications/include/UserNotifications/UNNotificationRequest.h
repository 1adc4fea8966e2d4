// UNNotificationRequest: one notification the system asks an extension to handle: its identifier
// and content. Immutable; share freely between threads.
//
//   auto request = std::make_shared<UserNotifications::UNNotificationRequest>("id-1", content);
#pragma once

#include <memory>
#include <string>

#include "UserNotifications/UNNotificationContent.h"

namespace UserNotifications {

class UNNotificationRequest {
public:
    UNNotificationRequest(std::string identifier, std::shared_ptr<const UNNotificationContent> content)
        : identifier_(std::move(identifier)), content_(std::move(content)) {}

    const std::string& identifier() const { return identifier_; }
    const std::shared_ptr<const UNNotificationContent>& content() const { return content_; }

private:
    std::string identifier_;
    std::shared_ptr<const UNNotificationContent> content_;
};

}  // namespace UserNotifications

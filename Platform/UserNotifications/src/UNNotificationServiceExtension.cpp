// The extension base class: the deadline the system announced and the delivery path notes.
#include "UserNotifications/UNNotificationServiceExtension.h"

namespace UserNotifications {

// The deadline and the latest delivery note share one mutex, and the getters return copies, so a
// value stays valid after the lock is released.
std::optional<Dispatch::Instant> UNNotificationServiceExtension::timeLimitDeadline() const {
    std::lock_guard lock(mutex_);
    return deadline_;
}

void UNNotificationServiceExtension::setTimeLimitDeadline(std::optional<Dispatch::Instant> deadline) {
    std::lock_guard lock(mutex_);
    deadline_ = deadline;
}

// Each note replaces the one before, whatever its identifier: after notes for "a" and then "b",
// `deliveryPath("a")` returns nothing.
void UNNotificationServiceExtension::noteDeliveryPath(const std::string& identifier, std::string path) {
    std::lock_guard lock(mutex_);
    lastPath_ = std::make_pair(identifier, std::move(path));
}

std::optional<std::string> UNNotificationServiceExtension::deliveryPath(const std::string& identifier) const {
    std::lock_guard lock(mutex_);
    if (!lastPath_ || lastPath_->first != identifier) return std::nullopt;
    return lastPath_->second;
}

}  // namespace UserNotifications

// UNNotificationContent: what a notification shows (title, subtitle, body, badge, sound, thread)
// and the push's custom data (`userInfo`, any JSON), with its mutable form and the update from a
// content provider (a message intent) that turns it into a communication notification.
//
// Contents are reference types held by `std::shared_ptr`. `mutableCopy()` gives a new
// `UNMutableNotificationContent` (a content kind that cannot be copied as mutable answers another
// kind; callers check with `asMutable`). `updating(from:)` asks whether the extension declares
// support for the provider's intent (the "IntentsSupported" list under "NSExtension" /
// "NSExtensionAttributes" of the main bundle's Info.plist) and throws `UNError` when it does not.
// Not synchronised: a content belongs to one thread at a time.
//
//   auto copy = UserNotifications::asMutable(request->content()->mutableCopy());
//   if (copy) copy->setBody("…");
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Foundation/AnyValue.h"
#include "Foundation/NSError.h"

namespace UserNotifications {

class UNMutableNotificationContent;

// What the system shows a communication notification with: an intent that can describe itself.
class UNNotificationContentProviding {
public:
    virtual ~UNNotificationContentProviding() = default;
    // Returns the name of the intent type ("INSendMessageIntent"), matched against the declared ones.
    virtual std::string intentTypeName() const = 0;
    // Returns what the system shows of it (sender, conversation, message), as plain values.
    virtual Foundation::AnyValue::Dictionary communicationSummary() const = 0;
    // Returns the picture the system shows beside the notification (the sender's avatar), if any.
    virtual std::optional<std::vector<std::uint8_t>> communicationImageData() const = 0;
};

class UNNotificationContent {
public:
    UNNotificationContent() = default;
    virtual ~UNNotificationContent() = default;

    const std::string& title() const { return title_; }
    const std::string& subtitle() const { return subtitle_; }
    const std::string& body() const { return body_; }
    const std::optional<std::int64_t>& badge() const { return badge_; }
    // The sound's name ("default" for the system sound); none for silence.
    const std::optional<std::string>& sound() const { return sound_; }
    const std::string& threadIdentifier() const { return threadIdentifier_; }
    const std::string& categoryIdentifier() const { return categoryIdentifier_; }
    const Foundation::AnyValue::Dictionary& userInfo() const { return userInfo_; }
    // The intent the content was updated from; null for a plain notification.
    const std::shared_ptr<const UNNotificationContentProviding>& contentProvider() const { return contentProvider_; }

    // Returns a mutable copy of this content.
    virtual std::shared_ptr<UNNotificationContent> mutableCopy() const;

    // Returns a copy updated from `provider` (a communication notification). Throws `UNError`
    // when the extension does not declare support for the provider's intent type.
    std::shared_ptr<UNNotificationContent> updating(
        std::shared_ptr<const UNNotificationContentProviding> provider) const;

protected:
    UNNotificationContent(const UNNotificationContent&) = default;
    UNNotificationContent& operator=(const UNNotificationContent&) = default;

    std::string title_;
    std::string subtitle_;
    std::string body_;
    std::optional<std::int64_t> badge_;
    std::optional<std::string> sound_;
    std::string threadIdentifier_;
    std::string categoryIdentifier_;
    Foundation::AnyValue::Dictionary userInfo_;
    std::shared_ptr<const UNNotificationContentProviding> contentProvider_;
};

class UNMutableNotificationContent final : public UNNotificationContent {
public:
    UNMutableNotificationContent() = default;
    explicit UNMutableNotificationContent(const UNNotificationContent& content) : UNNotificationContent(content) {}

    void setTitle(std::string value) { title_ = std::move(value); }
    void setSubtitle(std::string value) { subtitle_ = std::move(value); }
    void setBody(std::string value) { body_ = std::move(value); }
    void setBadge(std::optional<std::int64_t> value) { badge_ = value; }
    void setSound(std::optional<std::string> value) { sound_ = std::move(value); }
    void setThreadIdentifier(std::string value) { threadIdentifier_ = std::move(value); }
    void setCategoryIdentifier(std::string value) { categoryIdentifier_ = std::move(value); }
    void setUserInfo(Foundation::AnyValue::Dictionary value) { userInfo_ = std::move(value); }
};

// Returns `content` as the mutable kind, or null when it is of another kind.
std::shared_ptr<UNMutableNotificationContent> asMutable(const std::shared_ptr<UNNotificationContent>& content);

// An error of the notification system (domain "UNErrorDomain").
class UNError final : public Foundation::Error, public std::exception {
public:
    enum class Code : std::int64_t {
        notificationsNotAllowed = 1,
        contentProvidingNotDeclared = 1500,  // the extension does not declare the intent it updates from
    };
    UNError(Code code, std::string message) : code_(code), message_(std::move(message)) {}

    std::string errorDomain() const override { return "UNErrorDomain"; }
    std::int64_t errorCode() const override { return static_cast<std::int64_t>(code_); }
    std::string localizedDescription() const override { return message_; }
    const char* what() const noexcept override { return message_.c_str(); }
    Code code() const { return code_; }

private:
    Code code_;
    std::string message_;
};

// Returns the intent types the extension declares (read once from the main bundle's Info.plist).
std::vector<std::string> declaredIntentTypes();

namespace detail {
// Replaces the declared intent types (none: read the Info.plist again); returns the previous override.
std::optional<std::vector<std::string>> setDeclaredIntentTypesForTesting(std::optional<std::vector<std::string>> types);
}  // namespace detail

}  // namespace UserNotifications

// Intents: the values a communication notification is made of: a person's handle, the person
// (name and avatar) and the message intent that names sender, conversation and message.
//
// Plain values except the intent and the image, which are shared (`std::shared_ptr`) as the system
// keeps them. The intent is the content provider from which a notification content is updated
// (UserNotifications). Immutable once made; share freely between threads.
//
//   Intents::INPerson sender(Intents::INPersonHandle("42", Intents::INPersonHandleType::unknown),
//                            std::nullopt, "Mina", image, std::nullopt, std::nullopt);
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "UserNotifications/UNNotificationContent.h"

namespace Intents {

enum class INPersonHandleType { unknown, emailAddress, phoneNumber };

struct INPersonHandle {
    INPersonHandle(std::optional<std::string> value, INPersonHandleType type) : value(std::move(value)), type(type) {}
    std::optional<std::string> value;
    INPersonHandleType type;
    friend bool operator==(const INPersonHandle&, const INPersonHandle&) = default;
};

// A picture made from encoded image bytes (PNG, JPEG, …), kept as given.
class INImage {
public:
    explicit INImage(std::vector<std::uint8_t> imageData) : data_(std::move(imageData)) {}
    static std::shared_ptr<INImage> imageWithImageData(std::vector<std::uint8_t> imageData) {
        return std::make_shared<INImage>(std::move(imageData));
    }
    const std::vector<std::uint8_t>& imageData() const { return data_; }

private:
    std::vector<std::uint8_t> data_;
};

struct PersonNameComponents {
    std::optional<std::string> givenName;
    std::optional<std::string> familyName;
    friend bool operator==(const PersonNameComponents&, const PersonNameComponents&) = default;
};

class INPerson {
public:
    INPerson(INPersonHandle personHandle, std::optional<PersonNameComponents> nameComponents,
             std::optional<std::string> displayName, std::shared_ptr<const INImage> image,
             std::optional<std::string> contactIdentifier, std::optional<std::string> customIdentifier)
        : personHandle_(std::move(personHandle)),
          nameComponents_(std::move(nameComponents)),
          displayName_(std::move(displayName)),
          image_(std::move(image)),
          contactIdentifier_(std::move(contactIdentifier)),
          customIdentifier_(std::move(customIdentifier)) {}

    const INPersonHandle& personHandle() const { return personHandle_; }
    const std::optional<PersonNameComponents>& nameComponents() const { return nameComponents_; }
    const std::optional<std::string>& displayName() const { return displayName_; }
    const std::shared_ptr<const INImage>& image() const { return image_; }
    const std::optional<std::string>& contactIdentifier() const { return contactIdentifier_; }
    const std::optional<std::string>& customIdentifier() const { return customIdentifier_; }

private:
    INPersonHandle personHandle_;
    std::optional<PersonNameComponents> nameComponents_;
    std::optional<std::string> displayName_;
    std::shared_ptr<const INImage> image_;
    std::optional<std::string> contactIdentifier_;
    std::optional<std::string> customIdentifier_;
};

enum class INOutgoingMessageType { unknown, outgoingMessageText, outgoingMessageAudio };

// A file attached to a message.
struct INSendMessageAttachment {
    std::string fileURL;
};

class INSendMessageIntent final : public UserNotifications::UNNotificationContentProviding {
public:
    INSendMessageIntent(std::optional<std::vector<INPerson>> recipients, INOutgoingMessageType outgoingMessageType,
                        std::optional<std::string> content, std::optional<std::string> speakableGroupName,
                        std::optional<std::string> conversationIdentifier, std::optional<std::string> serviceName,
                        std::optional<INPerson> sender, std::optional<std::vector<INSendMessageAttachment>> attachments)
        : recipients_(std::move(recipients)),
          outgoingMessageType_(outgoingMessageType),
          content_(std::move(content)),
          speakableGroupName_(std::move(speakableGroupName)),
          conversationIdentifier_(std::move(conversationIdentifier)),
          serviceName_(std::move(serviceName)),
          sender_(std::move(sender)),
          attachments_(std::move(attachments)) {}

    const std::optional<std::vector<INPerson>>& recipients() const { return recipients_; }
    INOutgoingMessageType outgoingMessageType() const { return outgoingMessageType_; }
    const std::optional<std::string>& content() const { return content_; }
    const std::optional<std::string>& speakableGroupName() const { return speakableGroupName_; }
    const std::optional<std::string>& conversationIdentifier() const { return conversationIdentifier_; }
    const std::optional<std::string>& serviceName() const { return serviceName_; }
    const std::optional<INPerson>& sender() const { return sender_; }
    const std::optional<std::vector<INSendMessageAttachment>>& attachments() const { return attachments_; }

    // "INSendMessageIntent".
    std::string intentTypeName() const override;
    // "senderName", "senderHandle", "conversationIdentifier", "message" (null when absent) and
    // "recipients" (their count).
    Foundation::AnyValue::Dictionary communicationSummary() const override;
    // The sender's image bytes.
    std::optional<std::vector<std::uint8_t>> communicationImageData() const override;

private:
    std::optional<std::vector<INPerson>> recipients_;
    INOutgoingMessageType outgoingMessageType_;
    std::optional<std::string> content_;
    std::optional<std::string> speakableGroupName_;
    std::optional<std::string> conversationIdentifier_;
    std::optional<std::string> serviceName_;
    std::optional<INPerson> sender_;
    std::optional<std::vector<INSendMessageAttachment>> attachments_;
};

}  // namespace Intents

// Rebuilding a chat push as a communication notification.
#include <iostream>

#include "Foundation/NSError.h"
#include "Intents/Intents.h"
#include "VurizNotificationExtension/NotificationService.h"

namespace VurizNotificationExtension {

// Turns a chat push's content and its decoded payload into a communication notification: the
// sender becomes a person, the person and the conversation id go into a message intent, and the
// content is updated from that intent. This overload passes the real downloader, the longest
// avatar timeout and standard output to the one below, while the service passes its own loader,
// the time left and its stream. A null result means the update failed, and the caller keeps the
// content it had.
std::shared_ptr<UserNotifications::UNMutableNotificationContent> NotificationService::communicationContent(
    const UserNotifications::UNNotificationContent& content, const NotifContentPayloadRemoteModel& payload) {
    return communicationContent(content, payload, downloadAvatar, maximumAvatarTimeout, std::cout);
}

std::shared_ptr<UserNotifications::UNMutableNotificationContent> NotificationService::communicationContent(
    const UserNotifications::UNNotificationContent& content, const NotifContentPayloadRemoteModel& payload,
    const AvatarLoader& avatarLoader, Dispatch::Duration avatarTimeout, std::ostream& output) {
    Intents::INPersonHandle handle(payload.senderId, Intents::INPersonHandleType::unknown);

    std::shared_ptr<const Intents::INImage> avatar;
    // No URL, one that does not parse or a failed download leaves the avatar null; the
    // notification is still built, without a picture.
    if (payload.senderImageUrl && avatarLoader) {
        if (const auto url = Foundation::URL::fromString(*payload.senderImageUrl)) {
            if (auto data = avatarLoader(*url, avatarTimeout))
                avatar = Intents::INImage::imageWithImageData(std::move(*data));
        }
    }
    Intents::INPerson sender(std::move(handle), std::nullopt, payload.senderName, std::move(avatar), std::nullopt,
                             std::nullopt);
    auto intent = std::make_shared<Intents::INSendMessageIntent>(
        std::nullopt, Intents::INOutgoingMessageType::outgoingMessageText, content.body(), std::nullopt,
        payload.conversationId, std::nullopt, std::move(sender), std::nullopt);
    try {
        const auto updated = content.updating(intent);
        return UserNotifications::asMutable(updated->mutableCopy());
    } catch (const Foundation::Error& error) {
        output << "Error updating communication notif content: " << error.description() << '\n';
    } catch (const std::exception& error) {
        output << "Error updating communication notif content: " << error.what() << '\n';
    }
    return nullptr;
}

}  // namespace VurizNotificationExtension

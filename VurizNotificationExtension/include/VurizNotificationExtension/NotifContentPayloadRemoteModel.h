// NotifContentPayloadRemoteModel: the fields a chat push carries at the top level of its user info
// for showing it as a communication notification. All optional texts; unknown keys are ignored; a
// missing key or null is absent; a present key whose value is not text fails the whole decode
// (Foundation::DecodingError). Decoding only.
//
//   auto payload = Foundation::JSONDecoder().decode<NotifContentPayloadRemoteModel>(bytes);
#pragma once

#include <optional>
#include <span>
#include <string>
#include <tuple>

#include "Foundation/Coding.h"
#include "Foundation/RawValue.h"

namespace VurizNotificationExtension {

struct NotifContentPayloadRemoteModel {
    // The JSON keys of the fields.
    enum class CodingKeys { type, senderId, senderName, senderImageUrl, conversationId };

    std::optional<std::string> type;            // "type": only "chat" is rebuilt
    std::optional<std::string> senderId;        // "sender_id": the sender's handle
    std::optional<std::string> senderName;      // "sender_name": the sender's display name
    std::optional<std::string> senderImageUrl;  // "sender_image_url": the avatar's address
    std::optional<std::string> conversationId;  // "conversation_id": the conversation

    static NotifContentPayloadRemoteModel decode(const Foundation::Decoder& decoder);

    friend bool operator==(const NotifContentPayloadRemoteModel&, const NotifContentPayloadRemoteModel&) = default;
};

std::span<const Foundation::RawValueEntry<NotifContentPayloadRemoteModel::CodingKeys>> rawValueTable(
    NotifContentPayloadRemoteModel::CodingKeys);

}  // namespace VurizNotificationExtension

// The chat fields of a push's user info.
#include "VurizNotificationExtension/NotifContentPayloadRemoteModel.h"

namespace VurizNotificationExtension {

namespace {
using Keys = NotifContentPayloadRemoteModel::CodingKeys;
// Pairs the payload's coding keys with their names in the push's user info.
constexpr Foundation::RawValueEntry<Keys> kKeys[] = {
    {Keys::type, "type"},
    {Keys::senderId, "sender_id"},
    {Keys::senderName, "sender_name"},
    {Keys::senderImageUrl, "sender_image_url"},
    {Keys::conversationId, "conversation_id"},
};
}  // namespace

// The unnamed argument only selects this overload by its type. The table has static storage, so
// the returned span stays valid.
std::span<const Foundation::RawValueEntry<NotifContentPayloadRemoteModel::CodingKeys>> rawValueTable(
    NotifContentPayloadRemoteModel::CodingKeys) {
    return kKeys;
}

NotifContentPayloadRemoteModel NotifContentPayloadRemoteModel::decode(const Foundation::Decoder& decoder) {
    const auto c = decoder.container();
    // Each field is optional, so a push without some of these keys, as one that is no chat may be,
    // still decodes.
    const auto text = [&c](Keys key) { return c.decodeIfPresent<std::string>(Foundation::rawValue(key)); };
    return NotifContentPayloadRemoteModel{
        .type = text(Keys::type),
        .senderId = text(Keys::senderId),
        .senderName = text(Keys::senderName),
        .senderImageUrl = text(Keys::senderImageUrl),
        .conversationId = text(Keys::conversationId),
    };
}

}  // namespace VurizNotificationExtension

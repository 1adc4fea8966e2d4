// The message intent as a content provider of communication notifications.
#include "Intents/Intents.h"

namespace Intents {

namespace {
// Absent text becomes an explicit null value, while empty text stays an empty string.
Foundation::AnyValue textOrNull(const std::optional<std::string>& text) {
    return text ? Foundation::AnyValue(*text) : Foundation::AnyValue(Foundation::AnyValue::null);
}
}  // namespace

std::string INSendMessageIntent::intentTypeName() const { return "INSendMessageIntent"; }

// Every key is present whatever the intent holds. A missing recipient list and an empty one both
// give a count of 0.
Foundation::AnyValue::Dictionary INSendMessageIntent::communicationSummary() const {
    return {
        {"senderName", textOrNull(sender_ ? sender_->displayName() : std::nullopt)},
        {"senderHandle", textOrNull(sender_ ? sender_->personHandle().value : std::nullopt)},
        {"conversationIdentifier", textOrNull(conversationIdentifier_)},
        {"message", textOrNull(content_)},
        {"recipients", static_cast<std::int64_t>(recipients_ ? recipients_->size() : 0)},
    };
}

std::optional<std::vector<std::uint8_t>> INSendMessageIntent::communicationImageData() const {
    // Without a sender or an image there is no result; an image holding zero bytes still returns
    // an empty vector.
    if (!sender_ || !sender_->image()) return std::nullopt;
    return sender_->image()->imageData();
}

}  // namespace Intents

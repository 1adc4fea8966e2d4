/*
 * Merges an event's type with the fields of its JSON message and serialises both as one object.
 */
#include "VurizNetworking/APIStreamEvent.hpp"

#include "Foundation/AnyValue.h"
#include "Foundation/JSONSerialization.h"

namespace VurizNetworking {

std::vector<std::uint8_t> APIEventMessage::payloadData(std::string_view typeKey) const {
    Foundation::AnyValue::Dictionary payload{{std::string(typeKey), Foundation::AnyValue(type)}};
    try {
        const auto parsed = Foundation::JSONSerialization::jsonObject(std::string_view(message));
        if (const auto* object = parsed.asDictionary()) {
            // The message's fields are written last, so with key "type", type "a" and message
            // {"type":"b"} the result holds "b".
            for (const auto& [key, value] : *object) payload[key] = value;
        }
    } catch (const std::exception&) {
        // Data text that is not JSON adds nothing.
    }
    return Foundation::JSONSerialization::data(Foundation::AnyValue(payload));
}

}  // namespace VurizNetworking

// Event: one analytics event as the pipeline queues and sends it, with the standard envelope.
//
// Five kinds share one value: track (an action, `event` names it), screen (a view of the screen
// `name`), identify (who the user is, with `traits`), alias (links `previousId` to `userId`) and
// group (the user joins `groupId`). Every event carries a random `messageId` (the collector drops
// repeats of one id), an ISO 8601 UTC `timestamp` with milliseconds, the identity the pipeline held
// when it was made, and a `context` and `integrations` JSON object that steps read and replace.
// Setting either from a dictionary fails, leaving the event as it was, when the dictionary cannot be
// written as JSON (a NaN, an absent value). A plain value type; not synchronised.
//
//   auto context = event.contextDictionary();
//   context["screen"] = "home";
//   if (!event.setContext(context)) { /* unchanged */ }
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Foundation/AnyValue.h"

namespace EventPipeline {

enum class EventType { track, screen, identify, alias, group };

// Returns the wire name of `type` ("track", "screen", …).
std::string_view rawValue(EventType type);

struct Event {
    EventType type = EventType::track;
    std::string messageId;
    std::string timestamp;
    std::optional<std::string> anonymousId;
    std::optional<std::string> userId;
    std::optional<std::string> event;                            // track: the event name
    std::optional<std::string> name;                             // screen: the screen title
    std::optional<std::string> category;                         // screen: its category, if any
    std::optional<std::string> previousId;                       // alias: the identity linked to `userId`
    std::optional<std::string> groupId;                          // group
    std::optional<Foundation::AnyValue::Dictionary> properties;  // track, screen
    std::optional<Foundation::AnyValue::Dictionary> traits;      // identify, group
    // JSON values, normally objects; a step may clear them (absent) or replace them.
    Foundation::AnyValue context = Foundation::AnyValue::Dictionary{};
    Foundation::AnyValue integrations = Foundation::AnyValue::Dictionary{};

    // Returns the context as a dictionary: empty when it is absent or not an object.
    Foundation::AnyValue::Dictionary contextDictionary() const;
    // Replaces the context; returns false and changes nothing when `context` is not valid JSON.
    [[nodiscard]] bool setContext(Foundation::AnyValue::Dictionary context);
    // Replaces the integrations; returns false and changes nothing when they are not valid JSON.
    [[nodiscard]] bool setIntegrations(Foundation::AnyValue::Dictionary integrations);

    // Returns the event's wire form (the JSON object the collector receives).
    Foundation::AnyValue::Dictionary toJSON() const;
    // Returns the wire form as JSON text, as the queue stores it and the collector receives it.
    // Throws when a value cannot be written as JSON.
    std::string jsonText() const;
    // Reads an event from its wire form; none when the type or message id is missing.
    static std::optional<Event> fromJSON(const Foundation::AnyValue& json);

    friend bool operator==(const Event&, const Event&) = default;
};

// Returns whether `value` can be written as JSON (every number finite, nothing absent inside).
bool isJSONRepresentable(const Foundation::AnyValue& value);

}  // namespace EventPipeline

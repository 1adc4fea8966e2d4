/*
 * Converts events to and from their JSON object and checks values before they are set on an event.
 * One table of type names serves both directions: toJSON looks the name up by type, and fromJSON
 * finds the type by name. jsonText does not go through toJSON but through detail::appendEventJSON,
 * so a change to the fields of a type has to be made in both writers, and in fromJSON to be read
 * back.
 */
#include "EventPipeline/Event.h"

#include <array>
#include <cmath>
#include <utility>

#include "EventJSON.h"

namespace EventPipeline {

using Foundation::AnyValue;

namespace {

// A type without an entry here is written as "track" by rawValue, and a renamed entry makes
// fromJSON refuse events stored under the old name.
constexpr std::array<std::pair<EventType, std::string_view>, 5> kTypeNames{{
    {EventType::track, "track"},
    {EventType::screen, "screen"},
    {EventType::identify, "identify"},
    {EventType::alias, "alias"},
    {EventType::group, "group"},
}};

// No value leaves the key out instead of writing null; an empty string is still written.
void putText(AnyValue::Dictionary& json, const char* key, const std::optional<std::string>& value) {
    if (value) json[key] = *value;
}

// Does not convert: a number under "userId" reads as none, just like a missing key.
std::optional<std::string> text(const AnyValue& json, std::string_view key) {
    if (const auto* s = json[key].asString()) return *s;
    return std::nullopt;
}

std::optional<AnyValue::Dictionary> dictionary(const AnyValue& json, std::string_view key) {
    if (const auto* d = json[key].asDictionary()) return *d;
    return std::nullopt;
}

}  // namespace

std::string_view rawValue(EventType type) {
    for (const auto& [t, name] : kTypeNames) {
        if (t == type) return name;
    }
    return "track";
}

// Checks the whole tree, so one bad value at any depth refuses all of it: in {"a": [1.5, NaN]} the
// call goes from dictionary to array to real and returns false. Empty arrays and dictionaries
// pass.
bool isJSONRepresentable(const AnyValue& value) {
    switch (value.kind()) {
        case AnyValue::Kind::absent:
            return false;
        case AnyValue::Kind::real:
            // JSON has no number for NaN or infinity.
            return std::isfinite(*value.asDouble());
        case AnyValue::Kind::array:
            for (const auto& element : *value.asArray()) {
                if (!isJSONRepresentable(element)) return false;
            }
            return true;
        case AnyValue::Kind::dictionary:
            for (const auto& [key, element] : *value.asDictionary()) {
                if (!isJSONRepresentable(element)) return false;
            }
            return true;
        default:
            return true;
    }
}

// Returns a copy, empty when the context is no dictionary; changes to it reach the event only
// through setContext.
AnyValue::Dictionary Event::contextDictionary() const {
    if (const auto* d = context.asDictionary()) return *d;
    return {};
}

// Replaces the whole context and merges nothing. The check comes before the assignment, so a
// refused value leaves the old context in place.
bool Event::setContext(AnyValue::Dictionary value) {
    AnyValue candidate(std::move(value));
    if (!isJSONRepresentable(candidate)) return false;
    context = std::move(candidate);
    return true;
}

bool Event::setIntegrations(AnyValue::Dictionary value) {
    AnyValue candidate(std::move(value));
    if (!isJSONRepresentable(candidate)) return false;
    integrations = std::move(candidate);
    return true;
}

// Writes only the fields that belong to the event's type: a groupId set on a track event does not
// appear. Missing properties or traits become an empty object, while missing texts are left out.
AnyValue::Dictionary Event::toJSON() const {
    AnyValue::Dictionary json;
    json["type"] = std::string(rawValue(type));
    json["messageId"] = messageId;
    json["timestamp"] = timestamp;
    putText(json, "anonymousId", anonymousId);
    putText(json, "userId", userId);
    switch (type) {
        case EventType::track:
            putText(json, "event", event);
            json["properties"] = properties.value_or(AnyValue::Dictionary{});
            break;
        case EventType::screen:
            putText(json, "name", name);
            putText(json, "category", category);
            json["properties"] = properties.value_or(AnyValue::Dictionary{});
            break;
        case EventType::identify:
            json["traits"] = traits.value_or(AnyValue::Dictionary{});
            break;
        case EventType::alias:
            putText(json, "previousId", previousId);
            break;
        case EventType::group:
            putText(json, "groupId", groupId);
            json["traits"] = traits.value_or(AnyValue::Dictionary{});
            break;
    }
    if (!context.isAbsent()) json["context"] = context;
    if (!integrations.isAbsent()) json["integrations"] = integrations;
    return json;
}

// Throws when a value has no JSON form, which can happen because the fields can also be set
// without the checks of setContext and setIntegrations.
std::string Event::jsonText() const {
    std::string text;
    detail::appendEventJSON(text, *this);
    return text;
}

std::optional<Event> Event::fromJSON(const AnyValue& json) {
    auto typeName = text(json, "type");
    auto messageId = text(json, "messageId");
    // Only the type and the messageId are required; every other field may be missing.
    if (!typeName || !messageId) return std::nullopt;
    Event result;
    bool known = false;
    for (const auto& [t, name] : kTypeNames) {
        if (name == *typeName) {
            result.type = t;
            known = true;
        }
    }
    // An unknown type is refused, as keeping the default type of the new Event would turn it into
    // another kind. The match is exact, so "Track" is unknown.
    if (!known) return std::nullopt;
    result.messageId = *messageId;
    result.timestamp = text(json, "timestamp").value_or("");
    result.anonymousId = text(json, "anonymousId");
    result.userId = text(json, "userId");
    // All fields are read whatever the type is; those that do not belong to it are left out again
    // when the event is written.
    result.event = text(json, "event");
    result.name = text(json, "name");
    result.category = text(json, "category");
    result.previousId = text(json, "previousId");
    result.groupId = text(json, "groupId");
    result.properties = dictionary(json, "properties");
    result.traits = dictionary(json, "traits");
    result.context = json["context"];
    result.integrations = json["integrations"];
    return result;
}

}  // namespace EventPipeline

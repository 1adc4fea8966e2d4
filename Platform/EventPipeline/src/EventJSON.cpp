/*
 * Writes an event as one JSON object straight into the caller's string, without building a
 * dictionary first. A small helper sets the braces with its lifetime and the commas between
 * members, while appendEventJSON decides which members a type has and in which order they come.
 * The context, usually the same for event after event, is copied from ready text when it still
 * equals the base one.
 */
#include "EventJSON.h"

#include "Foundation/JSONWriting.h"

namespace EventPipeline::detail {

namespace {

using Foundation::AnyValue;

// Writes the members in sorted key order, as the JSON of the event's dictionary has them.
class Members {
public:
    explicit Members(std::string& out) : out_(out) { out_ += '{'; }
    // Also runs when a value throws midway, so the text then ends in a brace though it is
    // incomplete; a caller that catches has to discard it, as enqueue does.
    ~Members() { out_ += '}'; }
    void text(const char* key, const std::optional<std::string>& value) {
        if (value) text(key, *value);
    }
    void text(const char* key, const std::string& value) {
        name(key);
        Foundation::JSONWriting::append(out_, value);
    }
    // Unlike text, writes the key even without a value, matching the empty object that toJSON puts
    // there.
    void dictionary(const char* key, const std::optional<AnyValue::Dictionary>& value) {
        name(key);
        if (value) {
            Foundation::JSONWriting::append(out_, *value);
        } else {
            out_ += "{}";
        }
    }
    void value(const char* key, const AnyValue& value, const WrittenContext* written = nullptr) {
        if (value.isAbsent()) return;
        name(key);
        // Compared by content, so a context that a step has changed is written afresh. The ready
        // text must be the JSON of exactly this value.
        if (written && value == written->value) {
            out_ += written->text;
        } else {
            Foundation::JSONWriting::append(out_, value);
        }
    }

private:
    // Keys are not escaped, so they must be plain literals without quotes or backslashes.
    void name(const char* key) {
        if (!first_) out_ += ',';
        first_ = false;
        out_ += '"';
        out_ += key;
        out_ += "\":";
    }
    std::string& out_;
    bool first_ = true;
};

}  // namespace

// The helper does not sort, so the order of these calls is the key order, and a new member belongs
// at its alphabetical place. A group event gives anonymousId, context, groupId, integrations,
// messageId, timestamp, traits, type, userId.
void appendEventJSON(std::string& out, const Event& event, const WrittenContext* baseContext) {
    const bool hasProperties = event.type == EventType::track || event.type == EventType::screen;
    const bool hasTraits = event.type == EventType::identify || event.type == EventType::group;
    Members members(out);
    members.text("anonymousId", event.anonymousId);
    if (event.type == EventType::screen) members.text("category", event.category);
    members.value("context", event.context, baseContext);
    if (event.type == EventType::track) members.text("event", event.event);
    if (event.type == EventType::group) members.text("groupId", event.groupId);
    members.value("integrations", event.integrations);
    members.text("messageId", event.messageId);
    if (event.type == EventType::screen) members.text("name", event.name);
    if (event.type == EventType::alias) members.text("previousId", event.previousId);
    if (hasProperties) members.dictionary("properties", event.properties);
    members.text("timestamp", event.timestamp);
    if (hasTraits) members.dictionary("traits", event.traits);
    members.text("type", std::string(rawValue(event.type)));
    members.text("userId", event.userId);
}

}  // namespace EventPipeline::detail

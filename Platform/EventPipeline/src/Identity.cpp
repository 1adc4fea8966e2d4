// The pipeline's identity (anonymous id, user id, traits), kept in "identity.json" of its storage
// folder and restored when a pipeline starts there again.
#include "Foundation/FileManager.h"
#include "Foundation/JSONSerialization.h"
#include "PipelineImpl.h"

namespace EventPipeline {

using Foundation::AnyValue;

// Reads the identity fields without locking, so the caller holds `stateMutex`, as `restoreState`,
// `identify`, `alias` and `reset` do. An unset user id or traits is left out rather than written
// as null.
void Pipeline::Impl::saveStateLocked() const {
    AnyValue::Dictionary json{{"anonymousId", anonymousId}};
    if (userId) json["userId"] = *userId;
    if (traits) json["traits"] = *traits;
    std::string text;
    try {
        text = Foundation::JSONSerialization::string(AnyValue(json));
    } catch (const std::exception&) {
        // Returning before `saveFile` leaves the earlier file as it was; the identity in memory
        // stays in use.
        log(LogLevel::warning, "the identity cannot be written as JSON; it is not saved");
        return;
    }
    if (auto ec = saveFile(text, identityFile)) { log(LogLevel::warning, "cannot save the identity: " + ec.message()); }
}

void Pipeline::Impl::restoreState() {
    std::lock_guard lock(stateMutex);
    if (auto text = readFile(identityFile, Foundation::FileManager::appGroupFileReadLimit)) {
        try {
            const AnyValue json = Foundation::JSONSerialization::jsonObject(*text);
            // Each value is taken only when it has the expected type, so one damaged field does
            // not cost the others.
            if (const auto* id = json["anonymousId"].asString()) anonymousId = *id;
            if (const auto* id = json["userId"].asString()) userId = *id;
            if (const auto* t = json["traits"].asDictionary()) traits = *t;
        } catch (const std::exception&) {
            log(LogLevel::warning, "the saved identity is unreadable; starting a new one");
        }
    }
    // Reached with no file, an unreadable one or one without an id. Saving at once lets the next
    // start find the same id.
    if (anonymousId.empty()) {
        anonymousId = generator->nextAnonymousId();
        saveStateLocked();
    }
}

}  // namespace EventPipeline

/*
 * Supplies the identity data that pipeline events carry: anonymous ids, stored traits, previous
 * ids for aliases and the Firebase instance id. CachedIdentifier is the shared building block for
 * identifiers that may become available late. Steps that change the context work on a copy and
 * write it back, returning the event as it was if that fails. Mutexes guard the cached id, the
 * migration flag and the alias map.
 */
#include "VurizAnalytics/PipelineIdentitySteps.hpp"

#include "AppAnalytics/AppAnalytics.h"
#include "EventPipeline/Pipeline.h"
#include "Foundation/UUID.h"
#include "VurizFoundation/VurizAppDefaults.h"

namespace VurizAnalytics {

using EventPipeline::Event;
using Foundation::AnyValue;

CachedIdentifier::CachedIdentifier(Provider provider, std::optional<std::string> cached)
    : provider_(std::move(provider)), cached_(std::move(cached)) {
    // An empty starting value counts as none, so lookup will still ask the provider.
    if (cached_ && cached_->empty()) cached_.reset();
}

std::optional<std::string> CachedIdentifier::lookup() {
    std::lock_guard lock(mutex_);
    if (cached_) return cached_;
    // The provider runs with the mutex held, so concurrent callers wait and then share an answer
    // once one is cached.
    auto answer = provider_ ? provider_() : std::nullopt;
    // An empty or missing answer is not cached, so the next lookup asks again.
    if (answer && !answer->empty()) cached_ = std::move(answer);
    return cached_;
}

std::optional<std::string> CachedIdentifier::cached() const {
    std::lock_guard lock(mutex_);
    return cached_;
}

MigratingAnonymousIdGenerator::MigratingAnonymousIdGenerator(std::shared_ptr<VurizFoundation::AppDefaults> appDefaults,
                                                             std::string legacyKey)
    : appDefaults_(std::move(appDefaults)), legacyKey_(std::move(legacyKey)) {}

std::shared_ptr<MigratingAnonymousIdGenerator> MigratingAnonymousIdGenerator::decoded(std::string_view) {
    return std::make_shared<MigratingAnonymousIdGenerator>(std::make_shared<VurizFoundation::VurizAppDefaults>(
        [] { return std::optional<std::string>(); }, std::nullopt, [] { return false; }));
}

// Hands out the legacy id at most once. With "abc" stored, the first call returns "abc" and
// deletes it, and the second returns a new UUID.
std::string MigratingAnonymousIdGenerator::nextAnonymousId() {
    std::lock_guard lock(mutex_);
    if (!didMigrate_ && appDefaults_) {
        auto legacy = appDefaults_->value<std::string>(legacyKey_, VurizFoundation::DefaultsScope::global);
        if (legacy && !legacy->empty()) {
            didMigrate_ = true;
            // Removing the key keeps another generator on the same defaults from reusing this id.
            appDefaults_->removeValue(legacyKey_, VurizFoundation::DefaultsScope::global);
            return *legacy;
        }
    }
    // Set even when no legacy id was found, so later calls go straight to a new UUID without
    // reading the defaults.
    didMigrate_ = true;
    return Foundation::UUID().uuidString();
}

bool MigratingAnonymousIdGenerator::didMigrate() const {
    std::lock_guard lock(mutex_);
    return didMigrate_;
}

std::optional<Event> IdentifyTraitsPlugin::execute(std::optional<Event> event) {
    if (!event) return event;
    auto pipeline = analytics();
    if (!pipeline) return event;
    auto stored = pipeline->traits();
    if (!stored || stored->empty()) return event;
    auto context = event->contextDictionary();
    AnyValue::Dictionary traits = std::move(*stored);
    if (const auto found = context.find("traits"); found != context.end()) {
        if (const auto* own = found->second.asDictionary()) {
            // The event's own traits win over stored ones: stored plan "a" and age 3 with an event
            // plan "b" give plan "b" and age 3.
            for (const auto& [key, value] : *own) traits[key] = value;
        }
    }
    context["traits"] = std::move(traits);
    Event changed = *event;
    if (!changed.setContext(std::move(context))) return event;
    return changed;
}

// Each recorded id is used once: the entry is erased under the same lock that reads it. record
// must therefore run before the alias event arrives here.
std::optional<Event> SegmentAliasPreviousIdPlugin::alias(Event event) {
    if (!event.userId) return event;
    std::optional<std::string> previous;
    {
        std::lock_guard lock(mutex_);
        if (auto found = previousIdsByUserId_.find(*event.userId); found != previousIdsByUserId_.end()) {
            previous = std::move(found->second);
            previousIdsByUserId_.erase(found);
        }
    }
    // Assigned only on a match, so a previousId already on the event is not wiped.
    if (previous) event.previousId = std::move(previous);
    return event;
}

void SegmentAliasPreviousIdPlugin::record(const std::string& newId, const std::string& anonymousId) {
    std::lock_guard lock(mutex_);
    // A second record for the same new id replaces the first.
    previousIdsByUserId_[newId] = anonymousId;
}

std::map<std::string, std::string> SegmentAliasPreviousIdPlugin::previousIdsByUserId() const {
    std::lock_guard lock(mutex_);
    return previousIdsByUserId_;
}

FirebaseAppInstanceIdPlugin::FirebaseAppInstanceIdPlugin(CachedIdentifier::Provider appInstanceIdProvider,
                                                         std::optional<std::string> cachedAppInstanceId)
    : cache_(
          appInstanceIdProvider ? std::move(appInstanceIdProvider) : CachedIdentifier::Provider(defaultAppInstanceId),
          std::move(cachedAppInstanceId)) {}

std::optional<std::string> FirebaseAppInstanceIdPlugin::defaultAppInstanceId() {
    auto& service = AppAnalytics::AppAnalytics::shared();
    // Until the default app is configured the answer is empty and stays uncached, so a later event
    // tries again.
    if (!service.isDefaultAppConfigured()) return std::nullopt;
    return service.appInstanceId();
}

std::optional<Event> FirebaseAppInstanceIdPlugin::execute(std::optional<Event> event) {
    if (!event) return event;
    auto id = cache_.lookup();
    if (!id) return event;
    return detail::settingDeviceEntries(std::move(*event), {{"firebaseAppInstanceId", *id}});
}

namespace detail {

Event settingDeviceEntries(Event event, const AnyValue::Dictionary& entries) {
    auto context = event.contextDictionary();
    AnyValue::Dictionary device;
    if (const auto found = context.find("device"); found != context.end()) {
        // Starts from the existing device entries, so model "x" plus appsFlyerId "7" keeps both. A
        // "device" value that isn't a dictionary is replaced.
        if (const auto* existing = found->second.asDictionary()) device = *existing;
    }
    for (const auto& [key, value] : entries) device[key] = value;
    context["device"] = std::move(device);
    Event changed = event;
    if (!changed.setContext(std::move(context))) return event;
    return changed;
}

}  // namespace detail

}  // namespace VurizAnalytics

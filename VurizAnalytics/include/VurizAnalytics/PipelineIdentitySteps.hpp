// The pipeline steps that shape the identity events carry, and the anonymous-id generator.
//
// `MigratingAnonymousIdGenerator` adopts, for its first id only, the anonymous id an earlier
// analytics library stored in the standard defaults (then removes it), and otherwise answers new
// UUIDs. `IdentifyTraitsPlugin` copies the pipeline's stored traits into every event's context
// ("traits"; the event's own context traits win). `SegmentAliasPreviousIdPlugin` gives an alias
// event, as its previous id, the anonymous id recorded when the alias was asked for (each record
// serves one event). `FirebaseAppInstanceIdPlugin` writes the app-analytics service's app-instance
// id into the context's "device" section. All are thread-safe; each lock is held only for one
// read or update and never across a pipeline call. A context that cannot be written back leaves the
// event unchanged.
//
//   pipeline->add(std::make_shared<IdentifyTraitsPlugin>());
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "EventPipeline/Configuration.h"
#include "EventPipeline/Plugin.h"
#include "VurizFoundation/AppDefaults.h"

namespace VurizAnalytics {

// The standard-defaults key under which the earlier analytics library kept its anonymous id.
inline constexpr const char* legacyAnonymousIdKey = "SEGAnonymousId";

// A locked read-through cache of an identifier: answers the cached id, else asks the provider and
// keeps a non-empty answer. An empty answer counts as none and is asked again next time.
class CachedIdentifier {
public:
    using Provider = std::function<std::optional<std::string>()>;

    explicit CachedIdentifier(Provider provider, std::optional<std::string> cached = std::nullopt);

    // Returns the identifier, asking the provider (under the lock) while none is cached.
    std::optional<std::string> lookup();
    // Returns the cached identifier without asking.
    std::optional<std::string> cached() const;

private:
    Provider provider_;
    mutable std::mutex mutex_;
    std::optional<std::string> cached_;
};

class MigratingAnonymousIdGenerator final : public EventPipeline::AnonymousIdGenerator {
public:
    // Reads and cleans the global scope of `appDefaults` under `legacyKey`.
    MigratingAnonymousIdGenerator(std::shared_ptr<VurizFoundation::AppDefaults> appDefaults,
                                  std::string legacyKey = legacyAnonymousIdKey);

    // Returns the legacy id on the first request when one is stored and not empty (and removes it);
    // otherwise a new UUID text.
    std::string nextAnonymousId() override;

    // Returns the generator's encoded form: an empty JSON object (its state is not kept).
    static std::string encoded() { return "{}"; }
    // Returns a generator in its initial state over the standard defaults, whatever `encoded` holds.
    static std::shared_ptr<MigratingAnonymousIdGenerator> decoded(std::string_view encoded);

    bool didMigrate() const;

private:
    std::shared_ptr<VurizFoundation::AppDefaults> appDefaults_;
    std::string legacyKey_;
    mutable std::mutex mutex_;
    bool didMigrate_ = false;
};

class IdentifyTraitsPlugin final : public EventPipeline::Plugin {
public:
    EventPipeline::PluginType type() const override { return EventPipeline::PluginType::enrichment; }
    std::optional<EventPipeline::Event> execute(std::optional<EventPipeline::Event> event) override;
};

class SegmentAliasPreviousIdPlugin final : public EventPipeline::Plugin {
public:
    EventPipeline::PluginType type() const override { return EventPipeline::PluginType::enrichment; }
    std::optional<EventPipeline::Event> alias(EventPipeline::Event event) override;

    // Records `anonymousId` as the previous id of the next alias event to `newId` (replacing an
    // earlier record for it).
    void record(const std::string& newId, const std::string& anonymousId);
    // Returns the records not yet used.
    std::map<std::string, std::string> previousIdsByUserId() const;

private:
    mutable std::mutex mutex_;
    std::map<std::string, std::string> previousIdsByUserId_;
};

class FirebaseAppInstanceIdPlugin final : public EventPipeline::Plugin {
public:
    // Null provider: the app-analytics service's app-instance id when a default app is configured.
    explicit FirebaseAppInstanceIdPlugin(CachedIdentifier::Provider appInstanceIdProvider = nullptr,
                                         std::optional<std::string> cachedAppInstanceId = std::nullopt);

    EventPipeline::PluginType type() const override { return EventPipeline::PluginType::enrichment; }
    std::optional<EventPipeline::Event> execute(std::optional<EventPipeline::Event> event) override;

    // Returns the app-instance id through the cache.
    std::optional<std::string> lookupAppInstanceId() { return cache_.lookup(); }
    std::optional<std::string> cachedAppInstanceId() const { return cache_.cached(); }

    // Returns the service's id when a default app is configured and the id is known.
    static std::optional<std::string> defaultAppInstanceId();

private:
    CachedIdentifier cache_;
};

namespace detail {

// Sets `entries` in the "device" section of the event's context (a non-object section is
// replaced); returns the event unchanged when the context cannot be written back.
EventPipeline::Event settingDeviceEntries(EventPipeline::Event event, const Foundation::AnyValue::Dictionary& entries);

}  // namespace detail

}  // namespace VurizAnalytics

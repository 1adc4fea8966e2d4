// The pipeline steps of install attribution and the advertising identifier, and the gate that
// holds user activities while attribution is being set up.
//
// `AdvertisingIdPlugin` writes "adTrackingEnabled" (and, when tracking is allowed, "advertisingId")
// into the context's "device" section; `AppsFlyerIdPlugin` writes "appsFlyerId", the attribution
// client's installation id, through a locked read-through cache. `AppsFlyerMulticastDelegate` is
// the attribution client's one delegate: configured once by the first settings update that carries
// a complete account for the destination, it hands every attribution callback to the host's
// delegate and, when the destination was the client's delegate, to the destination. Its
// configuration is claimed with an atomic compare-exchange, so two concurrent settings updates
// never both configure it. `AppsFlyerUserActivityGate` goes inactive → waiting → ready and holds the
// activities offered while waiting. All references to the pipeline, the host delegate and the
// destination are weak. Thread-safe.
//
//   if (!gate.holdIfWaiting(activity)) pipeline->continueUserActivity(activity);
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "EventPipeline/Plugin.h"
#include "Foundation/NSUserActivity.h"
#include "InstallAttribution/AttributionClient.h"
#include "InstallAttribution/AttributionDestination.h"
#include "VurizAnalytics/PipelineIdentitySteps.hpp"

namespace VurizAnalytics {

class AdvertisingIdPlugin final : public EventPipeline::Plugin {
public:
    using Provider = std::function<std::optional<std::string>()>;

    explicit AdvertisingIdPlugin(Provider provider) : provider_(std::move(provider)) {}

    EventPipeline::PluginType type() const override { return EventPipeline::PluginType::enrichment; }
    std::optional<EventPipeline::Event> execute(std::optional<EventPipeline::Event> event) override;

private:
    Provider provider_;
};

class AppsFlyerIdPlugin final : public EventPipeline::Plugin {
public:
    // Null provider: the shared attribution client's installation id.
    explicit AppsFlyerIdPlugin(CachedIdentifier::Provider appsFlyerIdProvider = nullptr);

    EventPipeline::PluginType type() const override { return EventPipeline::PluginType::enrichment; }
    std::optional<EventPipeline::Event> execute(std::optional<EventPipeline::Event> event) override;

    // Returns the installation id through the cache.
    std::optional<std::string> lookupInstallationId() { return cache_.lookup(); }

private:
    CachedIdentifier cache_;
};

class AppsFlyerMulticastDelegate final : public EventPipeline::Plugin,
                                         public InstallAttribution::ConversionDelegate,
                                         public InstallAttribution::AppOpenAttributionHandling,
                                         public std::enable_shared_from_this<AppsFlyerMulticastDelegate> {
public:
    // Null client: the shared attribution client.
    AppsFlyerMulticastDelegate(std::weak_ptr<InstallAttribution::ConversionDelegate> hostDelegate,
                               std::weak_ptr<InstallAttribution::AttributionDestination> destination,
                               std::function<void()> onAppsFlyerConfigured,
                               std::shared_ptr<InstallAttribution::AttributionClient> client = nullptr);

    EventPipeline::PluginType type() const override { return EventPipeline::PluginType::after; }
    void update(const EventPipeline::Settings& settings, EventPipeline::UpdateType type) override;

    // Configures the delegate the first time the settings carry a complete account.
    void configureIfNeeded(const EventPipeline::Settings& settings, EventPipeline::UpdateType updateType);
    // Returns the host delegate (if it still exists), then the destination (if forwarded to and alive).
    std::vector<std::shared_ptr<InstallAttribution::ConversionDelegate>> currentRecipients() const;

    void onConversionDataSuccess(const InstallAttribution::AttributionData& data) override;
    void onConversionDataFail(const std::shared_ptr<const Foundation::Error>& error) override;
    void onAppOpenAttribution(const InstallAttribution::AttributionData& data) override;
    void onAppOpenAttributionFailure(const std::shared_ptr<const Foundation::Error>& error) override;

    bool isConfigured() const { return isConfigured_.load(); }
    bool forwardsToDestination() const { return forwardsToDestination_.load(); }

private:
    std::weak_ptr<InstallAttribution::ConversionDelegate> hostDelegate_;
    std::weak_ptr<InstallAttribution::AttributionDestination> destination_;
    std::function<void()> onAppsFlyerConfigured_;
    std::shared_ptr<InstallAttribution::AttributionClient> client_;
    std::atomic<bool> claimed_{false};
    std::atomic<bool> forwardsToDestination_{false};
    std::atomic<bool> isConfigured_{false};
};

class AppsFlyerUserActivityGate {
public:
    using Activity = std::shared_ptr<Foundation::NSUserActivity>;

    // The gate's state.
    enum class State {
        inactive,  // no gating: activities pass straight on
        waiting,   // attribution is being set up: activities are held
        ready,     // attribution is configured: activities pass straight on
    };

    // inactive → waiting; otherwise nothing.
    void arm();
    // Holds `activity` and returns true while waiting; otherwise returns false.
    [[nodiscard]] bool holdIfWaiting(const Activity& activity);
    // waiting → ready, returning the held activities in arrival order; otherwise an empty list.
    std::vector<Activity> open();

    State state() const;

private:
    mutable std::mutex mutex_;
    State state_ = State::inactive;
    std::vector<Activity> held_;
};

}  // namespace VurizAnalytics

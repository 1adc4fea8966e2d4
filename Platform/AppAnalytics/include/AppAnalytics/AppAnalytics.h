// AppAnalytics: the app-analytics service the analytics pipeline also feeds.
//
// The service has a default app once the host configures it; the app then has an app-instance id
// (a text that identifies this installation to the service). `PipelineDestination` is the service's
// destination step for the analytics pipeline: it receives every event and counts what it was
// given (the service's own upload is not part of this system). Thread-safe.
//
//   AppAnalytics::AppAnalytics::shared().configure("3F1A…");
//   pipeline->add(std::make_shared<AppAnalytics::PipelineDestination>());
#pragma once

#include <atomic>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>

#include "EventPipeline/Plugin.h"

namespace AppAnalytics {

class AppAnalytics {
public:
    // Returns the process's service.
    static AppAnalytics& shared();

    // Returns whether a default app has been configured.
    bool isDefaultAppConfigured() const;
    // Returns the app-instance id of the default app; none when not configured, or not known yet.
    std::optional<std::string> appInstanceId() const;

    // Configures the default app with its app-instance id (an empty text: not known yet).
    void configure(std::string appInstanceId);
    // Forgets the default app (tests).
    void resetForTesting();

private:
    AppAnalytics() = default;
    mutable std::mutex mutex_;
    bool configured_ = false;
    std::string appInstanceId_;
};

// The service's destination in the analytics pipeline.
class PipelineDestination final : public EventPipeline::DestinationPlugin {
public:
    // The destination's key in the pipeline's settings and an event's integrations.
    static constexpr const char* destinationKey = "App Analytics";

    std::string key() const override { return destinationKey; }
    std::optional<EventPipeline::Event> execute(std::optional<EventPipeline::Event> event) override;

    // Returns how many events the destination received.
    std::size_t receivedEventCount() const { return received_.load(); }

private:
    std::atomic<std::size_t> received_{0};
};

}  // namespace AppAnalytics

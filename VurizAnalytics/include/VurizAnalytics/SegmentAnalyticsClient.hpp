// SegmentAnalyticsClient: the system's door to the analytics pipeline.
//
// It picks the pipeline's write key by environment and market (and, in the China market, moves the
// collector to the environment's China endpoint as API and CDN host), installs the system's steps
// in a fixed order (app-instance id when asked for, identify traits, alias previous id, advertising
// id), and offers both analytics interfaces. Event and screen parameters lose their absent values
// and word joiners; an event is sampled by its rate (a rate of 1 or more always goes). Track
// options enrich the event: "context" entries are merged into its context, "integrations" replaces
// its integrations. User activities are held by a gate while install attribution is being set up
// and replayed once it is configured. Write keys and hosts are settings, never logged. Calls are
// accepted from any thread; the pipeline queues and sends on its own.
//
//   SegmentAnalyticsClient client({.environment = Environment::production, .market = Market::global});
//   client.track("Lesson Started", AnalyticsParameters{{"lessonId", "42"}}, std::nullopt);
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "EventPipeline/Configuration.h"
#include "EventPipeline/Pipeline.h"
#include "InstallAttribution/AttributionClient.h"
#include "VurizAnalytics/AnalyticsProtocol.hpp"
#include "VurizAnalytics/AnalyticsSampling.hpp"
#include "VurizAnalytics/InstallAttributionSteps.hpp"
#include "VurizAnalytics/PipelineIdentitySteps.hpp"
#include "VurizAnalytics/SegmentAnalyticsTracking.hpp"
#include "VurizEnvironment/BuildEnvironment.hpp"
#include "VurizEnvironment/Market.hpp"
#include "VurizFoundation/AppDefaults.h"

namespace VurizAnalytics {

// Whether the pipeline records the application lifecycle events itself.
enum class ApplicationLifecycleEvents { track, ignore };
// Whether the pipeline starts sending at once, without waiting for its settings.
enum class ProcessingStart { immediately, whenReady };
// Whether the app-analytics service is fed too (its destination and the app-instance-id step).
enum class AppAnalyticsIntegration { add, omit };

class SegmentAnalyticsClient final : public AnalyticsProtocol,
                                     public SegmentAnalyticsTracking,
                                     public std::enable_shared_from_this<SegmentAnalyticsClient> {
public:
    struct Options {
        VurizEnvironment::Environment environment = VurizEnvironment::Environment::production;
        VurizEnvironment::Market market = VurizEnvironment::Market::global;
        ApplicationLifecycleEvents trackApplicationLifecycleEvents = ApplicationLifecycleEvents::ignore;
        // Null: the system advertising identifier.
        std::function<std::optional<std::string>()> advertisingIdProvider;
        ProcessingStart startProcessing = ProcessingStart::whenReady;
        AppAnalyticsIntegration addsFirebaseIntegrations = AppAnalyticsIntegration::omit;

        // Below: what the host or a test may change of the pipeline around it.
        // Where the legacy anonymous id is read; null: the standard defaults.
        std::shared_ptr<VurizFoundation::AppDefaults> legacyDefaults;
        // Called with the configuration before the pipeline is made (storage, scheduler, hosts).
        std::function<void(EventPipeline::Configuration&)> adjustConfiguration;
        // Null: the system's cryptographically secure source.
        std::shared_ptr<SamplingRandomSource> samplingRandomSource;
        // Null: the shared attribution client.
        std::shared_ptr<InstallAttribution::AttributionClient> attributionClient;
    };

    // Makes the client, its pipeline and its steps.
    static std::shared_ptr<SegmentAnalyticsClient> create(Options options);
    ~SegmentAnalyticsClient() override;

    // Returns the write key of an environment and market (a setting; an empty text when missing).
    static std::string writeKey(VurizEnvironment::Environment environment, VurizEnvironment::Market market);
    // Returns the China collector endpoint of an environment: its host setting followed by "/v1".
    static std::string chinaCollectorEndpoint(VurizEnvironment::Environment environment);
    // Returns the pipeline configuration the client starts from (before `adjustConfiguration`).
    static EventPipeline::Configuration configuration(const Options& options);

    // AnalyticsProtocol.
    using AnalyticsProtocol::track;
    using AnalyticsProtocol::trackSmartReviewEvent;
    void track(const std::string& screen, const OptionalAnalyticsParameters& parameters) override;
    void track(const AnalyticsEvent& event, const OptionalAnalyticsParameters& parameters,
               const OptionalAnalyticsParameters& options) override;
    void track(const AnalyticsUserProperties& userProperties) override;
    void trackSmartReviewEvent(VIZAnalyticsEvent smartReviewEvent, const OptionalAnalyticsParameters& parameters,
                               const OptionalAnalyticsParameters& options) override;
    void trackLifecycleScreen(const std::string&, const OptionalAnalyticsParameters&) override {}
    void leaveLifecycleScreen(const std::string&) override {}

    // SegmentAnalyticsTracking.
    std::string anonymousId() const override;
    std::optional<std::string> userId() const override;
    OptionalAnalyticsParameters traits() const override;
    void identify(const std::string& userId, const OptionalAnalyticsParameters& traits) override;
    void alias(const std::string& newId) override;
    void reset() override;
    void track(const std::string& name, const OptionalAnalyticsParameters& properties,
               const OptionalAnalyticsParameters& options) override;
    void screen(const std::string& name, const OptionalAnalyticsParameters& properties) override;
    void continueUserActivity(const std::shared_ptr<Foundation::NSUserActivity>& activity) override;
    void failedToRegisterForRemoteNotifications(const std::shared_ptr<const Foundation::Error>& error) override;

    // Sends what is queued.
    void flush();
    // Adds the app-analytics service's destination (a further one when it is there already).
    void addAppAnalyticsDestination();
    // Attaches install attribution: the installation-id step, the destination and, with a conversion
    // delegate, the multicast delegate that opens the user-activity gate once configured.
    void configureInstallAttribution(const std::shared_ptr<InstallAttribution::ConversionDelegate>& conversionDelegate,
                                     const std::shared_ptr<InstallAttribution::DeepLinkDelegate>& deepLinkDelegate);

    // Returns the enrichment that track options ask for; none without "context" or "integrations".
    static EventPipeline::Enrichment enrichment(const OptionalAnalyticsParameters& options);

    const std::shared_ptr<EventPipeline::Pipeline>& analytics() const { return analytics_; }
    std::shared_ptr<AppsFlyerMulticastDelegate> appsFlyerDelegate() const;
    AppsFlyerUserActivityGate& appsFlyerUserActivityGate() { return gate_; }
    const std::shared_ptr<SegmentAliasPreviousIdPlugin>& aliasPreviousIdPlugin() const {
        return aliasPreviousIdPlugin_;
    }

private:
    explicit SegmentAnalyticsClient(Options options);
    void releaseHeldUserActivities();

    Options options_;
    std::shared_ptr<EventPipeline::Pipeline> analytics_;
    mutable std::mutex delegateMutex_;
    std::shared_ptr<AppsFlyerMulticastDelegate> appsFlyerDelegate_;
    AppsFlyerUserActivityGate gate_;
    std::shared_ptr<SegmentAliasPreviousIdPlugin> aliasPreviousIdPlugin_ =
        std::make_shared<SegmentAliasPreviousIdPlugin>();
    std::shared_ptr<SamplingRandomSource> random_;
};

}  // namespace VurizAnalytics

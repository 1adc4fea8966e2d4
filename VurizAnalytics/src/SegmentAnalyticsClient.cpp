/*
 * Builds an event pipeline from per-environment settings and forwards screens, events, identity
 * calls and user activities to it. The constructor prepares a configuration, creates the pipeline
 * and adds the plugins that enrich events. Calls under the AnalyticsProtocol heading tidy or check
 * their data first, and one of them samples, while those under SegmentAnalyticsTracking pass their
 * properties on unchanged. User activities pass through gate_, which configureInstallAttribution
 * arms and releaseHeldUserActivities opens again. The client has to be owned by a shared_ptr,
 * because that release path reaches it through a weak pointer.
 */
#include "VurizAnalytics/SegmentAnalyticsClient.hpp"

#include "AdSupport/ASIdentifierManager.h"
#include "AppAnalytics/AppAnalytics.h"
#include "InstallAttribution/AttributionDestination.h"
#include "VurizEnvironment/EnvVal.hpp"
#include "VurizFoundation/VurizAppDefaults.h"
#include "VurizFoundation/WordJoiner.h"
#include "VurizLogging/Logger.hpp"

namespace VurizAnalytics {
namespace {

using EventPipeline::Event;
using Foundation::AnyValue;
using VurizEnvironment::Environment;
using VurizEnvironment::Market;

// The utility step on whose behalf the pipeline is asked to start at once; never added as a step.
class ImmediateProcessingUnblocker final : public EventPipeline::Plugin {
public:
    EventPipeline::PluginType type() const override { return EventPipeline::PluginType::utility; }
};

// Returns the parameters without absent values and without word joiners in any text.
OptionalAnalyticsParameters cleaned(const OptionalAnalyticsParameters& parameters) {
    if (!parameters) return std::nullopt;
    // Absent values are dropped first, so the word joiner step works only on values that are
    // present.
    return VurizFoundation::DictionaryExt::strippingWordJoiners(droppingAbsentValues(*parameters));
}

// A missing key reads as empty text instead of failing, so a caller that appends a path is left
// with the path alone.
std::string setting(std::string_view name) { return VurizEnvironment::EnvVal::serviceKey(name).value_or(""); }

}  // namespace

// The environment picks the case and the market then picks one of two keys within it. Any market
// other than china gets the general key.
std::string SegmentAnalyticsClient::writeKey(Environment environment, Market market) {
    namespace EnvVal = VurizEnvironment::EnvVal;
    const bool china = market == Market::china;
    switch (environment) {
        case Environment::dev:
            return china ? setting("analyticsWriteKeyDevChina") : EnvVal::analyticsWriteKeyDev();
        case Environment::staging:
            return china ? EnvVal::analyticsWriteKeyStagingChina() : EnvVal::analyticsWriteKeyStaging();
        case Environment::production:
            return china ? EnvVal::analyticsWriteKeyProductionChina() : EnvVal::analyticsWriteKeyProduction();
    }
    // Reached only when environment holds a value that none of the cases names; the key is then
    // empty.
    return {};
}

// Appends the path to the host configured for the environment. If the host setting is missing,
// setting() gives empty text and the result is just "/v1".
std::string SegmentAnalyticsClient::chinaCollectorEndpoint(Environment environment) {
    switch (environment) {
        case Environment::dev:
            return setting("analyticsCollectorHostDevChina") + "/v1";
        case Environment::staging:
            return setting("analyticsCollectorHostStagingChina") + "/v1";
        case Environment::production:
            return setting("analyticsCollectorHostProductionChina") + "/v1";
    }
    return "/v1";
}

// Turns the options into a pipeline configuration without touching any member, so it can run
// before the pipeline exists. The constructor lets adjustConfiguration change the result
// afterwards.
EventPipeline::Configuration SegmentAnalyticsClient::configuration(const Options& options) {
    EventPipeline::Configuration configuration;
    configuration.writeKey = writeKey(options.environment, options.market);
    configuration.trackApplicationLifecycleEvents =
        options.trackApplicationLifecycleEvents == ApplicationLifecycleEvents::track
            ? EventPipeline::LifecycleEvents::all
            : EventPipeline::LifecycleEvents::none;
    // With no legacy defaults supplied, a store is built whose first callback yields no text and
    // whose last yields false, so the generator below receives a store in either case.
    auto defaults = options.legacyDefaults
                        ? options.legacyDefaults
                        : std::make_shared<VurizFoundation::VurizAppDefaults>(
                              [] { return std::optional<std::string>(); }, std::nullopt, [] { return false; });
    configuration.anonymousIdGenerator = std::make_shared<MigratingAnonymousIdGenerator>(std::move(defaults));
    // For China one endpoint serves as API host, CDN host and base of the default settings, so the
    // three must change together. For other markets these fields keep the values the configuration
    // was created with.
    if (options.market == Market::china) {
        const auto endpoint = chinaCollectorEndpoint(options.environment);
        configuration.apiHost = endpoint;
        configuration.cdnHost = endpoint;
        configuration.defaultSettings = EventPipeline::defaultSettings(endpoint);
    }
    return configuration;
}

// The object goes straight into a shared_ptr because configureInstallAttribution calls
// weak_from_this(). Without a shared owner that pointer would be empty and held activities would
// never be released.
std::shared_ptr<SegmentAnalyticsClient> SegmentAnalyticsClient::create(Options options) {
    return std::shared_ptr<SegmentAnalyticsClient>(new SegmentAnalyticsClient(std::move(options)));
}

// random_ is initialised from options_, so options_ must stay declared before it in the class.
// Missing collaborators get system defaults here: the sampling source in the initialiser list, the
// advertising id provider in the body.
SegmentAnalyticsClient::SegmentAnalyticsClient(Options options)
    : options_(std::move(options)),
      random_(options_.samplingRandomSource ? options_.samplingRandomSource : SamplingRandomSource::system()) {
    if (!options_.advertisingIdProvider) {
        options_.advertisingIdProvider = [] {
            return std::optional<std::string>(AdSupport::ASIdentifierManager::shared().advertisingIdentifier());
        };
    }
    auto configuration = SegmentAnalyticsClient::configuration(options_);
    // The hook runs after every built-in setting and before the pipeline is created, so it can
    // override any of them. The configuration is moved away on the next line, and later changes to
    // it would have no effect.
    if (options_.adjustConfiguration) options_.adjustConfiguration(configuration);
    analytics_ = EventPipeline::Pipeline::create(std::move(configuration));

    const bool appAnalytics = options_.addsFirebaseIntegrations == AppAnalyticsIntegration::add;
    if (appAnalytics) {
        analytics_->add(std::make_shared<FirebaseAppInstanceIdPlugin>(
            nullptr, FirebaseAppInstanceIdPlugin::defaultAppInstanceId()));
    }
    analytics_->add(std::make_shared<IdentifyTraitsPlugin>());
    // This plugin is kept as a member because alias() hands it the previous id before each alias
    // call; the other plugins added here are not needed again.
    analytics_->add(aliasPreviousIdPlugin_);
    analytics_->add(std::make_shared<AdvertisingIdPlugin>(options_.advertisingIdProvider));
    // Processing is asked to start only after the plugins above are in place, so events handled
    // from then on can pass through them. With any other value the constructor leaves the start to
    // the pipeline.
    if (options_.startProcessing == ProcessingStart::immediately) {
        analytics_->resumeEventProcessing(std::make_shared<ImmediateProcessingUnblocker>());
    }
    if (appAnalytics) addAppAnalyticsDestination();
    VurizLogging::Logger::debug("Analytics pipeline client initialised", VurizLogging::LogCategory::VIZAnalytics);
}

SegmentAnalyticsClient::~SegmentAnalyticsClient() = default;

// AnalyticsProtocol ---------------------------------------------------------------------------------

void SegmentAnalyticsClient::track(const std::string& screen, const OptionalAnalyticsParameters& parameters) {
    // Screens are not sampled: each one is sent with its cleaned parameters.
    analytics_->screen(screen, std::nullopt, cleaned(parameters));
}

// Applies the event's sample rate before any other work, so a sampled-out event costs no cleaning
// and leaves no trace. The remaining options become an enrichment that the pipeline applies to the
// event.
void SegmentAnalyticsClient::track(const AnalyticsEvent& event, const OptionalAnalyticsParameters& parameters,
                                   const OptionalAnalyticsParameters& options) {
    if (!shouldSend(event.sampleRate(), *random_)) return;
    analytics_->track(std::string(event.name()), cleaned(parameters), enrichment(options));
}

void SegmentAnalyticsClient::track(const AnalyticsUserProperties& userProperties) {
    AnyValue traits = VurizAnalytics::traits(userProperties);
    // Traits that cannot be written as JSON are dropped as a whole. The next line dereferences the
    // dictionary without a check, so traits() must go on producing a dictionary. No user id is
    // passed, only traits.
    if (!EventPipeline::isJSONRepresentable(traits)) return;
    analytics_->identify(std::nullopt, *traits.asDictionary());
}

// Takes its name from the enum's raw value and, unlike the AnalyticsEvent overload, does not
// consult the sampling source.
void SegmentAnalyticsClient::trackSmartReviewEvent(VIZAnalyticsEvent smartReviewEvent,
                                                   const OptionalAnalyticsParameters& parameters,
                                                   const OptionalAnalyticsParameters& options) {
    analytics_->track(std::string(rawValue(smartReviewEvent)), cleaned(parameters), enrichment(options));
}

// SegmentAnalyticsTracking --------------------------------------------------------------------------

std::string SegmentAnalyticsClient::anonymousId() const { return analytics_->anonymousId(); }

std::optional<std::string> SegmentAnalyticsClient::userId() const { return analytics_->userId(); }

OptionalAnalyticsParameters SegmentAnalyticsClient::traits() const { return analytics_->traits(); }

void SegmentAnalyticsClient::identify(const std::string& userId, const OptionalAnalyticsParameters& traits) {
    analytics_->identify(userId, traits);
}

void SegmentAnalyticsClient::alias(const std::string& newId) {
    // The current anonymous id is recorded against newId before the alias call, so the plugin
    // already holds the pair when the alias event is processed. Swapping the two lines would break
    // that.
    aliasPreviousIdPlugin_->record(newId, analytics_->anonymousId());
    analytics_->alias(newId);
}

void SegmentAnalyticsClient::reset() { analytics_->reset(); }

// Sends the properties as given, with neither sampling nor cleaning; a caller that needs either
// must use the AnalyticsEvent overload.
void SegmentAnalyticsClient::track(const std::string& name, const OptionalAnalyticsParameters& properties,
                                   const OptionalAnalyticsParameters& options) {
    analytics_->track(name, properties, enrichment(options));
}

void SegmentAnalyticsClient::screen(const std::string& name, const OptionalAnalyticsParameters& properties) {
    analytics_->screen(name, std::nullopt, properties);
}

void SegmentAnalyticsClient::continueUserActivity(const std::shared_ptr<Foundation::NSUserActivity>& activity) {
    // While the gate is waiting it keeps the activity and this call ends;
    // releaseHeldUserActivities forwards it later. Otherwise the activity goes to the pipeline at
    // once.
    if (gate_.holdIfWaiting(activity)) return;
    analytics_->continueUserActivity(activity);
}

void SegmentAnalyticsClient::failedToRegisterForRemoteNotifications(
    const std::shared_ptr<const Foundation::Error>& error) {
    analytics_->failedToRegisterForRemoteNotifications(error);
}

// Host operations -----------------------------------------------------------------------------------

void SegmentAnalyticsClient::flush() { analytics_->flush(); }

// The constructor already calls this when addsFirebaseIntegrations is add, and each call creates
// and adds another destination.
void SegmentAnalyticsClient::addAppAnalyticsDestination() {
    analytics_->add(std::make_shared<AppAnalytics::PipelineDestination>());
}

// Adds the installation id plugin and the attribution destination, both using the same client.
// Without a conversion delegate it stops there and the gate is not armed. With one, it also adds a
// multicast delegate that serves both the given delegate and the destination, and whose callback
// releases held activities.
void SegmentAnalyticsClient::configureInstallAttribution(
    const std::shared_ptr<InstallAttribution::ConversionDelegate>& conversionDelegate,
    const std::shared_ptr<InstallAttribution::DeepLinkDelegate>& deepLinkDelegate) {
    auto client =
        options_.attributionClient ? options_.attributionClient : InstallAttribution::AttributionClient::shared();
    analytics_->add(
        std::make_shared<AppsFlyerIdPlugin>([client] { return std::optional<std::string>(client->installationId()); }));
    auto destination = std::make_shared<InstallAttribution::AttributionDestination>(
        InstallAttribution::AttributionDestination::Options{.deepLinkDelegate = deepLinkDelegate,
                                                            .startMode = InstallAttribution::StartMode::automatic,
                                                            .client = client});
    if (!conversionDelegate) {
        analytics_->add(destination);
        return;
    }
    // The gate is armed before the destination and the multicast delegate are added, so activities
    // that arrive during the remaining setup can already be held.
    gate_.arm();
    // The client keeps the multicast delegate in appsFlyerDelegate_, so a strong pointer in the
    // callback would form an ownership cycle. If the client is gone when the callback runs,
    // nothing happens.
    std::weak_ptr<SegmentAnalyticsClient> weakSelf = weak_from_this();
    auto multicast = std::make_shared<AppsFlyerMulticastDelegate>(
        conversionDelegate, destination,
        [weakSelf] {
            if (auto self = weakSelf.lock()) self->releaseHeldUserActivities();
        },
        client);
    analytics_->add(destination);
    analytics_->add(multicast);
    // The mutex covers only the stored pointer. It is taken after the pipeline calls, so no plugin
    // is added while it is held.
    std::lock_guard lock(delegateMutex_);
    appsFlyerDelegate_ = std::move(multicast);
}

// Returns a copy of the pointer taken under the lock, so the delegate stays alive for the caller.
// It is null until configureInstallAttribution has completed with a conversion delegate.
std::shared_ptr<AppsFlyerMulticastDelegate> SegmentAnalyticsClient::appsFlyerDelegate() const {
    std::lock_guard lock(delegateMutex_);
    return appsFlyerDelegate_;
}

void SegmentAnalyticsClient::releaseHeldUserActivities() {
    // Held activities go directly to the pipeline rather than through continueUserActivity, so the
    // gate cannot capture them a second time.
    for (const auto& activity : gate_.open()) analytics_->continueUserActivity(activity);
}

// Reads only "context" and "integrations" from the options, and only if they hold dictionaries;
// other keys are ignored. Returns nullptr when neither is usable, so the event goes out without an
// enrichment.
EventPipeline::Enrichment SegmentAnalyticsClient::enrichment(const OptionalAnalyticsParameters& options) {
    if (!options || options->empty()) return nullptr;
    std::optional<AnyValue::Dictionary> context;
    std::optional<AnyValue::Dictionary> integrations;
    if (const auto found = options->find("context"); found != options->end() && found->second.asDictionary()) {
        context = *found->second.asDictionary();
    }
    if (const auto found = options->find("integrations"); found != options->end() && found->second.asDictionary()) {
        integrations = *found->second.asDictionary();
    }
    if (!context && !integrations) return nullptr;
    // The dictionaries are captured by value, because the pipeline may run the closure after the
    // caller's options are gone.
    return [context = std::move(context),
            integrations = std::move(integrations)](std::optional<Event> event) -> std::optional<Event> {
        if (!event) return event;
        Event changed = std::move(*event);
        if (context) {
            auto merged = changed.contextDictionary();
            // Context is merged key by key and the caller's value wins: {"a": 0, "b": 2} with
            // {"a": 1} becomes {"a": 1, "b": 2}. If the merged result is refused, the context is
            // cleared.
            for (const auto& [key, value] : *context) merged[key] = value;
            if (!changed.setContext(std::move(merged))) changed.context = AnyValue();
        }
        if (integrations) {
            // Integrations replace whatever the event carried and are not merged. They are copied,
            // not moved, so the closure can be run again for another event.
            if (!changed.setIntegrations(*integrations)) changed.integrations = AnyValue();
        }
        return changed;
    };
}

}  // namespace VurizAnalytics

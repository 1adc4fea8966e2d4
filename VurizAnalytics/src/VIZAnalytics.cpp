/*
 * Acts as a single entry point that builds the analytics services from one set of dependencies and
 * routes each call to the one responsible. Screens and events go to analyticsService_, identity
 * and trait changes to coordinator_, launches to lifecycle_, and scene and window changes to
 * tracker_. A few calls go straight to segmentAnalytics or to an optional dependency. All services
 * share the same segmentAnalytics object, so they act on the same anonymous id.
 */
#include "VurizAnalytics/VIZAnalytics.hpp"

#include "AppLinkPaths/LinkRedaction.h"
#include "UIKit/UIApplication.h"

namespace VurizAnalytics {
namespace {

constexpr Foundation::RawValueEntry<VIZAnalytics::VocabInfoSource> vocabInfoSourceValues[] = {
    {VIZAnalytics::VocabInfoSource::profile, "profile"}, {VIZAnalytics::VocabInfoSource::eol, "eol"}};

}  // namespace

// The argument serves only to select the overload by its type; its value is not read. The span
// points at a constant with static lifetime, so it stays valid for callers.
std::span<const Foundation::RawValueEntry<VIZAnalytics::VocabInfoSource>> rawValueTable(VIZAnalytics::VocabInfoSource) {
    return vocabInfoSourceValues;
}

std::shared_ptr<VIZAnalytics> VIZAnalytics::create(Dependencies dependencies) {
    return std::shared_ptr<VIZAnalytics>(new VIZAnalytics(std::move(dependencies)));
}

// The parameter is moved into d_, so everything after that must read d_. vendorEvents_ is
// initialised from it too, which requires d_ to stay declared first in the class.
VIZAnalytics::VIZAnalytics(Dependencies dependencies) : d_(std::move(dependencies)), vendorEvents_(d_.vendorEvents) {
    // One notification center, injected or default, is passed to both the configuration tracker
    // and the lifecycle service, so both observe the same source.
    auto& center = d_.notificationCenter ? *d_.notificationCenter : Foundation::NotificationCenter::defaultCenter();
    analyticsService_ = std::make_shared<AnalyticsService>(d_.segmentAnalytics, d_.customerIOAnalytics,
                                                           d_.surveyAnalytics, d_.samplingRandomSource);
    // Without an injected source, the window facts come from the shared application, and they are
    // looked up when the function is called, not here.
    auto keyWindow = d_.keyWindow ? d_.keyWindow : [] {
        return UIKitAppConfigurationSnapshotProvider::keyWindowFacts(UIKit::UIApplication::shared());
    };
    auto provider = std::make_shared<UIKitAppConfigurationSnapshotProvider>(std::move(keyWindow));
    auto locale = d_.localeIdentifierProvider;
    // Must exist before lifecycle_, which receives it and tells it when a session opens.
    tracker_ = AppConfigurationTracker::create(
        d_.segmentAnalytics,
        [provider, locale]() -> std::optional<AppConfigurationSnapshot> {
            // The locale is asked for at every snapshot, so a change shows up in the next one;
            // without a provider it is "en_US". The closure holds copies of provider and locale
            // rather than this object, so it does not depend on its lifetime.
            const std::string identifier = locale ? locale() : std::string("en_US");
            return provider->snapshot(identifier);
        },
        center);
    lifecycle_ = SegmentLifecycleEventService::create(d_.segmentAnalytics, d_.appDefaults, d_.bundle, center, tracker_);
    push_ = std::make_shared<PushNotificationAnalyticsService>(d_.segmentAnalytics, d_.pushNotificationTrackers,
                                                               d_.identity);
    // Receives the same optional services that this class checks for null before use, such as
    // surveyAnalytics and contactProfile.
    coordinator_ = std::make_shared<AnalyticsIdentityCoordinator>(AnalyticsIdentityCoordinator::Dependencies{
        .segmentAnalytics = d_.segmentAnalytics,
        .appDefaults = d_.appDefaults,
        .identity = d_.identity,
        .customerIOAnalytics = d_.customerIOAnalytics,
        .contactProfile = d_.contactProfile,
        .errorIdentity = d_.errorIdentity,
        .surveyAnalytics = d_.surveyAnalytics,
        .appInfoProvider = d_.appInfoProvider,
        .timeZoneIdentifier = nullptr,
    });
}

void VIZAnalytics::track(const std::string& screen, const OptionalAnalyticsParameters& parameters) {
    analyticsService_->track(screen, parameters);
}

void VIZAnalytics::track(const AnalyticsEvent& event, const OptionalAnalyticsParameters& parameters,
                         const OptionalAnalyticsParameters& options) {
    analyticsService_->track(event, parameters, options);
}

// User properties go to the coordinator as a trait update and not to analyticsService_, so they
// take the same path as the other trait changes below.
void VIZAnalytics::track(const AnalyticsUserProperties& userProperties) {
    coordinator_->apply(AnalyticsTraitsUpdate::userProperties(userProperties));
}

void VIZAnalytics::trackSmartReviewEvent(VIZAnalyticsEvent smartReviewEvent,
                                         const OptionalAnalyticsParameters& parameters,
                                         const OptionalAnalyticsParameters& options) {
    analyticsService_->trackSmartReviewEvent(smartReviewEvent, parameters, options);
}

// Unlike the plain screen overload of track, this also tells the survey service that the screen is
// showing. Pair it with leaveLifecycleScreen using the same name, which reports only to the survey
// service and sends no analytics event.
void VIZAnalytics::trackLifecycleScreen(const std::string& screen, const OptionalAnalyticsParameters& parameters) {
    analyticsService_->track(screen, parameters);
    if (d_.surveyAnalytics) d_.surveyAnalytics->screenShown(screen);
}

void VIZAnalytics::leaveLifecycleScreen(const std::string& screen) {
    if (d_.surveyAnalytics) d_.surveyAnalytics->screenLeft(screen);
}

void VIZAnalytics::trackVendorEvent(const AppEvents::EventName& name, std::optional<double> valueToSum,
                                    const OptionalAnalyticsParameters& parameters,
                                    const std::optional<AppEvents::Parameters>& vendorParameters) {
    vendorEvents_.trackVendorEvent(name, valueToSum, parameters, vendorParameters);
}

// segmentAnalytics is used without a null check here and in the calls below, so it is a required
// dependency, unlike the survey and contact profile services.
std::string VIZAnalytics::anonymousId() const { return d_.segmentAnalytics->anonymousId(); }

void VIZAnalytics::start() { coordinator_->start(); }

// Reads the anonymous id at the moment of the call, so the transition carries the current id and
// not one remembered from construction.
void VIZAnalytics::startAnonymousSession() {
    coordinator_->handle(AnalyticsIdentityTransition::anonymousSessionStarted(d_.segmentAnalytics->anonymousId()));
}

// Copies the user's fields into the coordinator's own identity type and adds the current anonymous
// id, so the coordinator gets both ids in one transition.
void VIZAnalytics::identify(const UserIdentificationProperties& user) {
    coordinator_->handle(AnalyticsIdentityTransition::authenticated(
        AnalyticsUserIdentity{user.userID, user.username, user.email, user.joinDate, user.languagePair},
        d_.segmentAnalytics->anonymousId()));
}

void VIZAnalytics::alias(const std::string& newId) { coordinator_->handle(AnalyticsIdentityTransition::alias(newId)); }

void VIZAnalytics::signOut() { coordinator_->signOut(); }

// This and the next two methods wrap their input in different kinds of AnalyticsTraitsUpdate, so
// the coordinator can tell where a change came from.
void VIZAnalytics::updateReservedUserTraits(const AnalyticsTraits& traits) {
    coordinator_->apply(AnalyticsTraitsUpdate::reservedUserTraits(traits));
}

void VIZAnalytics::updateOnboardingTraits(const AnalyticsParameters& traits) {
    coordinator_->apply(AnalyticsTraitsUpdate::onboarding(traits));
}

void VIZAnalytics::updateExperimentAttributes(const std::string& userId, const std::string& experimentId,
                                              const std::map<std::string, std::optional<std::string>>& attributes) {
    coordinator_->apply(AnalyticsTraitsUpdate::experiment(userId, experimentId, attributes));
}

// The contact profile service is optional; when it is null, clearing and updating do nothing.
void VIZAnalytics::clearContactProfile() {
    if (d_.contactProfile) d_.contactProfile->clearProfile();
}

void VIZAnalytics::updateContactProfile(const std::string& first, const std::string& second) {
    if (d_.contactProfile) d_.contactProfile->updateProfile(first, second);
}

void VIZAnalytics::activateSurveys() {
    if (d_.surveyAnalytics) d_.surveyAnalytics->activate();
}

// lifecycleState has to be loaded from the defaults before this call, because the lifecycle
// service overwrites the stored version and build while handling the launch.
void VIZAnalytics::trackApplicationLaunch(const SegmentLifecycleProvider::LifecycleState& lifecycleState,
                                          const std::optional<Foundation::AnyValue::Dictionary>& launchOptions,
                                          ApplicationState applicationState) {
    lifecycle_->trackApplicationLaunch(lifecycleState, launchOptions, applicationState);
}

void VIZAnalytics::trackDeepLinkOpened(const OptionalAnalyticsParameters& properties) {
    OptionalAnalyticsParameters loggable;
    // The properties pass through redactingAttributionData before they are logged, and only that
    // result is sent. Absent properties stay absent instead of becoming an empty set.
    if (properties) loggable = AppLinkPaths::DeepLinkPath::redactingAttributionData(*properties);
    d_.segmentAnalytics->track("Deep Link Opened", loggable, std::nullopt);
}

// Goes directly to segmentAnalytics. If that object is a SegmentAnalyticsClient, the activity may
// be held there until the attribution callback releases it.
void VIZAnalytics::continueUserActivity(const std::shared_ptr<Foundation::NSUserActivity>& activity) {
    d_.segmentAnalytics->continueUserActivity(activity);
}

// Scene and window changes are passed to the tracker as they come; any filtering or comparing is
// left to it.
void VIZAnalytics::sceneDidConnect(bool uiRestored) { tracker_->sceneDidConnect(uiRestored); }

void VIZAnalytics::sceneDidDisconnect() { tracker_->sceneDidDisconnect(); }

void VIZAnalytics::windowDidResize() { tracker_->windowDidResize(); }

void VIZAnalytics::configurationDidChange() { tracker_->configurationDidChange(); }

}  // namespace VurizAnalytics

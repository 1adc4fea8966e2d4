// VIZAnalytics: the analytics facade the host app creates and hands to its screens.
//
// It builds the layer's services around one pipeline client (analytics service, configuration
// tracker, lifecycle service, push service, identity coordinator, in that order), owns them for its
// life, and forwards every operation to one of them: nothing of its own but the order of the
// lifecycle-screen operation (screen tracking, then the survey tracker) and reading the pipeline's
// anonymous id at the moment of sign-in or of an anonymous session. "Deep Link Opened" goes to the
// pipeline client with link values in their loggable form. No lock and no thread hop; scene,
// resize, configuration and launch operations are main-thread only.
//
//   auto analytics = VIZAnalytics::create({.segmentAnalytics = client, .appDefaults = defaults, …});
//   analytics->identify({.userID = "u1"});
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Foundation/Bundle.h"
#include "Foundation/NotificationCenter.h"
#include "VurizAnalytics/AnalyticsIdentityCoordinator.hpp"
#include "VurizAnalytics/AnalyticsProtocol.hpp"
#include "VurizAnalytics/AnalyticsService.hpp"
#include "VurizAnalytics/AppConfigurationTracker.hpp"
#include "VurizAnalytics/PushNotificationAnalyticsService.hpp"
#include "VurizAnalytics/SegmentLifecycleEventService.hpp"
#include "VurizAnalytics/VendorEventForwarding.hpp"
#include "VurizAnalytics/VendorEventTracking.hpp"

namespace VurizAnalytics {

class VIZAnalytics final : public AnalyticsProtocol, public VendorEventTracking {
public:
    struct UserIdentificationProperties {
        std::string userID;
        std::optional<std::string> username;
        std::optional<std::string> email;
        std::optional<Foundation::Date> joinDate;
        std::optional<SharedModels::LanguagePairModel> languagePair;  // changeable after creation
    };

    // Where a vocabulary list was opened from.
    enum class VocabInfoSource { profile, eol };

    struct Dependencies {
        std::shared_ptr<SegmentAnalyticsTracking> segmentAnalytics;
        std::shared_ptr<VurizFoundation::AppDefaults> appDefaults;
        std::shared_ptr<VurizFoundation::AnalyticsUserIDProviding> identity;
        std::shared_ptr<CustomerIOAnalyticsTracking> customerIOAnalytics;
        std::shared_ptr<SurveyAnalyticsTracking> surveyAnalytics;
        std::shared_ptr<AnalyticsContactProfileTracking> contactProfile;
        std::shared_ptr<AnalyticsErrorIdentityTracking> errorIdentity;
        std::vector<std::shared_ptr<PushNotificationTracking>> pushNotificationTrackers;
        std::function<AnalyticsAppInfo()> appInfoProvider;
        std::function<std::string()> localeIdentifierProvider;
        std::shared_ptr<Foundation::Bundle> bundle;
        Foundation::NotificationCenter* notificationCenter = nullptr;  // null: the default centre

        // Below: what the host or a test may replace.
        // The key window of the app's scenes; empty: the key window of UIKit's application.
        UIKitAppConfigurationSnapshotProvider::KeyWindowFinder keyWindow;
        std::shared_ptr<SamplingRandomSource> samplingRandomSource;
        VendorEventForwarding::Dependencies vendorEvents;
    };

    static std::shared_ptr<VIZAnalytics> create(Dependencies dependencies);

    // AnalyticsProtocol.
    using AnalyticsProtocol::track;
    using AnalyticsProtocol::trackSmartReviewEvent;
    void track(const std::string& screen, const OptionalAnalyticsParameters& parameters) override;
    void track(const AnalyticsEvent& event, const OptionalAnalyticsParameters& parameters,
               const OptionalAnalyticsParameters& options) override;
    void track(const AnalyticsUserProperties& userProperties) override;
    void trackSmartReviewEvent(VIZAnalyticsEvent smartReviewEvent, const OptionalAnalyticsParameters& parameters,
                               const OptionalAnalyticsParameters& options) override;
    void trackLifecycleScreen(const std::string& screen, const OptionalAnalyticsParameters& parameters) override;
    void leaveLifecycleScreen(const std::string& screen) override;

    // VendorEventTracking.
    using VendorEventTracking::trackVendorEvent;
    void trackVendorEvent(const AppEvents::EventName& name, std::optional<double> valueToSum,
                          const OptionalAnalyticsParameters& parameters,
                          const std::optional<AppEvents::Parameters>& vendorParameters) override;

    // Host operations.
    std::string anonymousId() const;
    void start();
    void startAnonymousSession();
    void identify(const UserIdentificationProperties& user);
    void alias(const std::string& newId);
    void signOut();
    void updateReservedUserTraits(const AnalyticsTraits& traits);
    void updateOnboardingTraits(const AnalyticsParameters& traits);
    void updateExperimentAttributes(const std::string& userId, const std::string& experimentId,
                                    const std::map<std::string, std::optional<std::string>>& attributes);
    void clearContactProfile();
    void updateContactProfile(const std::string& first, const std::string& second);
    void activateSurveys();
    void trackApplicationLaunch(const SegmentLifecycleProvider::LifecycleState& lifecycleState,
                                const std::optional<Foundation::AnyValue::Dictionary>& launchOptions,
                                ApplicationState applicationState);
    // Tracks "Deep Link Opened" with the properties, link values made loggable.
    void trackDeepLinkOpened(const OptionalAnalyticsParameters& properties);
    void continueUserActivity(const std::shared_ptr<Foundation::NSUserActivity>& activity);
    void sceneDidConnect(bool uiRestored);
    void sceneDidDisconnect();
    void windowDidResize();
    void configurationDidChange();

    const std::shared_ptr<PushNotificationAnalyticsService>& pushNotificationAnalyticsService() const { return push_; }
    const std::shared_ptr<SegmentAnalyticsTracking>& segmentAnalytics() const { return d_.segmentAnalytics; }
    const std::shared_ptr<AnalyticsService>& analyticsService() const { return analyticsService_; }
    const std::shared_ptr<SegmentLifecycleEventService>& segmentLifecycleEventService() const { return lifecycle_; }
    const std::shared_ptr<AppConfigurationTracker>& configurationTracker() const { return tracker_; }
    const std::shared_ptr<AnalyticsIdentityCoordinator>& identityCoordinator() const { return coordinator_; }

private:
    explicit VIZAnalytics(Dependencies dependencies);

    Dependencies d_;
    std::shared_ptr<AnalyticsService> analyticsService_;
    std::shared_ptr<AppConfigurationTracker> tracker_;
    std::shared_ptr<SegmentLifecycleEventService> lifecycle_;
    std::shared_ptr<PushNotificationAnalyticsService> push_;
    std::shared_ptr<AnalyticsIdentityCoordinator> coordinator_;
    VendorEventForwarding vendorEvents_;
};

std::span<const Foundation::RawValueEntry<VIZAnalytics::VocabInfoSource>> rawValueTable(VIZAnalytics::VocabInfoSource);

}  // namespace VurizAnalytics

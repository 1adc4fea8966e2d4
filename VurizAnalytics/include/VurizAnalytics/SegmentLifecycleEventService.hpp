// SegmentLifecycleEventService: the host app's lifecycle events through the pipeline client.
//
// Launch tracking sends "Application Installed" or "Application Updated" when the build changed,
// stores the current version and build, and keeps a cold "Application Opened" ("from_background"
// false, "version", "build", "referring_application", "url") until the app is first active. A
// return from the background sends "Application Opened" ("from_background" true) and then
// "Application Foregrounded"; going to the background after an open sends "Application
// Backgrounded" once. Each open tells the app-configuration tracker that a session is open. The
// launch URL is sent in its loggable form (secret link parts removed). Main thread only; observers
// are registered at the first launch tracking and removed with the service.
//
//   service->trackApplicationLaunch(SegmentLifecycleProvider::loadState(*defaults), options, ApplicationState::active);
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Foundation/Bundle.h"
#include "Foundation/NotificationCenter.h"
#include "VurizAnalytics/AppConfigurationTracker.hpp"
#include "VurizAnalytics/SegmentAnalyticsTracking.hpp"
#include "VurizAnalytics/SegmentLifecycleProvider.hpp"
#include "VurizFoundation/AppDefaults.h"

namespace VurizAnalytics {

// The application's state when it was launched.
enum class ApplicationState { active, inactive, background };

// Launch-option keys the service reads.
namespace LaunchOptionsKey {
inline constexpr const char* sourceApplication = "UIApplicationLaunchOptionsSourceApplicationKey";
inline constexpr const char* url = "UIApplicationLaunchOptionsURLKey";
}  // namespace LaunchOptionsKey

class SegmentLifecycleEventService : public std::enable_shared_from_this<SegmentLifecycleEventService> {
public:
    static std::shared_ptr<SegmentLifecycleEventService> create(
        std::shared_ptr<SegmentAnalyticsTracking> segmentAnalytics,
        std::shared_ptr<VurizFoundation::AppDefaults> appDefaults, std::shared_ptr<Foundation::Bundle> bundle,
        Foundation::NotificationCenter& notificationCenter,
        std::shared_ptr<AppConfigurationTracker> configurationTracker);

    void trackApplicationLaunch(const SegmentLifecycleProvider::LifecycleState& lifecycleState,
                                const std::optional<Foundation::AnyValue::Dictionary>& launchOptions,
                                ApplicationState applicationState);

    // The notification entry points.
    void applicationDidBecomeActive();
    void applicationDidEnterBackground();
    void applicationWillEnterForeground();

private:
    SegmentLifecycleEventService(std::shared_ptr<SegmentAnalyticsTracking> segmentAnalytics,
                                 std::shared_ptr<VurizFoundation::AppDefaults> appDefaults,
                                 std::shared_ptr<Foundation::Bundle> bundle,
                                 Foundation::NotificationCenter& notificationCenter,
                                 std::shared_ptr<AppConfigurationTracker> configurationTracker);
    std::pair<std::string, std::string> versionAndBuild() const;
    void trackPendingOpen();

    std::shared_ptr<SegmentAnalyticsTracking> segmentAnalytics_;
    std::shared_ptr<VurizFoundation::AppDefaults> appDefaults_;
    std::shared_ptr<Foundation::Bundle> bundle_;
    Foundation::NotificationCenter& notificationCenter_;
    std::shared_ptr<AppConfigurationTracker> configurationTracker_;
    std::optional<AnalyticsParameters> pendingColdOpenProperties_;
    bool hasTrackedOpen_ = false;
    bool wasBackgrounded_ = false;
    bool isObservingLifecycle_ = false;
    std::vector<Foundation::ObservationToken> observers_;
};

}  // namespace VurizAnalytics

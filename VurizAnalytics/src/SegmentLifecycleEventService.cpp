/*
 * Turns the app's launch and its foreground and background changes into analytics events.
 * trackApplicationLaunch reports an install or update, stores the current version and prepares the
 * properties of a cold open, which wait until the app is active. Notification observers then drive
 * the other methods, with wasBackgrounded_, hasTrackedOpen_ and the pending properties deciding
 * what each notification sends. A return from the background replaces a cold open that is still
 * waiting.
 */
#include "VurizAnalytics/SegmentLifecycleEventService.hpp"

#include "AppLinkPaths/LinkRedaction.h"
#include "UIKit/UIApplication.h"

namespace VurizAnalytics {
namespace {

// A null bundle, a missing key and a value that is not text all give empty text, so event
// properties are always strings.
std::string infoText(const Foundation::Bundle* bundle, std::string_view key) {
    if (!bundle) return {};
    const auto value = bundle->objectForInfoDictionaryKey(key);
    if (!value) return {};
    if (const auto* text = value->asString()) return *text;
    return {};
}

std::string launchText(const std::optional<Foundation::AnyValue::Dictionary>& options, const char* key) {
    if (!options) return {};
    const auto found = options->find(key);
    if (found == options->end()) return {};
    if (const auto* text = found->second.asString()) return *text;
    return {};
}

}  // namespace

// Returns the service inside a shared_ptr, which the weak_from_this() call made when registering
// observers depends on.
std::shared_ptr<SegmentLifecycleEventService> SegmentLifecycleEventService::create(
    std::shared_ptr<SegmentAnalyticsTracking> segmentAnalytics,
    std::shared_ptr<VurizFoundation::AppDefaults> appDefaults, std::shared_ptr<Foundation::Bundle> bundle,
    Foundation::NotificationCenter& notificationCenter, std::shared_ptr<AppConfigurationTracker> configurationTracker) {
    return std::shared_ptr<SegmentLifecycleEventService>(
        new SegmentLifecycleEventService(std::move(segmentAnalytics), std::move(appDefaults), std::move(bundle),
                                         notificationCenter, std::move(configurationTracker)));
}

SegmentLifecycleEventService::SegmentLifecycleEventService(
    std::shared_ptr<SegmentAnalyticsTracking> segmentAnalytics,
    std::shared_ptr<VurizFoundation::AppDefaults> appDefaults, std::shared_ptr<Foundation::Bundle> bundle,
    Foundation::NotificationCenter& notificationCenter, std::shared_ptr<AppConfigurationTracker> configurationTracker)
    : segmentAnalytics_(std::move(segmentAnalytics)),
      appDefaults_(std::move(appDefaults)),
      bundle_(std::move(bundle)),
      notificationCenter_(notificationCenter),
      configurationTracker_(std::move(configurationTracker)) {}

std::pair<std::string, std::string> SegmentLifecycleEventService::versionAndBuild() const {
    return {infoText(bundle_.get(), "CFBundleShortVersionString"), infoText(bundle_.get(), "CFBundleVersion")};
}

// Chooses install or update by comparing lifecycleState with the bundle's version and build. That
// state must be loaded before this call, which overwrites the stored values; loaded afterwards,
// the previous build would equal the current one and neither event would be sent.
void SegmentLifecycleEventService::trackApplicationLaunch(
    const SegmentLifecycleProvider::LifecycleState& lifecycleState,
    const std::optional<Foundation::AnyValue::Dictionary>& launchOptions, ApplicationState applicationState) {
    const auto [version, build] = versionAndBuild();
    if (const auto event = SegmentLifecycleProvider::event(lifecycleState, version, build)) {
        if (const auto* installed = event->asInstalled()) {
            segmentAnalytics_->track("Application Installed",
                                     AnalyticsParameters{{"version", installed->version}, {"build", installed->build}},
                                     std::nullopt);
        } else if (const auto* updated = event->asUpdated()) {
            segmentAnalytics_->track("Application Updated",
                                     AnalyticsParameters{{"version", updated->version},
                                                         {"build", updated->build},
                                                         {"previous_version", updated->previousVersion},
                                                         {"previous_build", updated->previousBuild}},
                                     std::nullopt);
        }
    }
    // Stored even when no event was sent, since the version text can change while the build stays
    // the same.
    SegmentLifecycleProvider::store(version, build, *appDefaults_);

    const auto url = launchText(launchOptions, LaunchOptionsKey::url);
    // Each launch call replaces the waiting properties. The link goes through loggableLink before
    // it is kept, and an empty one is passed on as it is.
    pendingColdOpenProperties_ = AnalyticsParameters{
        {"from_background", false},
        {"version", version},
        {"build", build},
        {"referring_application", launchText(launchOptions, LaunchOptionsKey::sourceApplication)},
        {"url", url.empty() ? url : AppLinkPaths::DeepLinkPath::loggableLink(url)},
    };

    // Observers are registered once, however often a launch is reported, so a notification is not
    // handled twice.
    if (!isObservingLifecycle_) {
        isObservingLifecycle_ = true;
        std::weak_ptr<SegmentLifecycleEventService> weak = weak_from_this();
        auto on = [&](const Foundation::Notification::Name& name, void (SegmentLifecycleEventService::*entry)()) {
            // The handler copies the weak pointer and the method pointer, as it outlives this
            // block, and the weak pointer keeps the notification center from holding the service
            // alive.
            observers_.push_back(notificationCenter_.addObserver(name, [weak, entry](const Foundation::Notification&) {
                if (auto self = weak.lock()) ((*self).*entry)();
            }));
        };
        on(UIKit::UIApplicationDidBecomeActiveNotification, &SegmentLifecycleEventService::applicationDidBecomeActive);
        on(UIKit::UIApplicationDidEnterBackgroundNotification,
           &SegmentLifecycleEventService::applicationDidEnterBackground);
        on(UIKit::UIApplicationWillEnterForegroundNotification,
           &SegmentLifecycleEventService::applicationWillEnterForeground);
    }
    // An active app reports its open right away. An inactive one waits for
    // applicationDidBecomeActive, and a backgrounded one waits for applicationWillEnterForeground.
    wasBackgrounded_ = applicationState == ApplicationState::background;
    if (applicationState == ApplicationState::active) trackPendingOpen();
}

// Sends the cold open at most once per launch call: the properties are cleared before tracking, so
// a later activation finds nothing. The configuration tracker is told after the event has been
// handed over.
void SegmentLifecycleEventService::trackPendingOpen() {
    if (!pendingColdOpenProperties_) return;
    auto properties = std::move(*pendingColdOpenProperties_);
    pendingColdOpenProperties_.reset();
    hasTrackedOpen_ = true;
    segmentAnalytics_->track("Application Opened", properties, std::nullopt);
    if (configurationTracker_) configurationTracker_->sessionDidOpen(true);
}

void SegmentLifecycleEventService::applicationDidBecomeActive() {
    // While the app counts as backgrounded an activation is ignored; only
    // applicationWillEnterForeground clears the flag.
    if (wasBackgrounded_) return;
    trackPendingOpen();
}

void SegmentLifecycleEventService::applicationDidEnterBackground() {
    if (wasBackgrounded_) return;
    wasBackgrounded_ = true;
    // An app that goes to the background before any open was tracked sends no background event, so
    // this event does not appear without an earlier open.
    if (hasTrackedOpen_) segmentAnalytics_->track("Application Backgrounded", std::nullopt, std::nullopt);
}

// Acts only after a recorded background state. For an app launched in the background, it drops the
// waiting cold open and sends "Application Opened" with from_background true; the activation that
// follows then has nothing left to send.
void SegmentLifecycleEventService::applicationWillEnterForeground() {
    if (!wasBackgrounded_) return;
    wasBackgrounded_ = false;
    pendingColdOpenProperties_.reset();
    hasTrackedOpen_ = true;
    const auto [version, build] = versionAndBuild();
    segmentAnalytics_->track("Application Opened",
                             AnalyticsParameters{{"from_background", true}, {"version", version}, {"build", build}},
                             std::nullopt);
    segmentAnalytics_->track("Application Foregrounded", std::nullopt, std::nullopt);
    if (configurationTracker_) configurationTracker_->sessionDidOpen(false);
}

}  // namespace VurizAnalytics

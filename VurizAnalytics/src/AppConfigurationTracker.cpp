#include "VurizAnalytics/AppConfigurationTracker.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "Dispatch/MainQueue.h"
#include "Foundation/Locale.h"
#include "UIKit/UIApplication.h"
#include "UIKit/UIScene.h"
#include "UIKit/UIWindow.h"
#include "VurizLocalization/NotificationNameExt.h"

namespace VurizAnalytics {
namespace {

using Snapshot = AppConfigurationSnapshot;
using Foundation::RawValueEntry;

constexpr RawValueEntry<Snapshot::SizeClass> sizeClassValues[] = {{Snapshot::SizeClass::compact, "compact"},
                                                                  {Snapshot::SizeClass::medium, "medium"},
                                                                  {Snapshot::SizeClass::expanded, "expanded"},
                                                                  {Snapshot::SizeClass::unknown, "unknown"}};
constexpr RawValueEntry<Snapshot::FoldPosture> foldPostureValues[] = {{Snapshot::FoldPosture::unknown, "unknown"}};
constexpr RawValueEntry<Snapshot::WindowingMode> windowingModeValues[] = {
    {Snapshot::WindowingMode::fullscreen, "fullscreen"},
    {Snapshot::WindowingMode::multiWindow, "multiWindow"},
    {Snapshot::WindowingMode::freeform, "freeform"}};
constexpr RawValueEntry<Snapshot::UIMode> uiModeValues[] = {{Snapshot::UIMode::light, "light"},
                                                            {Snapshot::UIMode::dark, "dark"}};
constexpr RawValueEntry<AppConfigurationChangeReason> reasonValues[] = {
    {AppConfigurationChangeReason::sessionStart, "sessionStart"},
    {AppConfigurationChangeReason::rotate, "rotate"},
    {AppConfigurationChangeReason::multiWindow, "multiWindow"},
    {AppConfigurationChangeReason::theme, "theme"},
    {AppConfigurationChangeReason::fontScale, "fontScale"},
    {AppConfigurationChangeReason::locale, "locale"},
    {AppConfigurationChangeReason::density, "density"},
    {AppConfigurationChangeReason::foregrounded, "foregrounded"},
    {AppConfigurationChangeReason::unknown, "unknown"}};
constexpr RawValueEntry<AppUIContinuity> continuityValues[] = {{AppUIContinuity::preserved, "preserved"},
                                                               {AppUIContinuity::restored, "restored"},
                                                               {AppUIContinuity::lost, "lost"}};

// Rounds halves away from zero.
std::int64_t rounded(double value) { return static_cast<std::int64_t>(std::llround(value)); }

}  // namespace

std::span<const RawValueEntry<Snapshot::SizeClass>> rawValueTable(Snapshot::SizeClass) { return sizeClassValues; }
std::span<const RawValueEntry<Snapshot::FoldPosture>> rawValueTable(Snapshot::FoldPosture) { return foldPostureValues; }
std::span<const RawValueEntry<Snapshot::WindowingMode>> rawValueTable(Snapshot::WindowingMode) {
    return windowingModeValues;
}
std::span<const RawValueEntry<Snapshot::UIMode>> rawValueTable(Snapshot::UIMode) { return uiModeValues; }
std::span<const RawValueEntry<AppConfigurationChangeReason>> rawValueTable(AppConfigurationChangeReason) {
    return reasonValues;
}
std::span<const RawValueEntry<AppUIContinuity>> rawValueTable(AppUIContinuity) { return continuityValues; }

std::optional<AppConfigurationChangeReason> changeReason(const Snapshot& previous, const Snapshot& next) {
    if (previous == next) return std::nullopt;
    if (previous.windowingMode != next.windowingMode) return AppConfigurationChangeReason::multiWindow;
    if (previous.density != next.density) return AppConfigurationChangeReason::density;
    if (previous.isLandscape != next.isLandscape) return AppConfigurationChangeReason::rotate;
    if (previous.windowWidthDp != next.windowWidthDp || previous.windowHeightDp != next.windowHeightDp ||
        previous.windowWidthSizeClass != next.windowWidthSizeClass ||
        previous.windowHeightSizeClass != next.windowHeightSizeClass) {
        return AppConfigurationChangeReason::multiWindow;
    }
    if (previous.uiMode != next.uiMode) return AppConfigurationChangeReason::theme;
    if (previous.fontScale != next.fontScale) return AppConfigurationChangeReason::fontScale;
    if (previous.locale != next.locale) return AppConfigurationChangeReason::locale;
    return AppConfigurationChangeReason::unknown;
}

AnalyticsParameters eventProperties(const Snapshot& snapshot, AppConfigurationChangeReason reason,
                                    AppUIContinuity continuity) {
    auto text = [](auto value) { return std::string(Foundation::rawValue(value)); };
    return AnalyticsParameters{
        {"reason", text(reason)},
        {"windowWidthSizeClass", text(snapshot.windowWidthSizeClass)},
        {"windowHeightSizeClass", text(snapshot.windowHeightSizeClass)},
        {"windowWidthDp", snapshot.windowWidthDp},
        {"windowHeightDp", snapshot.windowHeightDp},
        {"screenWidthDp", snapshot.screenWidthDp},
        {"screenHeightDp", snapshot.screenHeightDp},
        {"isLetterboxed", false},
        {"foldPosture", "unknown"},
        {"formFactor", "handheld"},
        {"windowingMode", text(snapshot.windowingMode)},
        {"uiMode", text(snapshot.uiMode)},
        {"fontScale", snapshot.fontScale},
        {"locale", snapshot.locale},
        {"density", snapshot.density},
        {"uiContinuity", text(continuity)},
    };
}

double bodyPointSize(UIKit::UIContentSizeCategory category) {
    using C = UIKit::UIContentSizeCategory;
    switch (category) {
        case C::extraSmall:
            return 14;
        case C::small:
            return 15;
        case C::medium:
            return 16;
        case C::unspecified:
        case C::large:
            return 17;
        case C::extraLarge:
            return 19;
        case C::extraExtraLarge:
            return 21;
        case C::extraExtraExtraLarge:
            return 23;
        case C::accessibilityMedium:
            return 28;
        case C::accessibilityLarge:
            return 33;
        case C::accessibilityExtraLarge:
            return 40;
        case C::accessibilityExtraExtraLarge:
            return 47;
        case C::accessibilityExtraExtraExtraLarge:
            return 53;
    }
    return 17;
}

std::optional<Snapshot> UIKitAppConfigurationSnapshotProvider::snapshot(const std::string& localeIdentifier) const {
    const auto window = keyWindow_ ? keyWindow_() : std::nullopt;
    if (!window) return std::nullopt;
    return snapshot(*window, localeIdentifier);
}

std::optional<Snapshot> UIKitAppConfigurationSnapshotProvider::snapshot(const KeyWindowFacts& window,
                                                                        const std::string& localeIdentifier) {
    if (!(window.windowWidth > 0) || !(window.windowHeight > 0)) return std::nullopt;
    Snapshot snapshot;
    snapshot.density = window.traits.displayScale > 0 ? window.traits.displayScale : window.screenScale;
    snapshot.windowWidthDp = rounded(window.windowWidth);
    snapshot.windowHeightDp = rounded(window.windowHeight);
    snapshot.screenWidthDp = rounded(window.screenWidth);
    snapshot.screenHeightDp = rounded(window.screenHeight);
    snapshot.isLandscape = window.isLandscape;
    const double windowSmall = std::min(window.windowWidth, window.windowHeight);
    const double windowLarge = std::max(window.windowWidth, window.windowHeight);
    const double screenSmall = std::min(window.screenWidth, window.screenHeight);
    const double screenLarge = std::max(window.screenWidth, window.screenHeight);
    snapshot.windowingMode = std::fabs(windowSmall - screenSmall) < 1 && std::fabs(windowLarge - screenLarge) < 1
                                 ? Snapshot::WindowingMode::fullscreen
                                 : Snapshot::WindowingMode::multiWindow;
    snapshot.uiMode = window.traits.userInterfaceStyle == UIKit::UIUserInterfaceStyle::dark ? Snapshot::UIMode::dark
                                                                                            : Snapshot::UIMode::light;
    const double ratio = bodyPointSize(window.contentSizeCategory) / bodyPointSize(UIKit::UIContentSizeCategory::large);
    snapshot.fontScale = static_cast<double>(rounded(ratio * 100)) / 100;
    snapshot.locale = Foundation::Locale(localeIdentifier).bcp47Identifier();
    snapshot.windowWidthSizeClass = window.windowWidth >= 840   ? Snapshot::SizeClass::expanded
                                    : window.windowWidth >= 600 ? Snapshot::SizeClass::medium
                                                                : Snapshot::SizeClass::compact;
    snapshot.windowHeightSizeClass = window.windowHeight >= 900   ? Snapshot::SizeClass::expanded
                                     : window.windowHeight >= 480 ? Snapshot::SizeClass::medium
                                                                  : Snapshot::SizeClass::compact;
    return snapshot;
}

std::optional<KeyWindowFacts> UIKitAppConfigurationSnapshotProvider::keyWindowFacts(
    const UIKit::UIApplication& application) {
    using UIKit::UISceneActivationState;
    for (const auto state : {UISceneActivationState::foregroundActive, UISceneActivationState::foregroundInactive}) {
        for (const auto& scene : application.connectedScenes()) {
            if (scene->activationState() != state) continue;
            const auto windowScene = std::dynamic_pointer_cast<UIKit::UIWindowScene>(scene);
            const auto window = windowScene ? windowScene->keyWindow() : nullptr;
            if (!window) continue;
            const auto bounds = window->bounds();
            const auto screen = windowScene->screenBounds();
            const auto orientation = windowScene->interfaceOrientation();
            KeyWindowFacts facts;
            facts.windowWidth = bounds.size.width;
            facts.windowHeight = bounds.size.height;
            facts.screenWidth = screen.size.width;
            facts.screenHeight = screen.size.height;
            facts.screenScale = windowScene->traitCollection().displayScale;
            facts.traits = window->traitCollection();
            facts.isLandscape = orientation == UIKit::UIInterfaceOrientation::landscapeLeft ||
                                orientation == UIKit::UIInterfaceOrientation::landscapeRight;
            facts.contentSizeCategory = facts.traits.preferredContentSizeCategory;
            return facts;
        }
    }
    return std::nullopt;
}

// Tracker ---------------------------------------------------------------------------------------------

AppConfigurationTracker::AppConfigurationTracker(std::shared_ptr<SegmentAnalyticsTracking> segmentAnalytics,
                                                 SnapshotProvider snapshotProvider)
    : segmentAnalytics_(std::move(segmentAnalytics)), snapshotProvider_(std::move(snapshotProvider)) {}

std::shared_ptr<AppConfigurationTracker> AppConfigurationTracker::create(
    std::shared_ptr<SegmentAnalyticsTracking> segmentAnalytics, SnapshotProvider snapshotProvider,
    Foundation::NotificationCenter& notificationCenter) {
    std::shared_ptr<AppConfigurationTracker> tracker(
        new AppConfigurationTracker(std::move(segmentAnalytics), std::move(snapshotProvider)));
    tracker->observe(notificationCenter);
    return tracker;
}

void AppConfigurationTracker::observe(Foundation::NotificationCenter& center) {
    std::weak_ptr<AppConfigurationTracker> weak = weak_from_this();
    auto on = [&](Foundation::Notification::Name name, void (*handle)(AppConfigurationTracker&)) {
        observers_.push_back(
            center.addObserver(std::move(name), Dispatch::mainQueue(), [weak, handle](const Foundation::Notification&) {
                if (auto self = weak.lock()) handle(*self);
            }));
    };
    using Name = Foundation::Notification::Name;
    on(UIKit::UIApplicationDidBecomeActiveNotification, [](AppConfigurationTracker& t) {
        t.isAppActive_ = true;
        if (t.isSessionOpen_ && t.sceneState_ == SceneState::connected) t.evaluateNow();
    });
    auto resign = [](AppConfigurationTracker& t) {
        t.flushPendingResize();
        t.isAppActive_ = false;
    };
    on(UIKit::UIApplicationWillResignActiveNotification, resign);
    on(UIKit::UIApplicationDidEnterBackgroundNotification, resign);
    on(UIKit::UIApplicationWillEnterForegroundNotification,
       [](AppConfigurationTracker& t) { t.pendingReason_ = AppConfigurationChangeReason::foregrounded; });
    auto evaluate = [](AppConfigurationTracker& t) { t.configurationDidChange(); };
    on(Name(ApplicationNotification::contentSizeCategoryDidChange), evaluate);
    on(Name(ApplicationNotification::currentLocaleDidChange), evaluate);
    on(VurizLocalization::NotificationNameExt::applicationLanguageDidChange(), evaluate);
}

void AppConfigurationTracker::evaluateNow() {
    const auto snapshot = snapshotProvider_ ? snapshotProvider_() : std::nullopt;
    if (!snapshot) return;
    if (pendingResize_) {
        pendingResize_->task->cancel();
        pendingResize_.reset();
    }
    emit(*snapshot);
}

void AppConfigurationTracker::emit(const AppConfigurationSnapshot& snapshot) {
    const auto pendingReason = std::exchange(pendingReason_, std::nullopt);
    const auto pendingContinuity = std::exchange(pendingUIContinuity_, std::nullopt);
    AppConfigurationChangeReason reason = AppConfigurationChangeReason::sessionStart;
    AppUIContinuity continuity = AppUIContinuity::preserved;
    if (lastEmitted_) {
        const auto change = changeReason(*lastEmitted_, snapshot);
        if (!change) return;
        reason = pendingReason.value_or(*change);
        continuity = pendingContinuity.value_or(AppUIContinuity::preserved);
    }
    lastEmitted_ = snapshot;
    segmentAnalytics_->track("Application Configuration Changed", eventProperties(snapshot, reason, continuity),
                             std::nullopt);
}

void AppConfigurationTracker::flushPendingResize() {
    if (!pendingResize_) return;
    auto pending = std::move(*pendingResize_);
    pendingResize_.reset();
    pending.task->cancel();
    if (canEmit()) emit(pending.snapshot);
}

void AppConfigurationTracker::sessionDidOpen(bool appIsActive) {
    isSessionOpen_ = true;
    if (appIsActive) isAppActive_ = true;
    if (isAppActive_ && sceneState_ == SceneState::connected) evaluateNow();
}

void AppConfigurationTracker::sceneDidConnect(bool uiRestored) {
    if (sceneState_ == SceneState::disconnected)
        pendingUIContinuity_ = uiRestored ? AppUIContinuity::restored : AppUIContinuity::lost;
    sceneState_ = SceneState::connected;
    if (isSessionOpen_ && isAppActive_) evaluateNow();
}

void AppConfigurationTracker::sceneDidDisconnect() {
    flushPendingResize();
    sceneState_ = SceneState::disconnected;
}

void AppConfigurationTracker::windowDidResize() {
    if (!canEmit()) return;
    const auto snapshot = snapshotProvider_ ? snapshotProvider_() : std::nullopt;
    if (!snapshot) return;
    if (pendingResize_) pendingResize_->task->cancel();
    std::weak_ptr<AppConfigurationTracker> weak = weak_from_this();
    auto task = Dispatch::MainQueue::shared()->asyncAfter(std::chrono::milliseconds(250), [weak] {
        if (auto self = weak.lock()) self->flushPendingResize();
    });
    pendingResize_ = PendingResize{*snapshot, std::move(task)};
}

void AppConfigurationTracker::configurationDidChange() {
    if (canEmit()) evaluateNow();
}

}  // namespace VurizAnalytics

// App-configuration tracking: what the host app's window looks like to the learner, reported as
// "Application Configuration Changed" whenever it changes while a session is open, the app is active
// and a scene is connected.
//
// `AppConfigurationSnapshot` is one look at the key window: size classes and sizes in points, fold
// posture (always unknown), orientation, windowing mode, appearance, text size, locale and display
// density. The tracker emits the first snapshot of a session as "sessionStart"; later ones only
// when they differ, with the reason a notification left pending (for example "foregrounded") or the
// first difference found. Resizes are debounced: 0.25 s after the last one (on the main queue's
// scheduler) the snapshot taken at that last resize is emitted; resigning active, backgrounding or
// losing the scene emits it at once. Main thread only; no locks. Observers hold the tracker weakly
// and are removed with it.
//
//   auto tracker = AppConfigurationTracker::create(segment, [] { return provider.snapshot("ko"); }, center);
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "Dispatch/WorkItem.h"
#include "Foundation/NotificationCenter.h"
#include "Foundation/RawValue.h"
#include "UIKit/UITraitCollection.h"

namespace UIKit {
class UIApplication;
}
#include "VurizAnalytics/SegmentAnalyticsTracking.hpp"

namespace VurizAnalytics {

// The system notifications the analytics layer observes besides the application's own (which
// UIKit's UIApplication names and posts).
namespace ApplicationNotification {
inline constexpr const char* contentSizeCategoryDidChange = "UIContentSizeCategoryDidChangeNotification";
inline constexpr const char* currentLocaleDidChange = "NSCurrentLocaleDidChangeNotification";
}  // namespace ApplicationNotification

struct AppConfigurationSnapshot {
    enum class SizeClass { compact, medium, expanded, unknown };
    enum class FoldPosture { unknown };
    enum class WindowingMode { fullscreen, multiWindow, freeform };
    enum class UIMode { light, dark };

    SizeClass windowWidthSizeClass = SizeClass::compact;
    SizeClass windowHeightSizeClass = SizeClass::compact;
    std::int64_t windowWidthDp = 0;
    std::int64_t windowHeightDp = 0;
    std::int64_t screenWidthDp = 0;
    std::int64_t screenHeightDp = 0;
    FoldPosture foldPosture = FoldPosture::unknown;
    bool isLandscape = false;
    WindowingMode windowingMode = WindowingMode::fullscreen;
    UIMode uiMode = UIMode::light;
    double fontScale = 1.0;
    std::string locale;
    double density = 1.0;

    friend bool operator==(const AppConfigurationSnapshot&, const AppConfigurationSnapshot&) = default;
};

enum class AppConfigurationChangeReason {
    sessionStart,
    rotate,
    multiWindow,
    theme,
    fontScale,
    locale,
    density,
    foregrounded,
    unknown
};
enum class AppUIContinuity { preserved, restored, lost };

std::span<const Foundation::RawValueEntry<AppConfigurationSnapshot::SizeClass>> rawValueTable(
    AppConfigurationSnapshot::SizeClass);
std::span<const Foundation::RawValueEntry<AppConfigurationSnapshot::FoldPosture>> rawValueTable(
    AppConfigurationSnapshot::FoldPosture);
std::span<const Foundation::RawValueEntry<AppConfigurationSnapshot::WindowingMode>> rawValueTable(
    AppConfigurationSnapshot::WindowingMode);
std::span<const Foundation::RawValueEntry<AppConfigurationSnapshot::UIMode>> rawValueTable(
    AppConfigurationSnapshot::UIMode);
std::span<const Foundation::RawValueEntry<AppConfigurationChangeReason>> rawValueTable(AppConfigurationChangeReason);
std::span<const Foundation::RawValueEntry<AppUIContinuity>> rawValueTable(AppUIContinuity);

// Returns the reason of a change from `previous` to `next`; none when they are equal.
std::optional<AppConfigurationChangeReason> changeReason(const AppConfigurationSnapshot& previous,
                                                         const AppConfigurationSnapshot& next);
// Returns the event's sixteen properties.
AnalyticsParameters eventProperties(const AppConfigurationSnapshot& snapshot, AppConfigurationChangeReason reason,
                                    AppUIContinuity continuity);

// Facts of the key window that a snapshot is computed from.
struct KeyWindowFacts {
    double windowWidth = 0;
    double windowHeight = 0;
    double screenWidth = 0;
    double screenHeight = 0;
    double screenScale = 0;
    UIKit::UITraitCollection traits;  // the window's traits (display scale, interface style)
    bool isLandscape = false;         // the scene's interface orientation is landscape left or right
    UIKit::UIContentSizeCategory contentSizeCategory = UIKit::UIContentSizeCategory::large;
};

// Returns the body text size of a content size category, in points (large: 17).
double bodyPointSize(UIKit::UIContentSizeCategory category);

// Makes snapshots of the key window. The window facts come from a finder, which answers none when
// no foreground scene has a key window with a screen.
class UIKitAppConfigurationSnapshotProvider {
public:
    using KeyWindowFinder = std::function<std::optional<KeyWindowFacts>()>;

    explicit UIKitAppConfigurationSnapshotProvider(KeyWindowFinder keyWindow) : keyWindow_(std::move(keyWindow)) {}

    // Returns the snapshot of the key window for the interface locale `localeIdentifier`; none without
    // a key window or for a window of zero size.
    std::optional<AppConfigurationSnapshot> snapshot(const std::string& localeIdentifier) const;
    // Returns the snapshot of given window facts.
    static std::optional<AppConfigurationSnapshot> snapshot(const KeyWindowFacts& window,
                                                            const std::string& localeIdentifier);
    // Returns the facts of the key window of the application's first foreground-active window scene
    // (else of a foreground-inactive one); none when no foreground scene has a key window.
    static std::optional<KeyWindowFacts> keyWindowFacts(const UIKit::UIApplication& application);

private:
    KeyWindowFinder keyWindow_;
};

class AppConfigurationTracker : public std::enable_shared_from_this<AppConfigurationTracker> {
public:
    using SnapshotProvider = std::function<std::optional<AppConfigurationSnapshot>()>;
    enum class SceneState { awaitingFirstScene, connected, disconnected };

    // Makes the tracker and registers its observers on `notificationCenter`, delivered on the main queue.
    static std::shared_ptr<AppConfigurationTracker> create(std::shared_ptr<SegmentAnalyticsTracking> segmentAnalytics,
                                                           SnapshotProvider snapshotProvider,
                                                           Foundation::NotificationCenter& notificationCenter);

    // The session is open (the lifecycle service tracked an open); with `appIsActive`, the app is active.
    void sessionDidOpen(bool appIsActive);
    void sceneDidConnect(bool uiRestored);
    void sceneDidDisconnect();
    // Debounced evaluation.
    void windowDidResize();
    // Immediate evaluation.
    void configurationDidChange();

    SceneState sceneState() const { return sceneState_; }
    const std::optional<AppConfigurationSnapshot>& lastEmitted() const { return lastEmitted_; }

private:
    AppConfigurationTracker(std::shared_ptr<SegmentAnalyticsTracking> segmentAnalytics,
                            SnapshotProvider snapshotProvider);
    void observe(Foundation::NotificationCenter& center);
    bool canEmit() const { return isSessionOpen_ && isAppActive_ && sceneState_ == SceneState::connected; }
    void evaluateNow();
    void emit(const AppConfigurationSnapshot& snapshot);
    void flushPendingResize();

    struct PendingResize {
        AppConfigurationSnapshot snapshot;
        std::shared_ptr<Dispatch::WorkItem> task;
    };

    std::shared_ptr<SegmentAnalyticsTracking> segmentAnalytics_;
    SnapshotProvider snapshotProvider_;
    std::vector<Foundation::ObservationToken> observers_;
    bool isSessionOpen_ = false;
    bool isAppActive_ = false;
    SceneState sceneState_ = SceneState::awaitingFirstScene;
    std::optional<AppConfigurationSnapshot> lastEmitted_;
    std::optional<PendingResize> pendingResize_;
    std::optional<AppConfigurationChangeReason> pendingReason_;
    std::optional<AppUIContinuity> pendingUIContinuity_;
};

}  // namespace VurizAnalytics

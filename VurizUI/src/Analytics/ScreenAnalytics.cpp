/*
 * Reports to an analytics service when a screen appears, when it disappears and when a screenshot
 * is taken. trackScreenView wraps a view in ScreenViewTracker, whose body renews the screenshot
 * handler at each evaluation and attaches the appear and disappear callbacks. With a null service
 * the callbacks do nothing.
 */
#include "VurizUI/Analytics/ScreenAnalytics.h"

#include <functional>
#include <mutex>

#include "DeclarativeUI/State.h"
#include "Foundation/NotificationCenter.h"
#include "Foundation/ObservationToken.h"
#include "UIKit/UIApplication.h"
#include "VurizAnalytics/VIZAnalyticsEvent.hpp"

namespace VurizUI {

using namespace DeclarativeUI;

namespace {

// Keeps the screenshot subscription for as long as the view lives; the handler is refreshed at each
// evaluation so it always reports with the view's latest arguments.
class ScreenshotSubscription final : public ObservableObject {
public:
    ScreenshotSubscription()
        : token_(Foundation::NotificationCenter::defaultCenter().addObserver(
              UIKit::UIApplicationUserDidTakeScreenshotNotification, [this](const Foundation::Notification&) {
                  // The handler is copied under the lock and called after its release, so a
                  // handler that leads back to setHandler does not deadlock on the non-recursive
                  // mutex. It is empty until setHandler is first called.
                  std::function<void()> handler;
                  {
                      std::lock_guard lock(mutex_);
                      handler = handler_;
                  }
                  if (handler) handler();
              })) {}
    void setHandler(std::function<void()> handler) {
        std::lock_guard lock(mutex_);
        handler_ = std::move(handler);
    }

private:
    std::mutex mutex_;
    std::function<void()> handler_;
    // Declared last, so it is constructed after, and destroyed before, the mutex and handler that
    // its callback uses.
    Foundation::ObservationToken token_;
};

std::string applicationStateText() {
    switch (UIKit::UIApplication::shared().applicationState()) {
        case UIKit::UIApplicationState::active:
            return "active";
        case UIKit::UIApplicationState::inactive:
            return "inactive";
        case UIKit::UIApplicationState::background:
            return "background";
    }
    return "unknown";
}

}  // namespace

// Properties without a value are left out. The two fixed keys are written last and win over a
// caller's: a property "screen" is replaced by screenName.
VurizAnalytics::AnalyticsParameters screenViewParameters(const std::string& screenName,
                                                         const std::optional<ScreenViewProperties>& properties,
                                                         const std::string& applicationState) {
    VurizAnalytics::AnalyticsParameters parameters;
    if (properties)
        for (const auto& [key, value] : *properties)
            if (value) parameters[key] = *value;
    parameters["applicationState"] = Foundation::AnyValue(applicationState);
    parameters["screen"] = Foundation::AnyValue(screenName);
    return parameters;
}

View ScreenViewTracker::body(Context& context) const {
    const auto subscription =
        context.stateObject<ScreenshotSubscription>([] { return std::make_shared<ScreenshotSubscription>(); });
    subscription->setHandler([name = screenName, tracks = tracksScreenshots, service = analytics] {
        // Checked when the screenshot happens; the subscription itself exists even with tracking
        // off.
        if (!tracks || !service) return;
        // The key here is "screenName", while screen views send the name as "screen".
        service->track(VurizAnalytics::VIZAnalyticsEvent::screenshotCaptured,
                       VurizAnalytics::AnalyticsParameters{{"screenName", Foundation::AnyValue(name)}});
    });
    // The application state is read when the view appears, not when the body is evaluated.
    return content
        .onAppear([name = screenName, extras = properties, service = analytics] {
            if (service)
                service->trackLifecycleScreen(name, screenViewParameters(name, extras, applicationStateText()));
        })
        .onDisappear([name = screenName, service = analytics] {
            if (service) service->leaveLifecycleScreen(name);
        });
}

namespace ViewExt {

View trackScreenView(const View& view, std::string screenName, std::optional<ScreenViewProperties> properties,
                     bool tracksScreenshots, std::shared_ptr<VurizAnalytics::AnalyticsProtocol> analytics) {
    return View(
        ScreenViewTracker{view, std::move(screenName), std::move(properties), tracksScreenshots, std::move(analytics)});
}

}  // namespace ViewExt
}  // namespace VurizUI

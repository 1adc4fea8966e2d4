// System alerts from alert configurations: the UIKit alert controller built from one, the
// `AlertPresentable` interface of anything that shows them, the controller to present from while a
// screen goes away, and the microphone permission alert that leads to the system settings.
//
// A configuration is copied into the alert when it is built; later changes do not reach it. A
// configuration without actions gets one OK button, so that every alert can be closed. Everything
// here runs on the main thread; presenting follows UIKit's rules (a refused presentation is not
// retried).
//   UIViewControllerExt::presentAlert(*screen, configuration);
//   UIViewControllerExt::presentMicrophonePermissionAlert(*screen, Key::voiceModeTitle, [] { resume(); });
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "UIKit/UIAlertController.h"
#include "UIKit/UIViewController.h"
#include "VurizUI/Alerts/AlertConfiguration.h"
#include "VurizUI/UIKitExtensions/UIApplicationProtocol.h"

namespace VurizUI {

namespace UIAlertControllerExt {

// Returns an alert-style controller with the localized title and message (left out when absent),
// the configuration's identifier on its view, and one action per configuration action in order
// (localized title, mapped style, identifier; a tap runs the handler). No preferred action is set.
// Without actions, the alert gets one OK button that only closes it.
std::shared_ptr<UIKit::UIAlertController> make(const AlertConfiguration& configuration);

}  // namespace UIAlertControllerExt

// Anything that can show an alert configuration.
class AlertPresentable {
public:
    virtual ~AlertPresentable() = default;

    // Shows `configuration`.
    virtual void presentAlert(const AlertConfiguration& configuration) = 0;
    // Shows an alert with OK first, then `additionalActions`; an absent title becomes the
    // application's display name.
    void presentAlert(std::optional<VurizLocalization::VurizLocalizationKey> title,
                      std::optional<VurizLocalization::VurizLocalizationKey> message, std::function<void()> onOk,
                      std::vector<AlertConfiguration::Action> additionalActions = {});

protected:
    AlertPresentable() = default;
    AlertPresentable(const AlertPresentable&) = default;
    AlertPresentable& operator=(const AlertPresentable&) = default;
};

// A view controller as an `AlertPresentable`: presents the UIKit alert from it, animated.
class ViewControllerAlertPresenter final : public AlertPresentable {
public:
    explicit ViewControllerAlertPresenter(std::weak_ptr<UIKit::UIViewController> controller)
        : controller_(std::move(controller)) {}
    using AlertPresentable::presentAlert;
    // Does nothing once the controller is gone.
    void presentAlert(const AlertConfiguration& configuration) override;

private:
    std::weak_ptr<UIKit::UIViewController> controller_;
};

namespace RequiredPermissionsAlert {

// Returns the alert shown when microphone access is missing: `title`, the message
// "tutor_lesson_microphone_permissions_error", then Cancel (runs `completion`) and Settings (runs
// `onOpenSettings`, opens the app's settings page through `application`, then runs `completion`).
// So `completion` runs once, last, whichever button is tapped. No identifiers.
AlertConfiguration microphone(VurizLocalization::VurizLocalizationKey title,
                              std::shared_ptr<UIApplicationProtocol> application, std::function<void()> onOpenSettings,
                              std::function<void()> completion);

}  // namespace RequiredPermissionsAlert

namespace UIViewControllerExt {

// Presents the alert built from `configuration` from `controller`, without completion; returns it.
std::shared_ptr<UIKit::UIAlertController> presentAlert(UIKit::UIViewController& controller,
                                                       const AlertConfiguration& configuration,
                                                       UIKit::Animated animated = UIKit::Animated::yes);

// Returns the controller to present an alert from: the presenter of `controller` while
// `controller` is being dismissed, else `controller` itself.
std::shared_ptr<UIKit::UIViewController> alertPresentationTarget(
    const std::shared_ptr<UIKit::UIViewController>& controller);

// Presents the microphone permission alert from `controller`, opening settings through the shared
// application.
void presentMicrophonePermissionAlert(UIKit::UIViewController& controller,
                                      VurizLocalization::VurizLocalizationKey title, std::function<void()> completion);

}  // namespace UIViewControllerExt

}  // namespace VurizUI

#include "VurizUI/Alerts/SystemAlerts.h"

#include "Foundation/URL.h"
#include "UIKit/UIApplication.h"
#include "UIKit/UIView.h"

namespace VurizUI {

using Key = VurizLocalization::VurizLocalizationKey;

namespace UIAlertControllerExt {

namespace {

std::optional<std::string> systemAlertText(const std::optional<Key>& key) {
    if (!key) return std::nullopt;
    return key->localized();
}

std::shared_ptr<UIKit::UIAlertAction> systemAlertAction(const AlertConfiguration::Action& action) {
    auto handler = action.handler;
    auto made = std::make_shared<UIKit::UIAlertAction>(action.title.localized(), action.alertActionStyle(),
                                                       [handler](UIKit::UIAlertAction&) {
                                                           if (handler) handler();
                                                       });
    made->setAccessibilityIdentifier(action.accessibilityIdentifier);
    return made;
}

}  // namespace

std::shared_ptr<UIKit::UIAlertController> make(const AlertConfiguration& configuration) {
    auto alert = std::make_shared<UIKit::UIAlertController>(systemAlertText(configuration.title),
                                                            systemAlertText(configuration.message),
                                                            UIKit::UIAlertControllerStyle::alert);
    alert->view()->setAccessibilityIdentifier(configuration.accessibilityIdentifier.value_or(""));
    for (const auto& action : configuration.actions) alert->addAction(systemAlertAction(action));
    // An alert without buttons could never be closed.
    if (configuration.actions.empty()) alert->addAction(systemAlertAction(AlertConfiguration::Action::ok()));
    return alert;
}

}  // namespace UIAlertControllerExt

void AlertPresentable::presentAlert(std::optional<Key> title, std::optional<Key> message, std::function<void()> onOk,
                                    std::vector<AlertConfiguration::Action> additionalActions) {
    presentAlert(AlertConfiguration(AlertConfiguration::WithOk{.title = std::move(title),
                                                               .message = std::move(message),
                                                               .okStyle = std::nullopt,
                                                               .onOk = std::move(onOk),
                                                               .additionalActions = std::move(additionalActions)}));
}

void ViewControllerAlertPresenter::presentAlert(const AlertConfiguration& configuration) {
    if (auto controller = controller_.lock()) UIViewControllerExt::presentAlert(*controller, configuration);
}

namespace RequiredPermissionsAlert {

AlertConfiguration microphone(Key title, std::shared_ptr<UIApplicationProtocol> application,
                              std::function<void()> onOpenSettings, std::function<void()> completion) {
    auto openSettings = [application, onOpenSettings, completion] {
        if (onOpenSettings) onOpenSettings();
        if (auto url = Foundation::URL::fromString(UIKit::UIApplication::openSettingsURLString); url && application) {
            application->open(*url);
        }
        if (completion) completion();
    };
    return AlertConfiguration(
        std::move(title), Key::tutorLessonMicrophonePermissionsError,
        {AlertConfiguration::Action::cancel(completion),
         AlertConfiguration::Action(Key::lessonSystemSettings, std::nullopt, std::nullopt, std::move(openSettings))});
}

}  // namespace RequiredPermissionsAlert

namespace UIViewControllerExt {

std::shared_ptr<UIKit::UIAlertController> presentAlert(UIKit::UIViewController& controller,
                                                       const AlertConfiguration& configuration,
                                                       UIKit::Animated animated) {
    auto alert = UIAlertControllerExt::make(configuration);
    controller.present(alert, animated);
    return alert;
}

std::shared_ptr<UIKit::UIViewController> alertPresentationTarget(
    const std::shared_ptr<UIKit::UIViewController>& controller) {
    if (!controller) return nullptr;
    if (controller->isBeingDismissed()) {
        if (auto presenting = controller->presentingViewController()) return presenting;
    }
    return controller;
}

void presentMicrophonePermissionAlert(UIKit::UIViewController& controller, Key title,
                                      std::function<void()> completion) {
    presentAlert(controller,
                 RequiredPermissionsAlert::microphone(std::move(title), std::make_shared<SharedApplicationOpener>(),
                                                      nullptr, std::move(completion)));
}

}  // namespace UIViewControllerExt

}  // namespace VurizUI

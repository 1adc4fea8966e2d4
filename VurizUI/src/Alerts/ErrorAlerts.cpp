#include "VurizUI/Alerts/ErrorAlerts.h"

#include <memory>

#include "ErrorAlertTracking.hpp"
#include "UIKit/UIAlertController.h"
#include "VurizUI/Alerts/SystemAlerts.h"

namespace VurizUI {

using Key = VurizLocalization::VurizLocalizationKey;
using VurizAnalytics::AnalyticsParameters;
using VurizAnalytics::HasRetry;
using VurizAnalytics::OptionalAnalyticsParameters;

namespace {

// The controller's own tracking parameters written over `base`; none when the result is empty.
OptionalAnalyticsParameters errorAlertParameters(const UIKit::UIViewController& controller,
                                                 const OptionalAnalyticsParameters& base) {
    AnalyticsParameters result = base.value_or(AnalyticsParameters{});
    if (const auto* provider = dynamic_cast<const ErrorAlertTrackingParametersProviding*>(&controller)) {
        for (auto& [key, value] : provider->errorAlertTrackingParameters()) result[key] = value;
    }
    if (result.empty()) return std::nullopt;
    return result;
}

// Presents `alert` from `controller`; returns whether UIKit took it.
bool errorAlertPresented(UIKit::UIViewController& controller, const std::shared_ptr<UIKit::UIAlertController>& alert,
                         UIKit::Animated animated) {
    controller.present(alert, animated);
    return alert->presentingViewController() != nullptr;
}

void showErrorAlert(UIKit::UIViewController& controller, const VurizFoundation::DisplayableError& error,
                    VurizAnalytics::AnalyticsProtocol& analytics, const std::string& screenName,
                    const ErrorAlertOptions& options, const OptionalAnalyticsParameters& extra) {
    if (error.isCancellation()) {
        if (options.onCancel) options.onCancel();
        return;
    }
    // Offline, the error's own texts and the custom message give way to the offline message.
    const bool offline = error.isOffline();
    const auto text =
        offline ? VurizFoundation::DisplayableErrorText{VurizFoundation::DisplayableError::defaultErrorText().title,
                                                        VurizFoundation::DisplayableError::offlineMessage()}
                : error.onlineText();
    const Key& title = text.title;
    const std::optional<Key> message = !offline && options.customMessage ? options.customMessage : text.message;
    const std::string messageText = message ? message->localized() : std::string();
    const HasRetry hasRetry = options.onRetry ? HasRetry::yes : HasRetry::no;

    auto alert = std::make_shared<UIKit::UIAlertController>(
        title.localized(), message ? std::optional(messageText) : std::nullopt, UIKit::UIAlertControllerStyle::alert);
    auto onCancel = options.onCancel;
    alert->addAction(std::make_shared<UIKit::UIAlertAction>(
        (options.onRetry ? Key::cancelButtonTitle : Key::alertOkTitle).localized(), UIKit::UIAlertActionStyle::cancel,
        [onCancel](UIKit::UIAlertAction&) {
            if (onCancel) onCancel();
        }));
    if (options.onRetry) {
        auto onRetry = options.onRetry;
        alert->addAction(std::make_shared<UIKit::UIAlertAction>(Key::retryButtonTitle.localized(),
                                                                UIKit::UIAlertActionStyle::defaultStyle,
                                                                [onRetry](UIKit::UIAlertAction&) { onRetry(); }));
    }
    if (errorAlertPresented(controller, alert, UIKit::Animated::yes)) {
        detail::trackErrorAlertShown(&error, messageText, screenName, hasRetry, extra, analytics);
    }
}

}  // namespace

namespace UIViewControllerExt {

void presentErrorAlert(UIKit::UIViewController& controller, const VurizFoundation::DisplayableError& error,
                       VurizAnalytics::AnalyticsProtocol& analytics, const std::string& screenName,
                       const ErrorAlertOptions& options, const OptionalAnalyticsParameters& additionalParameters) {
    showErrorAlert(controller, error, analytics, screenName, options, additionalParameters);
}

void presentTrackedErrorAlert(UIKit::UIViewController& controller, const VurizFoundation::DisplayableError& error,
                              VurizAnalytics::AnalyticsProtocol& analytics, const std::string& screenName,
                              const ErrorAlertOptions& options) {
    showErrorAlert(controller, error, analytics, screenName, options, errorAlertParameters(controller, std::nullopt));
}

void presentTrackedAlert(UIKit::UIViewController& controller, const AlertConfiguration& configuration,
                         VurizAnalytics::AnalyticsProtocol& analytics, const std::string& screenName, HasRetry hasRetry,
                         const OptionalAnalyticsParameters& additionalParameters, UIKit::Animated animated) {
    const auto extra = errorAlertParameters(controller, additionalParameters);
    const std::string message = configuration.message ? configuration.message->localized() : std::string();
    if (errorAlertPresented(controller, UIAlertControllerExt::make(configuration), animated)) {
        detail::trackErrorAlertShown(nullptr, message, screenName, hasRetry, extra, analytics);
    }
}

}  // namespace UIViewControllerExt

}  // namespace VurizUI

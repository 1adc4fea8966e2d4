// Error alerts in UIKit: a displayable error shown as a system alert with OK (or Cancel and Retry
// when the screen can retry), recorded as the analytics event "Error Displayed", and any alert
// configuration shown with the same event.
//
// Texts: an offline error shows the general error title and the offline message, whatever the
// custom message; otherwise the error's own title and the custom message, else its own message. An
// error that is a cancellation shows nothing and sends nothing: only `onCancel` runs. The event is
// sent once the alert is actually presented (a presentation UIKit refuses records nothing); its
// "errorMessage" is the error's analytics message with secrets redacted, cut to 500 characters.
// The tracked forms take their extra event parameters from the presenting controller when it adopts
// `ErrorAlertTrackingParametersProviding`. Main-thread only; nothing is kept between calls.
//   UIViewControllerExt::presentErrorAlert(*screen, error, analytics, "Lesson", {.onRetry = reload});
#pragma once

#include <concepts>
#include <functional>
#include <optional>
#include <string>

#include "UIKit/UIViewController.h"
#include "VurizAnalytics/AnalyticsParameters.hpp"
#include "VurizAnalytics/AnalyticsProtocol.hpp"
#include "VurizAnalytics/AnalyticsScreenNameProviding.hpp"
#include "VurizAnalytics/ErrorAnalyticsHelper.hpp"
#include "VurizFoundation/DisplayableError.h"
#include "VurizUI/Alerts/AlertConfiguration.h"

namespace VurizUI {

// A view controller that adds its own parameters to every tracked alert it presents.
class ErrorAlertTrackingParametersProviding {
public:
    virtual ~ErrorAlertTrackingParametersProviding() = default;
    // Returns the parameters added to the event (they replace entries of the same key).
    virtual VurizAnalytics::AnalyticsParameters errorAlertTrackingParameters() const = 0;

protected:
    ErrorAlertTrackingParametersProviding() = default;
    ErrorAlertTrackingParametersProviding(const ErrorAlertTrackingParametersProviding&) = default;
    ErrorAlertTrackingParametersProviding& operator=(const ErrorAlertTrackingParametersProviding&) = default;
};

// What an error alert may do beyond showing the error.
struct ErrorAlertOptions {
    // Replaces the error's own message while online.
    std::optional<VurizLocalization::VurizLocalizationKey> customMessage;
    // Runs from the first button (OK or Cancel), or at once for a cancellation.
    std::function<void()> onCancel;
    // When given, a Retry button runs it.
    std::function<void()> onRetry;
};

namespace UIViewControllerExt {

// Presents the error alert from `controller`; the event's extra parameters are
// `additionalParameters`, unchanged.
void presentErrorAlert(UIKit::UIViewController& controller, const VurizFoundation::DisplayableError& error,
                       VurizAnalytics::AnalyticsProtocol& analytics, const std::string& screenName,
                       const ErrorAlertOptions& options = {},
                       const VurizAnalytics::OptionalAnalyticsParameters& additionalParameters = std::nullopt);

// Presents the error alert from `controller`; the event's extra parameters are the controller's
// `errorAlertTrackingParameters` when it adopts `ErrorAlertTrackingParametersProviding` (none when
// empty).
void presentTrackedErrorAlert(UIKit::UIViewController& controller, const VurizFoundation::DisplayableError& error,
                              VurizAnalytics::AnalyticsProtocol& analytics, const std::string& screenName,
                              const ErrorAlertOptions& options = {});

// As above, with the screen name the controller tracks itself under.
template <class Controller>
    requires std::derived_from<Controller, UIKit::UIViewController> &&
             std::derived_from<Controller, VurizAnalytics::AnalyticsScreenNameProviding>
void presentTrackedErrorAlert(Controller& controller, const VurizFoundation::DisplayableError& error,
                              VurizAnalytics::AnalyticsProtocol& analytics, const ErrorAlertOptions& options = {}) {
    const std::string screenName =
        static_cast<const VurizAnalytics::AnalyticsScreenNameProviding&>(controller).screenName();
    presentTrackedErrorAlert(static_cast<UIKit::UIViewController&>(controller), error, analytics, screenName, options);
}

// Presents `configuration` unchanged from `controller` and sends "Error Displayed" without an error:
// "displayedMessage" is its localized message (the empty text without one), "hasRetry" the caller's
// flag; the extra parameters are `additionalParameters` with the controller's tracking parameters
// written over them (none when empty).
void presentTrackedAlert(UIKit::UIViewController& controller, const AlertConfiguration& configuration,
                         VurizAnalytics::AnalyticsProtocol& analytics, const std::string& screenName,
                         VurizAnalytics::HasRetry hasRetry = VurizAnalytics::HasRetry::no,
                         const VurizAnalytics::OptionalAnalyticsParameters& additionalParameters = std::nullopt,
                         UIKit::Animated animated = UIKit::Animated::yes);

}  // namespace UIViewControllerExt

}  // namespace VurizUI

// Alerts of declarative views, presented from state: `ViewExt::alert` shows the alert configuration a
// binding holds and clears the binding when the alert goes away; `ViewExt::errorAlert` shows a
// `DisplayableErrorState` as the same error alert UIKit screens show, with its "Error Displayed"
// event.
//
// Buttons keep their configuration order; cancel and destructive actions get those roles, a bold
// action is the alert's default action, an action's identifier reaches its button (the
// configuration's own identifier is for UIKit alerts only). A tap clears the binding and runs the
// handler; clearing the binding from outside closes the alert and runs nothing. An error state sends
// its event once per state value shown; a cancellation shows nothing, and on a later turn of the main
// queue runs `onCancel` once and clears the binding (when it still holds that state). Main-thread only.
//   ViewExt::errorAlert(content, errorState.binding())
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "DeclarativeUI/State.h"
#include "DeclarativeUI/View.h"
#include "Foundation/UUID.h"
#include "VurizAnalytics/AnalyticsParameters.hpp"
#include "VurizAnalytics/AnalyticsProtocol.hpp"
#include "VurizFoundation/DisplayableError.h"
#include "VurizUI/Alerts/AlertConfiguration.h"

namespace VurizUI {

// One error alert to show: the error, the texts to use while online, and where its event goes.
struct DisplayableErrorState {
    // Texts used instead of the error's own while online.
    struct CustomOnlineText {
        VurizLocalization::VurizLocalizationKey title;
        std::optional<VurizLocalization::VurizLocalizationKey> message;
    };
    // The texts the alert shows.
    struct AlertText {
        VurizLocalization::VurizLocalizationKey title;
        std::optional<VurizLocalization::VurizLocalizationKey> message;
    };

    // Stores the seven fields; the state gets a fresh `id` (copies keep it).
    DisplayableErrorState(std::shared_ptr<const VurizFoundation::DisplayableError> error,
                          std::optional<CustomOnlineText> customOnlineText, std::string screenName,
                          std::shared_ptr<VurizAnalytics::AnalyticsProtocol> analytics,
                          VurizAnalytics::OptionalAnalyticsParameters additionalParameters = std::nullopt,
                          std::function<void()> onCancel = nullptr, std::function<void()> onRetry = nullptr);

    // Returns the alert's texts: offline, the general error title and the offline message; else the
    // custom online text when given (its message may be absent); else the error's own texts.
    AlertText alertText() const;

    std::shared_ptr<const VurizFoundation::DisplayableError> error;
    std::optional<CustomOnlineText> customOnlineText;
    std::string screenName;
    // Where the event is sent (none: it is not sent).
    std::shared_ptr<VurizAnalytics::AnalyticsProtocol> analytics;
    VurizAnalytics::OptionalAnalyticsParameters additionalParameters;
    // Runs from the first button, or once when a cancellation is cleared.
    std::function<void()> onCancel;
    // When present, a Retry button runs it.
    std::function<void()> onRetry;
    // Which state this is: the event is sent once per id shown.
    Foundation::UUID id;
};

namespace ViewExt {

// Returns `content` presenting an alert while `configuration` holds one; closing the alert sets it
// to none. A configuration without actions shows one OK button.
DeclarativeUI::View alert(DeclarativeUI::View content,
                          DeclarativeUI::Binding<std::optional<AlertConfiguration>> configuration);

// Returns `content` presenting the error alert of `state` while it holds one: the alert text, then
// OK (cancel role, runs `onCancel`), or Cancel and Retry when `onRetry` is present; closing the alert
// sets `state` to none.
DeclarativeUI::View errorAlert(DeclarativeUI::View content,
                               DeclarativeUI::Binding<std::optional<DisplayableErrorState>> state);

}  // namespace ViewExt

}  // namespace VurizUI

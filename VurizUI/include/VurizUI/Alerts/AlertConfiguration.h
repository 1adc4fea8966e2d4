// AlertConfiguration: one alert described as a value — an optional title and message, the buttons in
// order and an optional accessibility identifier — that UIKit alerts (SystemAlerts.h) and declarative
// alerts (AlertModifiers.h) both show.
//
// Texts are localization keys, localized when the alert is built. An action gets a fresh UUID when it
// is made; copies keep it. Plain values: build, copy and hand over; only the action handlers run later
// (on the main thread, when their button is tapped).
//   AlertConfiguration delete(AlertConfiguration::WithOk{.title = Key::deleteTitle, .okStyle = Style::destructive,
//                                                        .onOk = remove, .additionalActions = {Action::cancel()}});
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "DeclarativeUI/Presentation.h"
#include "Foundation/UUID.h"
#include "UIKit/UIAlertController.h"
#include "VurizLocalization/VurizLocalizationKey.h"

namespace VurizUI {

struct AlertConfiguration {
    // One button of the alert.
    struct Action {
        // How the button looks.
        enum class Style {
            cancel,       // closes the alert without doing anything
            destructive,  // destroys something (drawn in red)
            bold,         // the emphasised default action (declarative alerts only)
        };

        // Makes an action with a fresh id; every argument is stored unchanged.
        explicit Action(VurizLocalization::VurizLocalizationKey title, std::optional<Style> style = std::nullopt,
                        std::optional<std::string> accessibilityIdentifier = std::nullopt,
                        std::function<void()> handler = nullptr);

        // Returns a Cancel button ("cancel_button_title", cancel style) without handler.
        static Action cancel();
        // Returns a Cancel button that runs `handler`.
        static Action cancel(std::function<void()> handler);
        // Returns an OK button ("alert_ok_title", no style) that runs `handler` (none: only closes).
        static Action ok(std::function<void()> handler = nullptr);

        // Returns the UIKit action style: cancel, destructive, else (bold or no style) the default.
        UIKit::UIAlertActionStyle alertActionStyle() const;
        // Returns the declarative button role: cancel or destructive; none for bold and no style.
        std::optional<DeclarativeUI::ButtonRole> buttonRole() const;

        Foundation::UUID id;
        VurizLocalization::VurizLocalizationKey title;
        std::optional<Style> style;
        std::function<void()> handler;
        std::optional<std::string> accessibilityIdentifier;
    };

    // The fields of an alert whose first button is OK.
    struct WithOk {
        // None: the application's display name is the title.
        std::optional<VurizLocalization::VurizLocalizationKey> title;
        std::optional<VurizLocalization::VurizLocalizationKey> message;
        std::optional<Action::Style> okStyle;
        std::function<void()> onOk;
        // Buttons after OK, in order.
        std::vector<Action> additionalActions;
    };

    // Stores the four fields unchanged (an absent title stays absent).
    AlertConfiguration(std::optional<VurizLocalization::VurizLocalizationKey> title,
                       std::optional<VurizLocalization::VurizLocalizationKey> message, std::vector<Action> actions,
                       std::optional<std::string> accessibilityIdentifier = std::nullopt);
    // Makes an alert with OK first (`okStyle`, `onOk`, no identifier), then the additional actions;
    // an absent title becomes the main bundle's display name (already localized). No identifier.
    explicit AlertConfiguration(WithOk fields);

    std::optional<VurizLocalization::VurizLocalizationKey> title;
    std::optional<VurizLocalization::VurizLocalizationKey> message;
    std::vector<Action> actions;
    std::optional<std::string> accessibilityIdentifier;
};

}  // namespace VurizUI

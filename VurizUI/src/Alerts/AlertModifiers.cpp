#include "VurizUI/Alerts/AlertModifiers.h"

#include <vector>

#include "DeclarativeUI/Context.h"
#include "DeclarativeUI/Controls.h"
#include "DeclarativeUI/Presentation.h"
#include "DeclarativeUI/Text.h"
#include "DeclarativeUI/Views.h"
#include "Dispatch/MainQueue.h"
#include "ErrorAlertTracking.hpp"

namespace VurizUI {

using namespace DeclarativeUI;
using Key = VurizLocalization::VurizLocalizationKey;
using Style = AlertConfiguration::Action::Style;

DisplayableErrorState::DisplayableErrorState(std::shared_ptr<const VurizFoundation::DisplayableError> error,
                                             std::optional<CustomOnlineText> customOnlineText, std::string screenName,
                                             std::shared_ptr<VurizAnalytics::AnalyticsProtocol> analytics,
                                             VurizAnalytics::OptionalAnalyticsParameters additionalParameters,
                                             std::function<void()> onCancel, std::function<void()> onRetry)
    : error(std::move(error)),
      customOnlineText(std::move(customOnlineText)),
      screenName(std::move(screenName)),
      analytics(std::move(analytics)),
      additionalParameters(std::move(additionalParameters)),
      onCancel(std::move(onCancel)),
      onRetry(std::move(onRetry)) {}

DisplayableErrorState::AlertText DisplayableErrorState::alertText() const {
    if (error && error->isOffline()) {
        return {VurizFoundation::DisplayableError::defaultErrorText().title,
                VurizFoundation::DisplayableError::offlineMessage()};
    }
    if (customOnlineText) return {customOnlineText->title, customOnlineText->message};
    const auto text = error ? error->onlineText() : VurizFoundation::DisplayableError::defaultErrorText();
    return {text.title, text.message};
}

namespace {

View configurationAlertButton(const AlertConfiguration::Action& action) {
    auto handler = action.handler;
    std::function<void()> tap = [handler] {
        if (handler) handler();
    };
    View label = Text(action.title.localized());
    View button = action.buttonRole() ? Button(*action.buttonRole(), std::move(tap), std::move(label))
                                      : Button(std::move(tap), std::move(label));
    button = button.id(action.id.uuidString());
    if (action.style == Style::bold) button = button.keyboardShortcut(KeyboardShortcut::defaultAction);
    if (action.accessibilityIdentifier) button = button.accessibilityIdentifier(*action.accessibilityIdentifier);
    return button;
}

struct ConfigurationAlertView {
    View content;
    Binding<std::optional<AlertConfiguration>> configuration;

    View body(Context&) const {
        const std::optional<AlertConfiguration> shown = configuration.get();
        auto binding = configuration;
        Binding<bool> isPresented([binding] { return binding.get().has_value(); },
                                  [binding](bool presented) {
                                      if (!presented) binding.set(std::nullopt);
                                  });
        std::string title;
        std::vector<View> buttons;
        std::optional<View> message;
        if (shown) {
            if (shown->title) title = shown->title->localized();
            for (const auto& action : shown->actions) buttons.push_back(configurationAlertButton(action));
            // An alert without buttons could never be closed.
            if (shown->actions.empty()) {
                buttons.push_back(
                    configurationAlertButton(AlertConfiguration::Action(Key::alertOkTitle, Style::cancel)));
            }
            if (shown->message) message = Text(shown->message->localized());
        }
        return content.alert(std::move(title), std::move(isPresented), Group(std::move(buttons)), std::move(message));
    }
};

// What an error alert remembers of the states it met, so that re-reading one state neither sends
// its event again nor schedules its clearing again.
struct ErrorAlertMemory {
    std::optional<Foundation::UUID> tracked;
    std::optional<Foundation::UUID> clearing;
};

AlertConfiguration errorAlertConfiguration(const DisplayableErrorState& state) {
    const auto text = state.alertText();
    std::vector<AlertConfiguration::Action> actions;
    actions.push_back(AlertConfiguration::Action(state.onRetry ? Key::cancelButtonTitle : Key::alertOkTitle,
                                                 Style::cancel, std::nullopt, state.onCancel));
    if (state.onRetry)
        actions.push_back(AlertConfiguration::Action(Key::retryButtonTitle, std::nullopt, std::nullopt, state.onRetry));
    return AlertConfiguration(text.title, text.message, std::move(actions));
}

std::optional<AlertConfiguration> readErrorAlert(const Binding<std::optional<DisplayableErrorState>>& binding,
                                                 ErrorAlertMemory& memory) {
    const std::optional<DisplayableErrorState> state = binding.get();
    if (!state) {
        memory = {};
        return std::nullopt;
    }
    if (state->error && state->error->isCancellation()) {
        if (memory.clearing != state->id) {
            memory.clearing = state->id;
            Dispatch::MainQueue::shared()->async([binding, onCancel = state->onCancel, id = state->id] {
                if (onCancel) onCancel();
                // A newer state set meanwhile is the caller's next alert: leave it.
                const auto current = binding.get();
                if (current && current->id == id) binding.set(std::nullopt);
            });
        }
        return std::nullopt;
    }
    AlertConfiguration configuration = errorAlertConfiguration(*state);
    if (memory.tracked != state->id) {
        memory.tracked = state->id;
        if (state->analytics) {
            const std::string displayed =
                configuration.message ? configuration.message->localized() : configuration.title->localized();
            detail::trackErrorAlertShown(state->error.get(), displayed, state->screenName,
                                         state->onRetry ? VurizAnalytics::HasRetry::yes : VurizAnalytics::HasRetry::no,
                                         state->additionalParameters, *state->analytics);
        }
    }
    return configuration;
}

struct ErrorAlertView {
    View content;
    Binding<std::optional<DisplayableErrorState>> state;

    View body(Context& context) const {
        auto memory = context.state(std::make_shared<ErrorAlertMemory>()).get();
        auto binding = state;
        Binding<std::optional<AlertConfiguration>> derived(
            [binding, memory] { return readErrorAlert(binding, *memory); },
            [binding](std::optional<AlertConfiguration> configuration) {
                if (!configuration) binding.set(std::nullopt);
            });
        return ViewExt::alert(content, std::move(derived));
    }
};

}  // namespace

namespace ViewExt {

View alert(View content, Binding<std::optional<AlertConfiguration>> configuration) {
    return ConfigurationAlertView{std::move(content), std::move(configuration)};
}

View errorAlert(View content, Binding<std::optional<DisplayableErrorState>> state) {
    return ErrorAlertView{std::move(content), std::move(state)};
}

}  // namespace ViewExt

}  // namespace VurizUI

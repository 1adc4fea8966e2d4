#include "VurizUI/Alerts/AlertConfiguration.h"

#include "Foundation/Bundle.h"
#include "VurizFoundation/BundleExt.h"

namespace VurizUI {

using Key = VurizLocalization::VurizLocalizationKey;
using Style = AlertConfiguration::Action::Style;

AlertConfiguration::Action::Action(Key title, std::optional<Style> style,
                                   std::optional<std::string> accessibilityIdentifier, std::function<void()> handler)
    : title(std::move(title)),
      style(style),
      handler(std::move(handler)),
      accessibilityIdentifier(std::move(accessibilityIdentifier)) {}

AlertConfiguration::Action AlertConfiguration::Action::cancel() { return cancel(nullptr); }

AlertConfiguration::Action AlertConfiguration::Action::cancel(std::function<void()> handler) {
    return Action(Key::cancelButtonTitle, Style::cancel, std::nullopt, std::move(handler));
}

AlertConfiguration::Action AlertConfiguration::Action::ok(std::function<void()> handler) {
    return Action(Key::alertOkTitle, std::nullopt, std::nullopt, std::move(handler));
}

UIKit::UIAlertActionStyle AlertConfiguration::Action::alertActionStyle() const {
    if (style == Style::cancel) return UIKit::UIAlertActionStyle::cancel;
    if (style == Style::destructive) return UIKit::UIAlertActionStyle::destructive;
    return UIKit::UIAlertActionStyle::defaultStyle;
}

std::optional<DeclarativeUI::ButtonRole> AlertConfiguration::Action::buttonRole() const {
    if (style == Style::cancel) return DeclarativeUI::ButtonRole::cancel;
    if (style == Style::destructive) return DeclarativeUI::ButtonRole::destructive;
    return std::nullopt;
}

AlertConfiguration::AlertConfiguration(std::optional<Key> title, std::optional<Key> message,
                                       std::vector<Action> actions, std::optional<std::string> accessibilityIdentifier)
    : title(std::move(title)),
      message(std::move(message)),
      actions(std::move(actions)),
      accessibilityIdentifier(std::move(accessibilityIdentifier)) {}

AlertConfiguration::AlertConfiguration(WithOk fields)
    : title(fields.title ? std::move(*fields.title)
                         : Key::alreadyLocalized(VurizFoundation::BundleExt::displayName(*Foundation::Bundle::main()))),
      message(std::move(fields.message)) {
    actions.reserve(fields.additionalActions.size() + 1);
    actions.push_back(Action(Key::alertOkTitle, fields.okStyle, std::nullopt, std::move(fields.onOk)));
    for (auto& action : fields.additionalActions) actions.push_back(std::move(action));
}

}  // namespace VurizUI

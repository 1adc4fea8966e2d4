// UIAlertController: the system's alert and action sheet — a title, a message and a list of actions,
// presented over the current screen.
//
// A controller; main-thread only. `simulateTap(action)` does what a tap on an action does: when the
// action is enabled, its handler runs, then the alert dismisses itself (animated). An alert is shown
// over full screen, so the presenter stays on screen behind it.
//   auto alert = std::make_shared<UIKit::UIAlertController>("Title", "Message", UIKit::UIAlertControllerStyle::alert);
//   alert->addAction(std::make_shared<UIKit::UIAlertAction>("OK", UIKit::UIAlertActionStyle::defaultStyle, nullptr));
//   screen->present(alert, UIKit::Animated::yes);
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "UIKit/UIViewController.h"

namespace UIKit {

// How an alert is shown.
enum class UIAlertControllerStyle {
    actionSheet = 0,  // a sheet of actions from the bottom edge
    alert = 1,        // a centred alert
};

// How an action looks.
enum class UIAlertActionStyle {
    defaultStyle = 0,  // a plain action
    cancel = 1,        // the action that changes nothing (at most one per alert)
    destructive = 2,   // an action that destroys data, in red
};

class UIAlertAction {
public:
    using Handler = std::function<void(UIAlertAction&)>;
    UIAlertAction(std::optional<std::string> title, UIAlertActionStyle style, Handler handler)
        : title_(std::move(title)), style_(style), handler_(std::move(handler)) {}

    const std::optional<std::string>& title() const { return title_; }
    UIAlertActionStyle style() const { return style_; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    const std::optional<std::string>& accessibilityIdentifier() const { return accessibilityIdentifier_; }
    void setAccessibilityIdentifier(std::optional<std::string> identifier) {
        accessibilityIdentifier_ = std::move(identifier);
    }
    // Runs the handler, if any.
    void perform() {
        if (handler_) handler_(*this);
    }

private:
    std::optional<std::string> title_;
    UIAlertActionStyle style_;
    Handler handler_;
    bool enabled_ = true;
    std::optional<std::string> accessibilityIdentifier_;
};

class UIAlertController : public UIViewController {
public:
    UIAlertController(std::optional<std::string> title, std::optional<std::string> message,
                      UIAlertControllerStyle preferredStyle);

    const std::optional<std::string>& message() const { return message_; }
    void setMessage(std::optional<std::string> message) { message_ = std::move(message); }
    UIAlertControllerStyle preferredStyle() const { return style_; }
    const std::vector<std::shared_ptr<UIAlertAction>>& actions() const { return actions_; }
    // Adds an action. Refused (with a message) for a second cancel action, as on the platform.
    void addAction(const std::shared_ptr<UIAlertAction>& action);
    // The action drawn as the preferred one (none by default); must be one of the actions.
    const std::shared_ptr<UIAlertAction>& preferredAction() const { return preferred_; }
    void setPreferredAction(const std::shared_ptr<UIAlertAction>& action);
    // The placeholder texts of the text fields added (alerts only).
    const std::vector<std::string>& textFieldPlaceholders() const { return textFields_; }
    void addTextField(std::string placeholder);

    // Does what a tap on `action` does; returns false (doing nothing) for a disabled action or one
    // that is not the alert's.
    bool simulateTap(const std::shared_ptr<UIAlertAction>& action);

private:
    std::optional<std::string> message_;
    UIAlertControllerStyle style_;
    std::vector<std::shared_ptr<UIAlertAction>> actions_;
    std::shared_ptr<UIAlertAction> preferred_;
    std::vector<std::string> textFields_;
};

}  // namespace UIKit

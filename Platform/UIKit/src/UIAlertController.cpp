/*
 * Keeps an alert's actions and text fields, and lets a tap on an action be triggered from code. An
 * action has to be added before it can be preferred or tapped, because both look it up by pointer
 * among the added ones. A tap runs the action first and dismisses the controller afterwards.
 */
#include "UIKit/UIAlertController.h"

#include <algorithm>

#include "transition/PresentationDriver.h"

namespace UIKit {

UIAlertController::UIAlertController(std::optional<std::string> title, std::optional<std::string> message,
                                     UIAlertControllerStyle preferredStyle)
    : message_(std::move(message)), style_(preferredStyle) {
    setTitle(std::move(title));
    setModalPresentationStyle(UIModalPresentationStyle::overFullScreen);
}

void UIAlertController::addAction(const std::shared_ptr<UIAlertAction>& action) {
    if (!action) return;
    if (action->style() == UIAlertActionStyle::cancel &&
        std::any_of(actions_.begin(), actions_.end(),
                    [](const auto& a) { return a->style() == UIAlertActionStyle::cancel; })) {
        detail::warn("UIAlertController can only have one action with a style of UIAlertActionStyleCancel");
        return;
    }
    actions_.push_back(action);
}

void UIAlertController::setPreferredAction(const std::shared_ptr<UIAlertAction>& action) {
    // Null passes this check and clears the preferred action; an action that was not added leaves
    // the old preference in place.
    if (action && std::find(actions_.begin(), actions_.end(), action) == actions_.end()) return;
    preferred_ = action;
}

void UIAlertController::addTextField(std::string placeholder) {
    if (style_ == UIAlertControllerStyle::alert) textFields_.push_back(std::move(placeholder));
}

bool UIAlertController::simulateTap(const std::shared_ptr<UIAlertAction>& action) {
    if (!action || !action->isEnabled()) return false;
    if (std::find(actions_.begin(), actions_.end(), action) == actions_.end()) return false;
    // The action's handler may drop the last outside owner, and the lines after it still use this
    // object.
    auto keep = shared_from_this();
    action->perform();
    if (presentingViewController()) dismiss(Animated::yes);
    return true;
}

}  // namespace UIKit

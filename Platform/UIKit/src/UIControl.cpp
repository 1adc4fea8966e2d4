/*
 * Keeps a list of registrations, each pairing a target's callback or a UIAction with an event
 * mask, and runs the matching ones in the order they were added. The simulate methods produce
 * touch events in two ways: some send a whole sequence at once, while the stepwise ones track a
 * touch in touch_, from none to inside, back and forth with outside, and to none again. The
 * control must be owned by a shared_ptr, because sending events calls shared_from_this.
 */
#include "UIKit/UIControl.h"

#include <algorithm>

namespace UIKit {

void UIControl::addTarget(const void* target, Action action, UIControlEvents events) {
    // An empty callback is refused here because sendActions calls it without a check.
    if (!action || events.rawValue == 0) return;
    registrations_.push_back({target, std::move(action), std::nullopt, events});
}

// Clears only the given event bits, so an entry for two events survives losing one. A null target
// matches all target entries; UIAction entries are left alone.
void UIControl::removeTarget(const void* target, UIControlEvents events) {
    for (auto& r : registrations_) {
        if (r.uiAction || (target && r.target != target)) continue;
        r.events.rawValue &= ~events.rawValue;
    }
    std::erase_if(registrations_, [](const Registration& r) { return r.events.rawValue == 0; });
}

void UIControl::addAction(UIAction action, UIControlEvents events) {
    if (events.rawValue == 0) return;
    // An action with the same identifier is replaced for these events only and keeps its others.
    // Actions without an identifier simply accumulate.
    if (!action.identifier.empty()) removeAction(action.identifier, events);
    registrations_.push_back({nullptr, nullptr, std::move(action), events});
}

void UIControl::removeAction(const std::string& identifier, UIControlEvents events) {
    for (auto& r : registrations_) {
        if (r.uiAction && r.uiAction->identifier == identifier) r.events.rawValue &= ~events.rawValue;
    }
    std::erase_if(registrations_, [](const Registration& r) { return r.events.rawValue == 0; });
}

UIControlEvents UIControl::allControlEvents() const {
    UIControlEvents all;
    for (const auto& r : registrations_) all = all | r.events;
    return all;
}

void UIControl::sendActions(UIControlEvents events) {
    // Holds a reference so the control outlives the loop even if an action releases its last other
    // owner.
    auto keep = shared_from_this();
    // Actions may register or remove others: run the ones registered when the event was sent.
    const auto registrations = registrations_;
    for (const auto& r : registrations) {
        // One shared event bit is enough, and an entry runs once per call however many bits match.
        if (!r.events.intersects(events)) continue;
        if (r.uiAction) {
            if (r.uiAction->handler) r.uiAction->handler(*r.uiAction);
        } else {
            r.action(*this);
        }
    }
}

UIControlState UIControl::state() const {
    UIControlState s;
    if (highlighted_) s = s | UIControlState::highlighted();
    if (!enabled_) s = s | UIControlState::disabled();
    if (selected_) s = s | UIControlState::selected();
    return s;
}

// Enabled state is checked once, so an action that disables the control on touch down does not
// stop the later events. touch_ is not involved.
void UIControl::simulateTap() {
    if (!accepts()) return;
    auto keep = shared_from_this();
    setHighlighted(true);
    sendActions(UIControlEvents::touchDown());
    setHighlighted(false);
    sendActions(UIControlEvents::touchUpInside());
    sendActions(UIControlEvents::primaryActionTriggered());
}

void UIControl::simulateTouchUpOutside() {
    if (!accepts()) return;
    auto keep = shared_from_this();
    setHighlighted(true);
    sendActions(UIControlEvents::touchDown());
    setHighlighted(false);
    sendActions(UIControlEvents::touchDragExit());
    sendActions(UIControlEvents::touchUpOutside());
}

void UIControl::simulateTouchCancel() {
    if (!accepts()) return;
    auto keep = shared_from_this();
    setHighlighted(true);
    sendActions(UIControlEvents::touchDown());
    setHighlighted(false);
    sendActions(UIControlEvents::touchCancel());
}

void UIControl::simulateTouchDown() {
    // A second touch down is ignored while one is being tracked.
    if (!accepts() || touch_ != Touch::none) return;
    auto keep = shared_from_this();
    touch_ = Touch::inside;
    setHighlighted(true);
    sendActions(UIControlEvents::touchDown());
}

void UIControl::simulateTouchDragExit() {
    if (touch_ != Touch::inside) return;
    auto keep = shared_from_this();
    touch_ = Touch::outside;
    setHighlighted(false);
    sendActions(UIControlEvents::touchDragExit());
}

void UIControl::simulateTouchDragEnter() {
    if (touch_ != Touch::outside) return;
    auto keep = shared_from_this();
    touch_ = Touch::inside;
    setHighlighted(true);
    sendActions(UIControlEvents::touchDragEnter());
}

// Ends a tracked touch without asking accepts() again, so it completes even if the control was
// disabled meanwhile.
void UIControl::simulateTouchUp() {
    if (touch_ == Touch::none) return;
    auto keep = shared_from_this();
    const bool inside = touch_ == Touch::inside;
    // Reset before the actions run, so an action may begin a new touch.
    touch_ = Touch::none;
    if (inside) {
        setHighlighted(false);
        sendActions(UIControlEvents::touchUpInside());
        sendActions(UIControlEvents::primaryActionTriggered());
    } else {
        // Dragging out already cleared the highlight, so only the event is sent.
        sendActions(UIControlEvents::touchUpOutside());
    }
}

// Adds only states that differ from the usual, after the view's own text; a disabled control gains
// "; enabled = NO".
void UIControl::describeState(std::string& out) const {
    UIView::describeState(out);
    if (!enabled_) out += "; enabled = NO";
    if (selected_) out += "; selected = YES";
    if (highlighted_) out += "; highlighted = YES";
}

}  // namespace UIKit

/*
 * Holds one line of text and tracks which field on the thread is first responder, through a weak
 * slot that does not keep the field alive. Focus changes update the slot first, then tell the
 * delegate, then send the control event. The simulate methods stand in for a user's input.
 */
#include "UIKit/UITextField.h"

#include "Foundation/Unicode.h"
#include "UIKit/UITextSizing.h"

namespace UIKit {

std::string UITextField::displayedText() const {
    if (!text_) return {};
    if (!secure_) return *text_;
    std::string bullets;
    // Counts graphemes, not bytes, so an accented letter stored in two bytes shows as one bullet.
    for (std::size_t i = Foundation::Unicode::graphemeCount(*text_); i > 0; --i) bullets += "\u2022";
    return bullets;
}

void UITextField::simulateTyping(const std::string& text) {
    if (!isEnabled()) return;
    text_ = text_.value_or("") + text;
    sendActions(UIControlEvents::editingChanged());
}

namespace {

// The thread's first responder text field.
std::weak_ptr<UITextField>& firstResponderSlot() {
    thread_local std::weak_ptr<UITextField> slot;
    return slot;
}

}  // namespace

// An empty slot yields null, which never equals this.
bool UITextField::isFirstResponder() const { return firstResponderSlot().lock().get() == this; }

std::shared_ptr<UITextField> UITextField::currentFirstResponder() { return firstResponderSlot().lock(); }

bool UITextField::becomeFirstResponder() {
    if (isFirstResponder()) return true;
    if (!canBecomeFirstResponder()) return false;
    // The former field finishes first, so its end callbacks run before this field's begin
    // callbacks.
    if (auto former = currentFirstResponder()) former->resignFirstResponder();
    auto self = std::static_pointer_cast<UITextField>(shared_from_this());
    // Set before the callbacks, so they already see this field as first responder.
    firstResponderSlot() = self;
    if (auto d = delegate()) d->textFieldDidBeginEditing(*this);
    sendActions(UIControlEvents::editingDidBegin());
    return true;
}

bool UITextField::resignFirstResponder() {
    if (!isFirstResponder()) return false;
    // Cleared before the callbacks, so a resign called from within them returns false and the end
    // is reported once.
    firstResponderSlot().reset();
    if (auto d = delegate()) d->textFieldDidEndEditing(*this);
    sendActions(UIControlEvents::editingDidEnd());
    return true;
}

void UITextField::setEnabled(bool enabled) {
    UIControl::setEnabled(enabled);
    // Does nothing unless the field is first responder.
    if (!enabled) resignFirstResponder();
}

CGSize UITextField::intrinsicContentSize() const {
    std::string shown = displayedText();
    if (shown.empty() && placeholder_) shown = *placeholder_;
    const auto measured = sizing_->size({.text = shown, .font = font_, .maxLines = 1});
    // The placeholder sets the width only when no text shows. The height is one line even for an
    // empty field.
    return {measured.size.width, font_.lineHeight()};
}

bool UITextField::simulateReturn() {
    if (!isFirstResponder()) return false;
    const auto d = delegate();
    return d ? d->textFieldShouldReturn(*this) : true;
}

bool UITextField::simulateKeyPress(std::string_view input, UIKeyModifierFlags modifiers) {
    if (!isFirstResponder()) return false;
    for (const auto& command : keyCommands()) {
        // Modifiers must match exactly. The first match consumes the key even if it has no action.
        if (command.input == input && command.modifierFlags == modifiers) {
            if (command.perform) command.perform();
            return true;
        }
    }
    return false;
}

void UITextField::describeState(std::string& out) const {
    UIControl::describeState(out);
    if (secure_) {
        // The secret stays out of every description, its length included.
        out += "; secureTextEntry = YES";
    } else if (text_) {
        out += "; text = '" + *text_ + "'";
    }
    if (placeholder_) out += "; placeholder = '" + *placeholder_ + "'";
}

}  // namespace UIKit

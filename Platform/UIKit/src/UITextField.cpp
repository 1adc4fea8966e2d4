#include "UIKit/UITextField.h"

#include "Foundation/Unicode.h"

namespace UIKit {

std::string UITextField::displayedText() const {
    if (!text_) return {};
    if (!secure_) return *text_;
    std::string bullets;
    for (std::size_t i = Foundation::Unicode::graphemeCount(*text_); i > 0; --i) bullets += "\u2022";
    return bullets;
}

void UITextField::simulateTyping(const std::string& text) {
    if (!isEnabled()) return;
    text_ = text_.value_or("") + text;
    sendActions(UIControlEvents::editingChanged());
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

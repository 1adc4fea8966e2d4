// UITextField: a one-line editable text control with a placeholder and secure entry.
//
// Secure text is never shown: the renderer draws one bullet per character, and neither the
// debug description nor any other text the field gives out contains it. `simulateTyping` appends
// text and sends the editing-changed event, as typing would. Main-thread only.
//   auto field = std::make_shared<UIKit::UITextField>(CGRect{0, 0, 240, 44});
//   field->setSecureTextEntry(true); field->simulateTyping("hunter2");
#pragma once

#include <optional>
#include <string>

#include "UIKit/UIControl.h"
#include "UIKit/UIFont.h"
#include "UIKit/UILabel.h"

namespace UIKit {

// The border a text field draws.
enum class UITextBorderStyle {
    none = 0,
    line = 1,
    bezel = 2,
    roundedRect = 3,
};

class UITextField : public UIControl {
public:
    using UIControl::UIControl;
    std::string className() const override { return "UITextField"; }

    const std::optional<std::string>& text() const { return text_; }
    void setText(std::optional<std::string> text) { text_ = std::move(text); }
    const std::optional<std::string>& placeholder() const { return placeholder_; }
    void setPlaceholder(std::optional<std::string> placeholder) { placeholder_ = std::move(placeholder); }
    bool isSecureTextEntry() const { return secure_; }
    void setSecureTextEntry(bool secure) { secure_ = secure; }
    const UIFont& font() const { return font_; }
    void setFont(UIFont font) { font_ = std::move(font); }
    const UIColor& textColor() const { return textColor_; }
    void setTextColor(UIColor color) { textColor_ = std::move(color); }
    NSTextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(NSTextAlignment alignment) { alignment_ = alignment; }
    UITextBorderStyle borderStyle() const { return borderStyle_; }
    void setBorderStyle(UITextBorderStyle style) { borderStyle_ = style; }

    // Returns what the field shows: the text, or one bullet per character when secure.
    std::string displayedText() const;
    // Appends `text` and sends editing-changed.
    void simulateTyping(const std::string& text);

protected:
    void describeState(std::string& out) const override;

private:
    std::optional<std::string> text_;
    std::optional<std::string> placeholder_;
    bool secure_ = false;
    UIFont font_ = UIFont::systemFont(17);
    UIColor textColor_ = UIColor::label();
    NSTextAlignment alignment_ = NSTextAlignment::natural;
    UITextBorderStyle borderStyle_ = UITextBorderStyle::none;
};

}  // namespace UIKit

// UITextField: a one-line editable text control with a placeholder and secure entry.
//
// Secure text is never shown: the renderer draws one bullet per character, and neither the
// debug description nor any other text the field gives out contains it. `simulateTyping` appends
// text and sends the editing-changed event, as typing would.
//
// Editing follows the first responder: one text field of the thread is first responder at a time;
// becoming it resigns the former one (which ends its editing), and each start and end of editing
// tells the delegate (held weakly) and sends editingDidBegin / editingDidEnd. The keyboard traits are
// recorded values. Test drivers press Return (the delegate's `textFieldShouldReturn`) and keys of a
// hardware keyboard (the field's key commands). Its intrinsic width is measured with the
// `UITextSizing::standard()` of when it was made. Main-thread only.
//   auto field = std::make_shared<UIKit::UITextField>(CGRect{0, 0, 240, 44});
//   field->setSecureTextEntry(true); field->becomeFirstResponder(); field->simulateTyping("hunter2");
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "UIKit/UIControl.h"
#include "UIKit/UIFont.h"
#include "UIKit/UILabel.h"
#include "UIKit/UITextInputTraits.h"
#include "UIKit/UITextSizing.h"

namespace UIKit {

// The border a text field draws.
enum class UITextBorderStyle {
    none = 0,
    line = 1,
    bezel = 2,
    roundedRect = 3,
};

class UITextField;

// What a text field tells its delegate; every callback has a default that does nothing (Return:
// answers true).
class UITextFieldDelegate {
public:
    virtual ~UITextFieldDelegate() = default;
    virtual void textFieldDidBeginEditing(UITextField&) {}
    virtual void textFieldDidEndEditing(UITextField&) {}
    // Asked when Return is pressed; the answer says whether the field handles Return as the platform does.
    virtual bool textFieldShouldReturn(UITextField&) { return true; }
};

// A key of a hardware keyboard with modifiers, and what pressing it does. `action` names the
// handler (for descriptions and tests); `perform` runs it.
struct UIKeyCommand {
    std::string input;
    UIKeyModifierFlags modifierFlags;
    std::string action;
    std::function<void()> perform;

    // The input of the Tab key.
    static constexpr std::string_view inputTab = "\t";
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

    // The delegate, held weakly.
    std::shared_ptr<UITextFieldDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<UITextFieldDelegate>& delegate) { delegate_ = delegate; }

    // First responder. Becoming it first resigns the thread's current one; both steps tell the
    // delegates. A disabled field cannot become first responder, and one that is made disabled
    // while editing resigns. Each returns whether the state changed.
    bool isFirstResponder() const;
    bool canBecomeFirstResponder() const { return isEnabled() && isUserInteractionEnabled(); }
    bool becomeFirstResponder();
    bool resignFirstResponder();
    // Returns the thread's first responder text field, if any.
    static std::shared_ptr<UITextField> currentFirstResponder();
    void setEnabled(bool enabled) override;

    // Keyboard traits (recorded).
    UIKeyboardType keyboardType() const { return keyboardType_; }
    void setKeyboardType(UIKeyboardType type) { keyboardType_ = type; }
    UIReturnKeyType returnKeyType() const { return returnKeyType_; }
    void setReturnKeyType(UIReturnKeyType type) { returnKeyType_ = type; }
    const std::optional<UITextContentType>& textContentType() const { return contentType_; }
    void setTextContentType(std::optional<UITextContentType> type) { contentType_ = std::move(type); }
    UITextAutocapitalizationType autocapitalizationType() const { return autocapitalization_; }
    void setAutocapitalizationType(UITextAutocapitalizationType type) { autocapitalization_ = type; }
    UITextAutocorrectionType autocorrectionType() const { return autocorrection_; }
    void setAutocorrectionType(UITextAutocorrectionType type) { autocorrection_ = type; }
    UITextSpellCheckingType spellCheckingType() const { return spellChecking_; }
    void setSpellCheckingType(UITextSpellCheckingType type) { spellChecking_ = type; }
    UITextSmartQuotesType smartQuotesType() const { return smartQuotes_; }
    void setSmartQuotesType(UITextSmartQuotesType type) { smartQuotes_ = type; }
    UITextSmartDashesType smartDashesType() const { return smartDashes_; }
    void setSmartDashesType(UITextSmartDashesType type) { smartDashes_ = type; }
    UITextSmartInsertDeleteType smartInsertDeleteType() const { return smartInsertDelete_; }
    void setSmartInsertDeleteType(UITextSmartInsertDeleteType type) { smartInsertDelete_ = type; }

    // The key commands the field answers while it is first responder (none by default).
    virtual std::vector<UIKeyCommand> keyCommands() const { return {}; }

    // Returns one line of the font: the text's width (the placeholder's while empty; bullets while
    // secure) and the font's line height.
    CGSize intrinsicContentSize() const override;

    // Test drivers. Return: asks the delegate `textFieldShouldReturn` (true without a delegate) and
    // returns its answer; nothing happens unless the field is first responder. A key on a hardware
    // keyboard: runs the first key command with that input and modifiers; returns whether one ran.
    bool simulateReturn();
    bool simulateKeyPress(std::string_view input, UIKeyModifierFlags modifiers = UIKeyModifierFlags::none());

protected:
    void describeState(std::string& out) const override;

private:
    std::optional<std::string> text_;
    std::optional<std::string> placeholder_;
    bool secure_ = false;
    UIFont font_ = UIFont::systemFont(17);
    std::shared_ptr<const UITextSizing> sizing_ = UITextSizing::standard();
    UIColor textColor_ = UIColor::label();
    NSTextAlignment alignment_ = NSTextAlignment::natural;
    UITextBorderStyle borderStyle_ = UITextBorderStyle::none;
    std::weak_ptr<UITextFieldDelegate> delegate_;
    UIKeyboardType keyboardType_ = UIKeyboardType::defaultType;
    UIReturnKeyType returnKeyType_ = UIReturnKeyType::defaultType;
    std::optional<UITextContentType> contentType_;
    UITextAutocapitalizationType autocapitalization_ = UITextAutocapitalizationType::sentences;
    UITextAutocorrectionType autocorrection_ = UITextAutocorrectionType::defaultType;
    UITextSpellCheckingType spellChecking_ = UITextSpellCheckingType::defaultType;
    UITextSmartQuotesType smartQuotes_ = UITextSmartQuotesType::defaultType;
    UITextSmartDashesType smartDashes_ = UITextSmartDashesType::defaultType;
    UITextSmartInsertDeleteType smartInsertDelete_ = UITextSmartInsertDeleteType::defaultType;
};

}  // namespace UIKit

// The input field's bridge to the platform text field: `TextEntry` (a view representable that makes
// and updates a `TabbableTextField`), `TextEntryCoordinator` (its delegate, which writes typing and
// editing back into the field's bindings) and `TabbableTextField` (a text field whose hardware Tab
// key submits, and which takes touches only on its line).
//
// Text flows both ways without echo: typing writes the binding, and an update writes the text field
// only when the binding differs. Focus flows both ways too: an update that finds the focus binding
// and the first-responder state apart changes first responder on the next main-queue turn, if the
// binding still says so then. Return runs the submit action and dismisses the keyboard unless the
// Return key is "next"; Tab only runs the submit action. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DeclarativeUI/Context.h"
#include "DeclarativeUI/State.h"
#include "DeclarativeUI/View.h"
#include "UIKit/UIColor.h"
#include "UIKit/UIFont.h"
#include "UIKit/UITextField.h"
#include "VurizUI/InputField/VurizInputField.h"

namespace VurizUI {

class VurizInputField::TabbableTextField : public UIKit::UITextField {
public:
    using UIKit::UITextField::UITextField;
    std::string className() const override { return "TabbableTextField"; }

    // Runs on Tab; absent after construction.
    std::function<void()> onTab;

    // Exactly one command: Tab without modifiers, handled by `handleTab`.
    std::vector<UIKit::UIKeyCommand> keyCommands() const override;
    void handleTab();
    // Takes touches only inside the bounds inset by `entryVerticalOutset` at the top and bottom.
    bool pointInside(UIKit::CGPoint point) const override;
};

class VurizInputField::TextEntryCoordinator : public UIKit::UITextFieldDelegate {
public:
    TextEntryCoordinator(DeclarativeUI::Binding<std::string> text, DeclarativeUI::Binding<bool> isFocused,
                         UIKit::UIReturnKeyType returnKeyType, std::function<void()> onSubmit);

    DeclarativeUI::Binding<std::string> text;
    DeclarativeUI::Binding<bool> isFocused;
    UIKit::UIReturnKeyType returnKeyType;
    std::function<void()> onSubmit;

    // The editing-changed event: writes the field's text (empty when it has none) into `text`.
    void editingChanged(UIKit::UITextField& textField);
    void textFieldDidBeginEditing(UIKit::UITextField& textField) override;
    void textFieldDidEndEditing(UIKit::UITextField& textField) override;
    // Runs `onSubmit`, resigns first responder unless the Return key is "next", answers true.
    bool textFieldShouldReturn(UIKit::UITextField& textField) override;
};

struct VurizInputField::TextEntry {
    DeclarativeUI::Binding<std::string> text;
    DeclarativeUI::Binding<bool> isFocused;
    bool isSecure = false;
    bool isRevealed = false;
    bool isEnabled = true;
    UIKit::UIColor textColor;
    UIKit::UIColor tintColor;
    UIKit::UIFont font;
    UIKit::UIKeyboardType keyboardType = UIKit::UIKeyboardType::defaultType;
    std::optional<UIKit::UITextContentType> textContentType;
    UIKit::UITextAutocapitalizationType autocapitalization = UIKit::UITextAutocapitalizationType::sentences;
    bool autocorrectionDisabled = false;
    UIKit::UIReturnKeyType returnKeyType = UIKit::UIReturnKeyType::done;
    std::optional<Key> accessibilityLabel;
    std::optional<std::string> accessibilityIdentifier;
    std::function<void()> onSubmit;

    // The representable's operations.
    std::shared_ptr<TextEntryCoordinator> makeCoordinator() const;
    std::shared_ptr<TabbableTextField> makeUIView(const std::shared_ptr<TextEntryCoordinator>& coordinator) const;
    void updateUIView(TabbableTextField& textField, TextEntryCoordinator& coordinator) const;
    // The proposed width (else the intrinsic width) and the intrinsic height plus twice the outset.
    UIKit::CGSize sizeThatFits(std::optional<double> proposedWidth, const TabbableTextField& textField) const;

    DeclarativeUI::View body(DeclarativeUI::Context& context) const;
};

}  // namespace VurizUI

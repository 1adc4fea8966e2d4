/*
 * Wraps a UIKit text field as a declarative view whose text and focus live in bindings. The
 * coordinator carries user events outward: edits go to the text binding, begin and end of editing
 * to the focus binding, Return and Tab to the submit closure. The entry carries state inward,
 * pushing its values onto the field and the coordinator on an update. Focus runs both ways, so
 * both directions compare before they write. The vertical outset is added to the reported size and
 * taken off again in hit testing.
 */
#include "VurizUI/InputField/VurizInputFieldTextEntry.h"

#include "DeclarativeUI/UIViewControllerRepresentable.h"
#include "DeclarativeUI/Views.h"
#include "Dispatch/MainQueue.h"

namespace VurizUI {

using namespace DeclarativeUI;
using Entry = VurizInputField::TextEntry;
using Coordinator = VurizInputField::TextEntryCoordinator;
using Tabbable = VurizInputField::TabbableTextField;

// ---- TabbableTextField ----------------------------------------------------------------------------

std::vector<UIKit::UIKeyCommand> Tabbable::keyCommands() const {
    // The inherited commands are left out on purpose: Tab is the only key the field answers.
    auto weakSelf = std::weak_ptr<const UIKit::UIView>(weak_from_this());
    return {{.input = std::string(UIKit::UIKeyCommand::inputTab),
             .modifierFlags = UIKit::UIKeyModifierFlags::none(),
             .action = "handleTab",
             .perform = [weakSelf] {
                 // The closure is stored with a command the field hands out, so it holds the field
                 // weakly; a key press after the field is gone does nothing.
                 if (auto self = std::const_pointer_cast<UIKit::UIView>(weakSelf.lock())) {
                     static_cast<Tabbable&>(*self).handleTab();
                 }
             }}};
}

void Tabbable::handleTab() {
    if (onTab) onTab();
}

// Touches in the top and bottom outsets miss the field. With bounds 30 high and an outset of 4, y
// from 4 up to but not including 26 hits. The maximum edges are excluded, so adjoining areas do
// not both claim a point.
bool Tabbable::pointInside(UIKit::CGPoint point) const {
    const UIKit::CGRect b = bounds();
    const double outset = VurizInputField::entryVerticalOutset;
    return point.x >= b.minX() && point.x < b.maxX() && point.y >= b.minY() + outset && point.y < b.maxY() - outset;
}

// ---- TextEntryCoordinator -------------------------------------------------------------------------

Coordinator::TextEntryCoordinator(Binding<std::string> text, Binding<bool> isFocused,
                                  UIKit::UIReturnKeyType returnKeyType, std::function<void()> onSubmit)
    : text(std::move(text)),
      isFocused(std::move(isFocused)),
      returnKeyType(returnKeyType),
      onSubmit(std::move(onSubmit)) {}

// A field without text is stored in the binding as an empty string.
void Coordinator::editingChanged(UIKit::UITextField& textField) { text.set(textField.text().value_or("")); }

void Coordinator::textFieldDidBeginEditing(UIKit::UITextField&) {
    // Focus set through the binding also ends up here; the check avoids writing the same value
    // back.
    if (!isFocused.get()) isFocused.set(true);
}

void Coordinator::textFieldDidEndEditing(UIKit::UITextField&) {
    if (isFocused.get()) isFocused.set(false);
}

// The closure runs while the field still has focus. With a "next" key the field does not resign
// here, which leaves the closure free to move focus; with other keys it resigns after the closure
// returns.
bool Coordinator::textFieldShouldReturn(UIKit::UITextField& textField) {
    if (onSubmit) onSubmit();
    if (returnKeyType != UIKit::UIReturnKeyType::next) textField.resignFirstResponder();
    return true;
}

// ---- TextEntry ------------------------------------------------------------------------------------

std::shared_ptr<Coordinator> Entry::makeCoordinator() const {
    // These are starting values; updateUIView replaces them whenever it runs.
    return std::make_shared<Coordinator>(text, isFocused, returnKeyType, onSubmit);
}

std::shared_ptr<Tabbable> Entry::makeUIView(const std::shared_ptr<Coordinator>& coordinator) const {
    auto textField = std::make_shared<Tabbable>();
    textField->setDelegate(coordinator);
    // The field stores both closures below, so they hold the coordinator weakly and do nothing
    // once it is gone.
    std::weak_ptr<Coordinator> weakCoordinator = coordinator;
    textField->addTarget(
        coordinator.get(),
        [weakCoordinator](UIKit::UIControl& control) {
            if (auto c = weakCoordinator.lock()) c->editingChanged(static_cast<UIKit::UITextField&>(control));
        },
        UIKit::UIControlEvents::editingChanged());
    // Tab submits like Return but does not resign focus. The closure is looked up at the key
    // press, so the one from the latest update runs.
    textField->onTab = [weakCoordinator] {
        if (auto c = weakCoordinator.lock()) {
            if (c->onSubmit) c->onSubmit();
        }
    };
    textField->setBorderStyle(UIKit::UITextBorderStyle::none);
    textField->setBackgroundColor(UIKit::UIColor::clear());
    // Vertically the field holds to its intrinsic height at required priority; horizontally the
    // low priorities let it stretch or shrink to the width it is given.
    textField->setContentHuggingPriority(UIKit::UILayoutPriority(1000), UIKit::UILayoutConstraintAxis::vertical);
    textField->setContentCompressionResistancePriority(UIKit::UILayoutPriority(1000),
                                                       UIKit::UILayoutConstraintAxis::vertical);
    textField->setContentHuggingPriority(UIKit::UILayoutPriority(250), UIKit::UILayoutConstraintAxis::horizontal);
    textField->setContentCompressionResistancePriority(UIKit::UILayoutPriority(250),
                                                       UIKit::UILayoutConstraintAxis::horizontal);
    return textField;
}

void Entry::updateUIView(Tabbable& textField, Coordinator& coordinator) const {
    // The coordinator outlives single entry values, so its bindings and closure are refreshed
    // here; otherwise events would go to those of an earlier entry.
    coordinator.text = text;
    coordinator.isFocused = isFocused;
    coordinator.returnKeyType = returnKeyType;
    coordinator.onSubmit = onSubmit;

    const std::string bound = text.get();
    // Assigning text can move the cursor, so it is skipped when nothing differs. After a keystroke
    // editingChanged has already stored the same string, and no write follows.
    if (!textField.text() || *textField.text() != bound) textField.setText(bound);

    textField.setSecureTextEntry(isSecure && !isRevealed);
    textField.setEnabled(isEnabled);
    textField.setTextColor(textColor);
    textField.setTintColor(tintColor);
    textField.setFont(font);
    textField.setKeyboardType(keyboardType);
    textField.setTextContentType(textContentType);
    textField.setReturnKeyType(returnKeyType);
    // Absent values are written as empty strings, which clears what an earlier update may have
    // set.
    textField.setAccessibilityLabel(accessibilityLabel ? accessibilityLabel->localized() : std::string());
    textField.setAccessibilityIdentifier(accessibilityIdentifier.value_or(""));

    using UIKit::UITextAutocorrectionType;
    // The test is isSecure alone, so revealing the text does not turn correction or smart
    // punctuation on.
    if (isSecure) {
        textField.setAutocapitalizationType(UIKit::UITextAutocapitalizationType::none);
        textField.setAutocorrectionType(UITextAutocorrectionType::no);
        textField.setSpellCheckingType(UIKit::UITextSpellCheckingType::no);
        textField.setSmartQuotesType(UIKit::UITextSmartQuotesType::no);
        textField.setSmartDashesType(UIKit::UITextSmartDashesType::no);
        textField.setSmartInsertDeleteType(UIKit::UITextSmartInsertDeleteType::no);
    } else {
        textField.setAutocapitalizationType(autocapitalization);
        textField.setAutocorrectionType(autocorrectionDisabled ? UITextAutocorrectionType::no
                                                               : UITextAutocorrectionType::defaultType);
        // The defaults are written out because the same field may have been secure in an earlier
        // update.
        textField.setSpellCheckingType(UIKit::UITextSpellCheckingType::defaultType);
        textField.setSmartQuotesType(UIKit::UITextSmartQuotesType::defaultType);
        textField.setSmartDashesType(UIKit::UITextSmartDashesType::defaultType);
        textField.setSmartInsertDeleteType(UIKit::UITextSmartInsertDeleteType::defaultType);
    }

    // Focus follows the binding one main-queue turn later, and only if the binding still says so then.
    const bool wantsFocus = isFocused.get();
    if (wantsFocus != textField.isFirstResponder()) {
        // shared_from_this needs a field owned by a shared_ptr, as makeUIView creates it. The
        // strong reference keeps the field alive until the queued block has run.
        auto field = std::static_pointer_cast<Tabbable>(textField.shared_from_this());
        Dispatch::MainQueue::shared()->async([field, entry = *this, wantsFocus] {
            // The entry is captured by value, but its binding is read afresh. If focus was
            // requested and the binding turned false before this turn, the request is dropped.
            if (entry.isFocused.get() != wantsFocus) return;
            if (wantsFocus) {
                field->becomeFirstResponder();
            } else {
                field->resignFirstResponder();
            }
        });
    }
}

// A proposed width is taken as it is, while the height ignores the proposal: an intrinsic height
// of 22 with an outset of 4 gives 30.
UIKit::CGSize Entry::sizeThatFits(std::optional<double> proposedWidth, const Tabbable& textField) const {
    const UIKit::CGSize natural = textField.intrinsicContentSize();
    return {proposedWidth.value_or(natural.width), natural.height + 2 * VurizInputField::entryVerticalOutset};
}

View Entry::body(Context& context) const {
    auto textField = DeclarativeUI::detail::represent<Entry, Coordinator, Tabbable>(
        *this, context, [this](const auto& c) { return makeUIView(c.coordinator); },
        [this](Tabbable& made, const auto& c) { updateUIView(made, *c.coordinator); });
    // The size the text field answers: the proposed width (its intrinsic width without one) and its
    // line plus the outsets. The fixed height is offered to the field itself (a scroll view offers
    // none), then a flexible frame gives that width for any proposal.
    const UIKit::CGSize natural = sizeThatFits(std::nullopt, *textField);
    return DeclarativeUI::detail::representedView(textField, context.environment().layoutDirection)
        .frame(std::nullopt, natural.height)
        .frame(FlexibleFrame{.idealWidth = natural.width, .maxWidth = infinity, .alignment = Alignment::leading()});
}

}  // namespace VurizUI

// VurizInputField: the kit's single-line text input — a rounded box with an optional label (fixed
// above the entry, or floating inside the box when there is no placeholder), a placeholder, leading
// and trailing accessories, a trailing text, a reveal button for secure entry, and below the box a
// footer message or a checklist of criteria.
//
// The field's look is a pure function of its configuration, two view-owned flags (its own focus and
// whether a secure text is revealed), the environment's enabled flag and the text; the static tables
// and the derived-value members below are those rules, usable without a host. The text itself is
// edited through a platform text field (`VurizInputField::TextEntry`, VurizInputFieldTextEntry.h).
// A revealed secure text hides again when the field becomes secure again or leaves the screen, and
// secure text never appears in a description, an accessibility value or a log. Main thread only.
//   VurizInputField{.text = email.binding(), .label = key("Email"), .placeholder = key("you@example.com"),
//                   .footer = key("We never share it"), .keyboardType = UIKit::UIKeyboardType::emailAddress}
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "DeclarativeUI/Controls.h"
#include "DeclarativeUI/State.h"
#include "DeclarativeUI/View.h"
#include "UIKit/UITextInputTraits.h"
#include "VurizDesignTokens/VurizColor.h"
#include "VurizDesignTokens/VurizIcon.h"
#include "VurizLocalization/VurizLocalizationKey.h"

namespace VurizUI {

struct VurizInputField {
    using Key = VurizLocalization::VurizLocalizationKey;
    using VurizColor = VurizDesignTokens::VurizColor;
    using VurizIcon = VurizDesignTokens::VurizIcon;

    // An icon at the leading or trailing edge of the box; with an action it is a 44 × 44 button.
    struct Accessory {
        DeclarativeUI::Image icon;
        // The icon's colour in every appearance; none: the appearance's accessory colour.
        std::optional<DeclarativeUI::Color> color;
        std::optional<Key> accessibilityLabel;
        std::function<void()> action;

        Accessory(DeclarativeUI::Image icon, std::optional<DeclarativeUI::Color> color)
            : icon(std::move(icon)), color(std::move(color)) {}
        Accessory(DeclarativeUI::Image icon, std::optional<DeclarativeUI::Color> color,
                  std::optional<Key> accessibilityLabel, std::function<void()> action)
            : icon(std::move(icon)),
              color(std::move(color)),
              accessibilityLabel(std::move(accessibilityLabel)),
              action(std::move(action)) {}
    };

    // The validation result the creator sets.
    enum class ValidationState { normal, error, success };
    // The look the field takes; see `appearance`.
    enum class Appearance { normal, focused, error, success, disabled };
    enum class CriterionStatus {
        pending,     // not judged yet: neutral mark
        met,         // green check
        metPartial,  // check in the neutral colour, announced as met
        unmet,       // red cross
    };
    struct Criterion {
        Key text;
        CriterionStatus status = CriterionStatus::pending;
        friend bool operator==(const Criterion&, const Criterion&) = default;
    };

    // The colours (design tokens) and border width of one appearance.
    struct AppearanceColors {
        const VurizColor* boxBackground;
        const VurizColor* border;
        double borderWidth;
        const VurizColor* label;
        const VurizColor* placeholder;
        const VurizColor* text;
        const VurizColor* tint;
        const VurizColor* trailingText;
        const VurizColor* accessory;  // accessories without a colour of their own, and the reveal icon
        const VurizColor* footer;
    };
    // A criterion row's icon, colour (icon and text) and the accessibility value read after its text.
    struct CriterionStyle {
        VurizIcon icon;
        const VurizColor* color;
        Key accessibilityValue;
    };
    // The field's view-owned flags and the environment's enabled flag, which the derived values read.
    struct ViewFlags {
        bool internalFocus = false;
        bool isSecureRevealed = false;
        bool isEnabled = true;
    };

    // The entry is this much taller than its line at the top and at the bottom, takes touches only
    // on the line, and is placed with this much negative vertical padding.
    static constexpr double entryVerticalOutset = 24;

    // Returns the colours of an appearance.
    static AppearanceColors colors(Appearance appearance);
    // Returns the footer text and footer icon colour of an appearance.
    static const VurizColor& footerColor(Appearance appearance);
    static CriterionStyle criterionStyle(CriterionStatus status);
    // Returns the reveal button's icon and accessibility label while revealed or not.
    static VurizIcon revealIcon(bool revealed);
    static Key revealAccessibilityLabel(bool revealed);
    // The success colour and the checkmark image on their own.
    static const VurizColor& successColor();
    static DeclarativeUI::Image checkmarkImage();

    // ---- Configuration (the initializer's order) ----
    DeclarativeUI::Binding<std::string> text;
    std::optional<Key> label;
    std::optional<Key> placeholder;
    bool showsPlaceholderWhileFocused = false;
    std::optional<Key> footer;
    bool showsFooterIcon = false;
    // When not empty, shown instead of the footer.
    std::vector<Criterion> criteria;
    ValidationState validationState = ValidationState::normal;
    bool isSecure = false;
    std::optional<Accessory> leadingAccessory;
    // Not shown when `isSecure`: the reveal button takes its place.
    std::optional<Accessory> trailingAccessory;
    std::optional<Key> trailingText;
    UIKit::UIKeyboardType keyboardType = UIKit::UIKeyboardType::defaultType;
    std::optional<UIKit::UITextContentType> textContentType;
    UIKit::UITextAutocapitalizationType autocapitalization = UIKit::UITextAutocapitalizationType::sentences;
    bool autocorrectionDisabled = false;
    UIKit::UIReturnKeyType returnKeyType = UIKit::UIReturnKeyType::done;
    std::optional<std::string> accessibilityIdentifier;
    std::optional<std::string> footerAccessibilityIdentifier;
    std::function<void()> onSubmit;
    // The creator's focus flag; when present it replaces the field's own.
    std::optional<DeclarativeUI::Binding<bool>> externalFocus;
    // Set after creation: force the displayed focus and reveal states.
    std::optional<bool> focusOverride;
    std::optional<bool> secureRevealOverride;

    // ---- Derived values ----
    // The override, else the external flag, else the field's own.
    bool isFocused(const ViewFlags& flags) const;
    // The flag the entry and a tap on the box write: the external one when present, else `internalFocus`.
    DeclarativeUI::Binding<bool> focusBinding(const DeclarativeUI::Binding<bool>& internalFocus) const;
    bool isLabelRaised(const ViewFlags& flags) const;
    // Disabled, then the validation state, then focus.
    Appearance appearance(const ViewFlags& flags) const;
    bool isRevealed(const ViewFlags& flags) const;
    // Whether the entry hides its characters: secure and not revealed.
    bool hidesCharacters(const ViewFlags& flags) const { return isSecure && !isRevealed(flags); }
    bool isPlaceholderVisible(const ViewFlags& flags) const;
    // Whether the label floats inside the box: a label and no placeholder.
    bool usesFloatingLabel() const { return label.has_value() && !placeholder.has_value(); }
    // The footer's state icon: only with `showsFooterIcon` on an enabled field.
    std::optional<VurizIcon> footerIcon(const ViewFlags& flags) const;
    // The entry's accessibility label: the label, else the placeholder.
    std::optional<Key> entryAccessibilityLabel() const;

    DeclarativeUI::View body(DeclarativeUI::Context& context) const;

    struct TextEntry;
    class TextEntryCoordinator;
    class TabbableTextField;
};

}  // namespace VurizUI

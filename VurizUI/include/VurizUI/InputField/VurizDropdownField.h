// VurizDropdownField: a field-shaped button for choosing a value from a list the caller presents. It
// looks like the input field (same box, border, label and footer colours) but holds no text entry:
// the chosen value under a small label, or the label alone in the large value style while nothing is
// chosen, and a chevron at the trailing edge. A tap only runs `onTap`; the caller shows its picker and
// later makes the field again with the new value. No state; nothing animates. Main thread only.
//   VurizDropdownField{.value = choice, .label = key("Language"), .onTap = [&] { picking.set(true); }}
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "DeclarativeUI/View.h"
#include "VurizUI/InputField/VurizInputField.h"

namespace VurizUI {

struct VurizDropdownField {
    using Key = VurizLocalization::VurizLocalizationKey;
    using VurizColor = VurizDesignTokens::VurizColor;

    // The colours (design tokens) and border width for an enabled flag and a validation state.
    struct Colors {
        const VurizColor* boxBackground;
        const VurizColor* border;
        double borderWidth;
        const VurizColor* label;
        const VurizColor* value;
        const VurizColor* chevron;
        const VurizColor* footer;
    };
    static Colors colors(bool isEnabled, VurizInputField::ValidationState state);

    // The chosen value's text; none: nothing is chosen.
    std::optional<Key> value;
    Key label;
    std::optional<Key> footer;
    VurizInputField::ValidationState validationState = VurizInputField::ValidationState::normal;
    std::optional<std::string> accessibilityIdentifier;
    std::function<void()> onTap;

    DeclarativeUI::View body(DeclarativeUI::Context& context) const;
};

}  // namespace VurizUI

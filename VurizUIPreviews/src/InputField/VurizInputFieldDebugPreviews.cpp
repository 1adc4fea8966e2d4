// The input field's design-system page: the field in each of its states, a secure field with its
// checklist, and the dropdown field empty, chosen and disabled. Sample data only.
#include <optional>
#include <string>
#include <vector>

#include "DebugScreenPreviews/DebugScreenPreviewProvider.h"
#include "DeclarativeUI/Context.h"
#include "DeclarativeUI/Presentation.h"
#include "DeclarativeUI/Text.h"
#include "DeclarativeUI/Views.h"
#include "PreviewPageList.h"
#include "VurizUI/InputField/VurizDropdownField.h"
#include "VurizUI/InputField/VurizInputField.h"
#include "VurizUIPreviews/Showcase/DesignSystemShowcase.h"

namespace VurizUI {
namespace {

using namespace DeclarativeUI;
using VurizDesignTokens::VurizIcon;
using VurizLocalization::VurizLocalizationKey;
using ValidationState = VurizInputField::ValidationState;

// Page wording is sample text rather than a translation key, so each label, placeholder, footer
// and criterion goes through alreadyLocalized. The string is taken by value and moved on, so a
// literal costs one string and no further copy here.
VurizLocalizationKey showcaseText(std::string text) { return VurizLocalizationKey::alreadyLocalized(std::move(text)); }

// Sample values, plainly made up.
const char* const showcaseSampleName = "Alex Sample";
const char* const showcaseSampleEmail = "alex@example.com";
// Goes with ValidationState::error in the states list. The state is passed by hand beside the
// text, so editing this sample does not change which state is drawn.
const char* const showcaseSampleEmailDoubledAt = "alex@@example.com";
const char* const showcaseSamplePassword = "sample";

// A field with its own text state, configured by four members. The states list fills them by
// position, so their order is part of the contract: F{ValidationState::error, true, true, text}
// means state, footer icon, placeholder, starting text. Swapping the two neighbouring bools would
// still compile and would quietly change the samples.
struct InputFieldShowcaseField {
    ValidationState state = ValidationState::normal;
    bool showsFooterIcon = false;
    bool showsPlaceholder = false;
    // Only the starting value handed to the state in body. Edits travel through the binding and
    // never come back to this member.
    std::string initialText;

    View body(Context& context) const {
        auto text = context.state(initialText);
        // Designated initializers must keep the order in which VurizInputField declares its
        // members, and members left out keep their defaults. The placeholder is wrapped in
        // std::optional explicitly so that both arms of the conditional have a common type.
        return VurizInputField{
            .text = text.binding(),
            .label = showcaseText("Label"),
            .placeholder = showsPlaceholder ? std::optional(showcaseText("Placeholder")) : std::nullopt,
            .footer = showcaseText("Optional helper footer text"),
            .showsFooterIcon = showsFooterIcon,
            .validationState = state,
            .leadingAccessory =
                VurizInputField::Accessory(VurizDesignTokens::image(VurizIcon::magnifyingglass), std::nullopt),
            .trailingAccessory = VurizInputField::Accessory(VurizDesignTokens::image(VurizIcon::info), std::nullopt),
        };
    }
};

// The criterion statuses are constants, chosen to show unmet, met and pending side by side. Typing
// changes the text through the binding but recalculates neither the checklist nor the error state.
struct InputFieldShowcasePassword {
    std::string initialText;

    View body(Context& context) const {
        auto text = context.state(initialText);
        return VurizInputField{
            .text = text.binding(),
            .label = showcaseText("Password"),
            .criteria = {{showcaseText("At least 8 characters"), VurizInputField::CriterionStatus::unmet},
                         {showcaseText("One number"), VurizInputField::CriterionStatus::met},
                         {showcaseText("One symbol"), VurizInputField::CriterionStatus::pending}},
            .validationState = ValidationState::error,
            .isSecure = true,
        };
    }
};

// Two states drive this sample. A tap on the field raises isPicking, the dialog bound to it offers
// the options, and the chosen button stores its string in value, which body turns back into the
// text shown by the field.
struct InputFieldShowcaseDropdown {
    View body(Context& context) const {
        // An empty optional means that nothing has been chosen yet, which keeps that case apart
        // from a chosen string.
        auto value = context.state(std::optional<std::string>());
        // The tap handler only ever sets this to true. The dialog receives the binding, which is
        // the way for it to be lowered again.
        auto isPicking = context.state(false);
        std::vector<View> options;
        // The pointers refer to string literals, which live as long as the program, so a button
        // may keep one after the loop ends. The state handle is captured by value too, because a
        // reference to this local would dangle once body returns.
        for (const char* option : {"English", "Korean", "Spanish"}) {
            options.push_back(Button([value, option] { value.set(std::string(option)); }, Text(option)));
        }
        // Maps the stored choice to the field's value: "Korean" becomes a key holding that word,
        // and no choice stays std::nullopt, so the field is drawn empty.
        const std::optional<VurizLocalizationKey> shown =
            value.get() ? std::optional(showcaseText(*value.get())) : std::nullopt;
        // The dialog is attached to the field itself, inside the stack. The options are moved into
        // it, so the vector must not be used after this point.
        return VStack(
            {.alignment = HorizontalAlignment::center, .spacing = 16},
            {View(VurizDropdownField{
                      .value = shown, .label = showcaseText("Language"), .onTap = [isPicking] { isPicking.set(true); }})
                 .confirmationDialog("Language", isPicking.binding(), Visibility::automatic,
                                     Group(std::move(options)))});
    }
};

// The type F has only a body and no modifiers, so the disabled sample wraps it in View before
// calling disabled(true). The first item stacks two fields without placeholders, one empty and one
// filled, to show both resting places of the label.
View inputFieldShowcaseStates() {
    using F = InputFieldShowcaseField;
    return Group({
        ShowcaseItem{"Floating label", "No placeholder: the label rests large and floats up",
                     VStack({.alignment = HorizontalAlignment::leading, .spacing = 8},
                            {F{ValidationState::normal, false, false, ""},
                             F{ValidationState::normal, false, false, showcaseSampleName}})},
        ShowcaseItem{"Default (with placeholder)", "Tap to see Focus", F{ValidationState::normal, false, true, ""}},
        ShowcaseItem{"Disabled", std::nullopt, View(F{ValidationState::normal, false, true, ""}).disabled(true)},
        ShowcaseItem{"Filled", std::nullopt, F{ValidationState::normal, false, true, showcaseSampleEmail}},
        ShowcaseItem{"Error", std::nullopt, F{ValidationState::error, true, true, showcaseSampleEmailDoubledAt}},
        ShowcaseItem{"Success", std::nullopt, F{ValidationState::success, true, true, showcaseSampleEmail}},
    });
}

// The disabled dropdown needs no state: its value is fixed to "Korean" and its tap handler is
// empty. The password sample is placed directly in its section, without an item title or caption.
View inputFieldShowcasePage() {
    return DesignSystemShowcase{Group({
        ShowcaseSection{"States", inputFieldShowcaseStates()},
        ShowcaseSection{"Password", InputFieldShowcasePassword{showcaseSamplePassword}},
        ShowcaseSection{"Dropdown",
                        Group({
                            ShowcaseItem{"Empty / chosen", "Tap goes to the caller, which presents the picker",
                                         InputFieldShowcaseDropdown{}},
                            ShowcaseItem{"Disabled", std::nullopt,
                                         View(VurizDropdownField{.value = showcaseText("Korean"),
                                                                 .label = showcaseText("Language"),
                                                                 .onTap = [] {}})
                                             .disabled(true)},
                        })},
    })};
}

// Used as a type and never instantiated here: registration passes it as a template argument, so
// the functions are static and their names must stay as the registering code expects.
struct VurizInputFieldDebugPreviews_DebugScreenPreview {
    static View makeView() { return AnyView(inputFieldShowcasePage()); }
    static std::string previewName() { return "Design System - Input field"; }
    static std::string sectionName() { return "Design System"; }
};

}  // namespace
}  // namespace VurizUI

// This file's pages, registered by the previews library's page list (PreviewPageList.h).
void VurizUIPreviews::pages::VurizInputFieldDebugPreviews() {
    // The type sits in an unnamed namespace, so it can be named only from this source file, which
    // is why the registration is here. The string repeats the type's name by hand, and the
    // compiler does not keep the two in step when one is renamed.
    DebugScreenPreviews::registerDebugScreenPreview<VurizUI::VurizInputFieldDebugPreviews_DebugScreenPreview>(
        "VurizInputFieldDebugPreviews_DebugScreenPreview");
}

// The input field's examples page: thirteen fields covering the label modes, validation states, the
// disabled state, secure entry with criteria, accessories, a menu-backed field, a popover from an
// accessory, and focus moving between two fields with Tab or Return. Sample data only.
#include <optional>
#include <string>
#include <vector>

#include "DebugScreenPreviews/DebugScreenPreviewProvider.h"
#include "DeclarativeUI/Context.h"
#include "DeclarativeUI/Presentation.h"
#include "DeclarativeUI/Text.h"
#include "DeclarativeUI/Views.h"
#include "PreviewPageList.h"
#include "VurizDesignTokens/VurizTextStyle.h"
#include "VurizUI/InputField/VurizInputField.h"
#include "VurizUI/ResourceBundle.h"
#include "VurizUI/Showcase/RefreshableView.h"

namespace VurizUI {
namespace {

using namespace DeclarativeUI;
using VurizDesignTokens::VurizColor;
using VurizDesignTokens::VurizTextStyle;
using VurizLocalization::VurizLocalizationKey;
using ValidationState = VurizInputField::ValidationState;

// Marks sample wording as final text, so it is accepted where the field wants a localization key
// without an entry in a string table.
VurizLocalizationKey examplesText(std::string text) { return VurizLocalizationKey::alreadyLocalized(std::move(text)); }

// The image is looked up by name in the VurizUI bundle, not in one belonging to the previews, so a
// name passed here has to exist among that library's images.
Image examplesKitImage(const char* name) { return Image::named(name, BundleExt::vurizUI().bundlePath()); }

// Sample values, plainly made up.
const char* const examplesSampleName = "Alex Sample";
// Shared by the filled and the success examples, which differ only in footer and validation state.
const char* const examplesSampleEmail = "alex@example.com";
const char* const examplesSampleEmailDoubledAt = "alex@@example.com";
const char* const examplesSamplePassword = "sample";

// A field keeping its own text, built from that text's binding.
View examplesStateful(std::string initial, std::function<View(Binding<std::string>)> content) {
    // Each call makes a separate holder, so typing in one example leaves the others alone. The
    // content function is given a binding to the held text and must build its field from that, not
    // from the initial string.
    return StatefulView<std::string>{std::move(initial), std::move(content)};
}

// The generic field of the state examples: label, placeholder and the example's footer.
VurizInputField examplesGenericField(Binding<std::string> text, std::string footer,
                                     ValidationState state = ValidationState::normal) {
    // Returns the field itself rather than a View, so callers wrap it in View before they return
    // it or apply a modifier such as disabled. Examples that need criteria, accessories or no
    // footer build their own field instead.
    return VurizInputField{.text = std::move(text),
                           .label = examplesText("Label"),
                           .placeholder = examplesText("Placeholder"),
                           .footer = examplesText(std::move(footer)),
                           .validationState = state};
}

// The whole page is built in one body. State shared across handlers (the popover flag, the two
// linked texts and their focus flags) is declared here, while examples that need only a text of
// their own get it from examplesStateful.
struct VurizInputFieldPreviewContent {
    View body(Context& context) const {
        // Links two places in the popover example: the trailing accessory's action sets it, and
        // the popover modifier is bound to it.
        auto showInfo = context.state(false);
        auto navFirst = context.state(std::string());
        auto navSecond = context.state(std::string());
        // Each linked field has its own focus flag, passed as externalFocus. A handler moves focus
        // by writing to a flag, so the first field can direct focus to the second without holding
        // a reference to it.
        auto navFocusFirst = context.state(false);
        auto navFocusSecond = context.state(false);
        // The menu's closure copies this list, because the closure is stored and may run after
        // body has returned and this local is gone.
        const std::vector<std::string> languages{"English", "Spanish", "French", "Korean"};

        // Return in the first field runs its onSubmit, which sets navFocusSecond to true and so
        // asks the second field to take focus. Return in the second sets the same flag to false,
        // which gives focus up. The key types, next and done, match those two outcomes.
        View tabOrReturn = VStack({.alignment = HorizontalAlignment::center, .spacing = 16},
                                  {VurizInputField{.text = navFirst.binding(),
                                                   .label = examplesText("Tab or Return advances"),
                                                   .returnKeyType = UIKit::UIReturnKeyType::next,
                                                   .onSubmit = [navFocusSecond] { navFocusSecond.set(true); },
                                                   .externalFocus = navFocusFirst.binding()},
                                   VurizInputField{.text = navSecond.binding(),
                                                   .label = examplesText("Second field"),
                                                   .returnKeyType = UIKit::UIReturnKeyType::done,
                                                   .onSubmit = [navFocusSecond] { navFocusSecond.set(false); },
                                                   .externalFocus = navFocusSecond.binding()}});

        // The text lives in this example's own holder, and the same binding goes to the items that
        // write it and to the menu that displays it. That shared binding is the only link between
        // a choice and the field.
        View menu = examplesStateful("", [languages](Binding<std::string> text) {
            // A menu: the field is its label (taking no touches); its items set the text.
            std::vector<View> items{Button([text] { text.set(""); }, Text("Select a language"))};
            // One item is already in the list, the one that resets the text, so four languages
            // give five items. Each button copies its language string, since the loop variable is
            // only a reference into the list.
            for (const auto& language : languages) {
                items.push_back(Button([text, language] { text.set(language); }, Text(language)));
            }
            // The items are moved into the menu, whereas the binding is copied. Both copies of the
            // binding refer to the same text.
            return View(ExamplesMenu{text, std::move(items)});
        });

        // Tapping the info accessory sets showInfo, and the popover attached to the whole field is
        // presented from it. The leading accessory has no action and is only an image.
        View popover = examplesStateful(examplesSampleName, [showInfo](Binding<std::string> text) {
            return View(VurizInputField{
                            .text = text,
                            .label = examplesText("Name"),
                            .footer = examplesText("Use your first and last name"),
                            .leadingAccessory =
                                VurizInputField::Accessory(examplesKitImage("search-icon"), std::nullopt),
                            .trailingAccessory = VurizInputField::Accessory(
                                examplesKitImage("info-circle-icon"), std::nullopt, examplesText("More information"),
                                [showInfo] { showInfo.set(true); }),
                        })
                .popover(showInfo.binding(), [] {
                    // The padding belongs to the popover's content, so the text keeps 16 points
                    // from its edge. The compact adaptation asks for a popover in compact widths
                    // as well, where the usual presentation would be a sheet.
                    return View(Text("We use your name to personalize lessons."))
                        .font(VurizTextStyle::regular15().font())
                        .foregroundColor(VurizColor::light090A0BDarkFFFFFFAlt3().color())
                        .padding(16)
                        .presentationCompactAdaptation(PresentationAdaptation::popover);
                });
        });

        // The order here is the order on the page. The first entry is itself a stack of two
        // fields, spaced 16 apart inside and 24 from its neighbours. The disabled example uses a
        // constant binding in place of a state holder, since its text is not meant to change.
        std::vector<View> examples{
            tabOrReturn,
            examplesStateful("", [](Binding<std::string> t) { return View(examplesGenericField(t, "Default")); }),
            examplesStateful(examplesSampleEmail,
                             [](Binding<std::string> t) { return View(examplesGenericField(t, "Filled")); }),
            examplesStateful(examplesSampleEmailDoubledAt,
                             [](Binding<std::string> t) {
                                 // The error state is an argument, not a result of checking the
                                 // address, so correcting the text on the page leaves the field in
                                 // its error state.
                                 return View(examplesGenericField(t, "Enter a valid email", ValidationState::error));
                             }),
            examplesStateful(examplesSampleEmail,
                             [](Binding<std::string> t) {
                                 // The footer and the success state are likewise fixed and stay as
                                 // they are while the text is edited.
                                 return View(examplesGenericField(t, "All criteria met", ValidationState::success));
                             }),
            View(examplesGenericField(Binding<std::string>::constant(""), "Disabled")).disabled(true),
            examplesStateful(examplesSamplePassword,
                             [](Binding<std::string> t) {
                                 using S = VurizInputField::CriterionStatus;
                                 // Shows three criterion statuses in one checklist. They are
                                 // constants, so typing does not move a criterion from unmet to
                                 // met. No validation state is passed, which leaves the field's
                                 // default in force beside the checklist.
                                 return View(
                                     VurizInputField{.text = t,
                                                     .label = examplesText("Password"),
                                                     .criteria = {{examplesText("Use at least 8 characters"), S::met},
                                                                  {examplesText("Include a letter"), S::met},
                                                                  {examplesText("Include a number"), S::unmet},
                                                                  {examplesText("Include a symbol"), S::pending}},
                                                     .isSecure = true});
                             }),
            examplesStateful("",
                             [](Binding<std::string> t) {
                                 // Leaving out the footer member is what makes this example: a
                                 // designated initializer that is absent keeps the member's
                                 // default.
                                 return View(VurizInputField{.text = t,
                                                             .label = examplesText("Label"),
                                                             .placeholder = examplesText("No footer")});
                             }),
            examplesStateful("",
                             [](Binding<std::string> t) {
                                 // With neither placeholder nor footer given, the label is the
                                 // only wording in the field. The next example repeats this setup
                                 // with text present, so the two can be compared.
                                 return View(VurizInputField{.text = t, .label = examplesText("Floating label")});
                             }),
            examplesStateful(examplesSampleName,
                             [](Binding<std::string> t) {
                                 // Differs from the previous example only in its starting text,
                                 // which puts the label in its raised position from the start.
                                 return View(
                                     VurizInputField{.text = t, .label = examplesText("Floating label (filled)")});
                             }),
            examplesStateful(
                "Search query",
                [](Binding<std::string> t) {
                    // This field has no label, only a placeholder. The binding is copied into the
                    // field rather than moved, because the clear action needs it too; both copies
                    // reach the same text, so tapping the cross empties what the field shows.
                    return View(VurizInputField{
                        .text = t,
                        .placeholder = examplesText("Search for anything"),
                        .leadingAccessory = VurizInputField::Accessory(examplesKitImage("search-icon"), std::nullopt),
                        .trailingAccessory = VurizInputField::Accessory(examplesKitImage("cross"), std::nullopt,
                                                                        examplesText("Clear text"), [t] { t.set(""); }),
                    });
                }),
            menu,
            popover,
        };
        // The padding is applied to the stack inside the scroll view, so it scrolls with the
        // content. The background is applied outside, so it stays put while the fields move, and
        // only the colour extends past the safe area.
        return ScrollView(
                   VStack({.alignment = HorizontalAlignment::leading, .spacing = 24}, std::move(examples)).padding(16),
                   Axis::vertical, ScrollIndicators::visible)
            .background(View(VurizColor::lightF4F6F9Dark090A0BAlt2().color()).ignoresSafeArea());
    }

    // The menu example: a button whose label is the field (which takes no touches) and which opens the
    // list of its items.
    struct ExamplesMenu {
        // The same binding that the items write to. The menu is built as ExamplesMenu{text,
        // items}, so these two members must keep their order.
        Binding<std::string> text;
        // Built by the caller with their actions already attached; the menu itself knows nothing
        // about languages.
        std::vector<View> items;
        View body(Context& context) const {
            // Kept per menu, apart from the chosen text, so opening or closing the list does not
            // alter the choice.
            auto isOpen = context.state(false);
            // Hit testing is switched off so that a tap reaches the surrounding button. Otherwise
            // the field could take the touch and start editing text that is meant to come from the
            // list.
            View field =
                View(VurizInputField{
                         .text = text,
                         .placeholder = examplesText("Select a language"),
                         .trailingAccessory = VurizInputField::Accessory(
                             examplesKitImage("chevron-down-icon"), VurizColor::light1C49FFDark1C49FFAlt3().color()),
                     })
                    .allowsHitTesting(false);
            // A tap sets isOpen, which presents the items; choosing "French" writes that word
            // through the shared binding, and the field then shows it. The items are copied into
            // the group, not moved, because body is const and may run again.
            return Button([isOpen] { isOpen.set(true); }, field)
                .confirmationDialog("Select a language", isOpen.binding(), Visibility::hidden, Group(items));
        }
    };
};

// Supplies the page and its two display names through static functions, so registering the type is
// enough and no object is created here.
struct VurizInputFieldPreviewDebugPreview_DebugScreenPreview {
    static View makeView() { return AnyView(VurizInputFieldPreviewContent{}); }
    static std::string previewName() { return "Input Field"; }
    static std::string sectionName() { return "VurizUI"; }
};

}  // namespace
}  // namespace VurizUI

// This file's pages, registered by the previews library's page list (PreviewPageList.h).
void VurizUIPreviews::pages::VurizInputFieldPreviewDebugPreview() {
    // Only the type and a string are handed over; the page itself is built by makeView. The string
    // is a hand-written copy of the type's name, so a rename has to touch both.
    DebugScreenPreviews::registerDebugScreenPreview<VurizUI::VurizInputFieldPreviewDebugPreview_DebugScreenPreview>(
        "VurizInputFieldPreviewDebugPreview_DebugScreenPreview");
}

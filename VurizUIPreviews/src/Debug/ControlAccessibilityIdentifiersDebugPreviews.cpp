// The catalogue page of the controls' accessibility identifiers: buttons, chips, pickers and toggles,
// each tagged with the identifier its caller hands it (see ControlAccessibilityIdentifiersPreview.h).
#include <optional>
#include <string>
#include <vector>

#include "DebugScreenPreviews/AccessibilityIdentifierPreviews.h"
#include "DebugScreenPreviews/DebugScreenPreviewProvider.h"
#include "DeclarativeUI/Context.h"
#include "DeclarativeUI/SelectionControls.h"
#include "DeclarativeUI/State.h"
#include "DeclarativeUI/Views.h"
#include "PreviewPageList.h"
#include "VurizDesignTokens/VurizColor.h"
#include "VurizDesignTokens/VurizIcon.h"
#include "VurizLocalization/TextExt.h"
#include "VurizLocalization/VurizLocalizationKey.h"
#include "VurizUI/Bookmarks/SavedItemBookmarkButton.h"
#include "VurizUI/Chips/FilterChip.h"
#include "VurizUI/Chips/FilterChipBar.h"
#include "VurizUI/Pickers/PillPicker.h"
#include "VurizUI/Pickers/SegmentedPicker.h"
#include "VurizUI/Toggles/TintToggleStyle.h"
#include "VurizUI/Voice/AnimatedButton.h"
#include "VurizUI/Voice/VoiceActionButton.h"
#include "VurizUIPreviews/Debug/ControlAccessibilityIdentifiersPreview.h"
#include "VurizUIPreviews/Showcase/DesignSystemShowcase.h"

namespace VurizUI {
namespace {

using namespace DeclarativeUI;
using VurizDesignTokens::VurizColor;
using VurizDesignTokens::VurizIcon;
using VurizLocalization::VurizLocalizationKey;

// Builds one showcase page of sample controls tagged with accessibility identifiers, and registers
// that page with the debug previews. The page's body turns four stored values into State handles
// through its Context and passes them down to the picker and toggle sections, whose controls get
// bindings to them, so a choice made there is written back to the page. The button and chip
// sections take no state: their actions are empty and their flags fixed, so a tap changes nothing
// on the page. Chip, pill and segment identifiers are computed from the item by
// DebugScreenPreviews functions, while buttons and toggles carry literal ones.
View controlPreviewText(std::string text) {
    return VurizLocalization::TextExt::text(VurizLocalizationKey::alreadyLocalized(std::move(text)));
}

// Takes the children by value so that a call can pass a braced list, which is then moved into the
// stack. Variants of one control go through here to share the same centre line and gap of 16.
View controlPreviewRow(std::vector<View> children) {
    return HStack({.alignment = VerticalAlignment::center, .spacing = 16}, std::move(children));
}

// The four sample chips, made once: no icons, the filter role, titles shown as written.
const std::vector<FilterChip::Model>& controlPreviewChipModels() {
    // A function-local static: the lambda runs on the first call and later calls return the same
    // vector, so the reference stays valid for the rest of the program. Callers that want a
    // changed model have to copy it first.
    static const std::vector<FilterChip::Model> models = [] {
        std::vector<FilterChip::Model> list;
        // The id and the title are stored separately because the chips section selects and
        // branches by id, while the title is just what is shown.
        for (const auto& chip : DebugScreenPreviews::controlPreviewChips)
            list.emplace_back(std::string(chip.id), std::nullopt,
                              VurizLocalizationKey::alreadyLocalized(std::string(chip.title)), std::nullopt,
                              FilterChip::Role::filter);
        return list;
    }();
    return models;
}

// Varies just the disabled flag, the loading flag, the icon and the identifier, and pins the rest
// to a button that is not listening. The two bools are positional and easy to swap: (false, true)
// is the loading sample and (true, false) the disabled one.
View voiceActionSample(bool isDisabled, bool isLoading, VoiceActionButtonIcon icon, std::string identifier) {
    return VoiceActionButton{.isListening = false,
                             .audioLevel = 0,
                             .isDisabled = isDisabled,
                             .isInputDisabled = false,
                             .isLoading = isLoading,
                             .icon = icon,
                             .visibleOpacity = 1,
                             .accessibilityIdentifier = std::move(identifier),
                             .action = [] {}};
}

// The animated button at rest: its trigger is a constant false, so the sweep never starts.
View animatedButtonSample() {
    // Designated initializers have to follow the order in which the struct declares its fields, so
    // a field added here must go in its declared place. The identifier is handed over as a field
    // of the button, not applied as a modifier afterwards.
    return AnimatedButton{.buttonText = "Continue",
                          .textColor = VurizColor::lightFFFFFFDarkFFFFFFAlt2().color(),
                          .animationDuration = 6,
                          .triggerAnimation = Binding<bool>::constant(false),
                          .accessibilityIdentifier = "debug.controls.animated-button",
                          .onTap = [] {},
                          .onCompletion = [] {}};
}

// Each item title lists its variants in the order in which the row holds them, so reorder both
// together. The disabled bookmark passes the same first flag as the saved one and differs in the
// second. The last bookmark passes no identifier at all, which shows the control as it is for a
// caller that supplies none.
View buttonsSection() {
    return ShowcaseSection{
        "Buttons",
        Group({
            ShowcaseItem{"AnimatedButton", std::nullopt, animatedButtonSample()},
            ShowcaseItem{
                "VoiceActionButton: idle / loading / disabled", std::nullopt,
                controlPreviewRow({
                    voiceActionSample(false, false, VoiceActionButtonIcon::microphone,
                                      "debug.controls.voice-action.idle"),
                    voiceActionSample(false, true, VoiceActionButtonIcon::send, "debug.controls.voice-action.loading"),
                    voiceActionSample(true, false, VoiceActionButtonIcon::pause,
                                      "debug.controls.voice-action.disabled"),
                })},
            ShowcaseItem{"SavedItemBookmarkButton: unsaved / saved / disabled / unconfigured", std::nullopt,
                         controlPreviewRow({
                             SavedItemBookmarkButton(false, true, "debug.controls.bookmark.unsaved", [] {}),
                             SavedItemBookmarkButton(true, true, "debug.controls.bookmark.saved", [] {}),
                             SavedItemBookmarkButton(true, false, "debug.controls.bookmark.disabled", [] {}),
                             SavedItemBookmarkButton(false, true, std::nullopt, [] {}),
                         })},
        })};
}

View chipsSection() {
    // The selected id is the constant "all" and the chips' actions are empty, so tapping a chip
    // does not move the selection. The builder lambda decides, per model, whether a chip is a
    // plain one or a menu.
    const FilterChipBar bar({controlPreviewChipModels()}, std::string("all"), 16,
                            [](const FilterChip::Model& model, bool isSelected) -> View {
                                // The chip with id "period" becomes a menu with a chevron. The
                                // model is copied before the icon is set because the original
                                // belongs to the shared static list, which is const.
                                if (model.id == "period") {
                                    FilterChip::Model period = model;
                                    period.trailingIcon = VurizDesignTokens::image(VurizIcon::chevronDown);
                                    return FilterChipMenu(
                                        period, isSelected, [] {}, Button([] {}, controlPreviewText("Week")));
                                }
                                return FilterChip(model, isSelected, [] {});
                            });
    // The rule maps a chip's id to its identifier. It is applied around the whole bar below, so
    // the builder above needs no identifier code, and the menu chip and the plain chips fall under
    // the same rule.
    const FilterChipAccessibilityIdentifiers chipRule{
        [](const std::string& id) { return DebugScreenPreviews::controlChipIdentifier(id); }};
    return ShowcaseSection{
        "Chips",
        ShowcaseItem{"FilterChipBar + FilterChipMenu, selected / unselected", std::nullopt,
                     ViewExt::filterChipAccessibilityIdentifiers(bar, chipRule).padding(EdgeSet::horizontal(), -16)}};
}

View pickersSection(const State<std::string>& pill, const State<int>& segment) {
    // The sample constants are copied into a vector, the form the picker is given its items in.
    // Both iterators must come from the same constant.
    const std::vector<std::string> pills(DebugScreenPreviews::controlPreviewPills.begin(),
                                         DebugScreenPreviews::controlPreviewPills.end());
    // Same copy for the integer items. The item value itself feeds the binding, the identifier and
    // the label, so item 2 would read "Segment 2" wherever it stands in the list.
    const std::vector<int> segments(DebugScreenPreviews::controlPreviewSegments.begin(),
                                    DebugScreenPreviews::controlPreviewSegments.end());
    return ShowcaseSection{
        "Pickers",
        Group({
            ShowcaseItem{"PillPicker", std::nullopt,
                         PillPicker<std::string>(
                             pills, pill.binding(),
                             [](const std::string& item) -> std::optional<std::string> {
                                 // Derived from the item and not from its position, so reordering
                                 // the pills leaves each identifier with its pill.
                                 return DebugScreenPreviews::controlPillIdentifier(item);
                             },
                             [](const std::string& item) { return VurizLocalizationKey::alreadyLocalized(item); })},
            ShowcaseItem{"SegmentedPicker", std::nullopt,
                         SegmentedPicker<int>(
                             segments, segment.binding(), SegmentedPickerStyle::standard(), 32, nullptr,
                             [](const int& item) -> std::optional<std::string> {
                                 return DebugScreenPreviews::controlSegmentIdentifier(item);
                             },
                             [](const int& item) { return controlPreviewText("Segment " + std::to_string(item)); })},
        })};
}

View tintedToggle(std::string label, const State<bool>& value, std::string identifier) {
    // The identifier is applied after the style, to the styled view as a whole, so the style
    // itself needs to know nothing about it.
    const TintToggleStyle style{VurizColor::light1C49FFDark1C49FF().color(), Color::gray()};
    return toggleStyle(View(Toggle{controlPreviewText(std::move(label)), value.binding()}), style)
        .accessibilityIdentifier(std::move(identifier));
}

// Each toggle has its own state, so flipping one leaves the other alone. Labels and identifiers
// are fixed text: a toggle labelled "On" keeps that label and identifier after it is switched off.
View togglesSection(const State<bool>& isOn, const State<bool>& isOff) {
    return ShowcaseSection{"Toggles", ShowcaseItem{"TintToggleStyle: callers tag the Toggle", std::nullopt,
                                                   controlPreviewRow({
                                                       tintedToggle("On", isOn, "debug.controls.toggle.on"),
                                                       tintedToggle("Off", isOff, "debug.controls.toggle.off"),
                                                   })}};
}

}  // namespace

View ControlAccessibilityIdentifiersPreview::body(Context& context) const {
    // The handles are fetched here because body is the function that receives the Context; the
    // section builders take the finished handles and stay plain functions.
    const auto pillState = context.state(pill);
    const auto segmentState = context.state(segment);
    const auto isOnState = context.state(isOn);
    const auto isOffState = context.state(isOff);
    return DesignSystemShowcase{Group({
        buttonsSection(),
        chipsSection(),
        pickersSection(pillState, segmentState),
        togglesSection(isOnState, isOffState),
    })};
}

namespace {

// Used purely as a template argument: its functions are static, so no instance is needed. The
// section name is the constant that the sheet identifiers page uses too, which puts both pages
// under one section name.
struct ControlAccessibilityIdentifiersDebugPreviews_DebugScreenPreview {
    static View makeView() { return ControlAccessibilityIdentifiersPreview{}; }
    static std::string previewName() { return std::string(DebugScreenPreviews::controlPreviewName); }
    static std::string sectionName() { return std::string(DebugScreenPreviews::identifierPreviewSectionName); }
};

}  // namespace
}  // namespace VurizUI

// This file's pages, registered by the previews library's page list (PreviewPageList.h).
void VurizUIPreviews::pages::ControlAccessibilityIdentifiersDebugPreviews() {
    // The provider type sits in an unnamed namespace and can be named just in this source file, so
    // its registration has to live here as well. The string repeats the type's name by hand and
    // does not follow a rename.
    DebugScreenPreviews::registerDebugScreenPreview<
        VurizUI::ControlAccessibilityIdentifiersDebugPreviews_DebugScreenPreview>(
        "ControlAccessibilityIdentifiersDebugPreviews_DebugScreenPreview");
}

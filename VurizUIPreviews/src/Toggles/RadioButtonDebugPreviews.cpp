// The catalogue page of the radio button: a group that answers on the circles, a group whose whole
// rows answer, a group that a switch disables, and a sticker sheet of every state in light and dark.
#include <string>
#include <vector>

#include "DebugScreenPreviews/DebugScreenPreviewProvider.h"
#include "DeclarativeUI/Accessibility.h"
#include "DeclarativeUI/ButtonStyle.h"
#include "DeclarativeUI/Context.h"
#include "DeclarativeUI/Controls.h"
#include "DeclarativeUI/Grid.h"
#include "DeclarativeUI/SelectionControls.h"
#include "DeclarativeUI/Shapes.h"
#include "DeclarativeUI/Views.h"
#include "PreviewPageList.h"
#include "VurizDesignTokens/VurizColor.h"
#include "VurizDesignTokens/VurizTextStyle.h"
#include "VurizLocalization/TextExt.h"
#include "VurizUI/Text/TextStyle.h"
#include "VurizUI/Toggles/RadioButton.h"
#include "VurizUIPreviews/Showcase/DesignSystemShowcase.h"

namespace VurizUI {
namespace {

using namespace DeclarativeUI;
using VurizLocalization::VurizLocalizationKey;

// The list is made on the first call and never destroyed, so the reference stays valid for the
// whole run. The strings serve both as row identities and as selection values in the groups below,
// so no two of them may be equal.
const std::vector<std::string>& radioPreviewOptions() {
    static const auto* options = new std::vector<std::string>{"Option A", "Option B", "Option C"};
    return *options;
}

// Wraps the plain string in an already localized key, because the text helper takes a key and not
// a string. Callers choose only the style and the colour.
View radioPreviewText(const std::string& text, const VurizDesignTokens::VurizTextStyle& style,
                      const TextExt::ForegroundColor& color) {
    return TextExt::textStyle(VurizLocalization::TextExt::text(VurizLocalizationKey::alreadyLocalized(text)), style,
                              color);
}

View radioOptionLabel(const std::string& option) {
    return radioPreviewText(option, VurizDesignTokens::VurizTextStyle::regular17(),
                            TextExt::ForegroundColor::primary());
}

// Only the radio buttons' 44-point squares answer; the labels do not.
struct RadioButtonCircleGroupShowcase {
    // Has to equal one of the preview options exactly. With any other string no row compares
    // equal, and the group starts with no circle filled.
    std::string initialSelection = "Option A";
    View body(Context& context) const {
        // The group keeps one string as its whole state. Each row works out whether it is selected
        // by comparing its option with that string, so setting "Option B" fills the second circle
        // and clears the others in one step, and two rows can't be selected together.
        auto selection = context.state(initialSelection);
        return VStack({.alignment = HorizontalAlignment::leading, .spacing = 0},
                      {ForEach(
                          radioPreviewOptions(), [](const std::string& o) { return ViewID(o); },
                          [&](const std::string& option) {
                              // The tap closure copies the state handle and the option, since it
                              // runs after body has returned. The label sits beside the button and
                              // not inside it, so it takes no part in the tap.
                              return HStack({.alignment = VerticalAlignment::center, .spacing = 0},
                                            {RadioButton{option == selection.get(),
                                                         [selection, option] { selection.set(option); }},
                                             radioOptionLabel(option)});
                          })});
    }
};

// Each whole row is a plain button.
struct RadioButtonRowGroupShowcase {
    std::string initialSelection = "Option A";
    View body(Context& context) const {
        auto selection = context.state(initialSelection);
        return VStack({.alignment = HorizontalAlignment::leading, .spacing = 0},
                      {ForEach(
                          radioPreviewOptions(), [](const std::string& o) { return ViewID(o); },
                          [&](const std::string& option) {
                              // Worked out once and used twice, so the drawn circle and the trait
                              // given to accessibility can't disagree.
                              const bool selected = option == selection.get();
                              // The radio button gets no action here and serves as a picture; the
                              // button around the row does the selecting. The spacer stretches the
                              // row to the full width, and the rectangular content shape makes
                              // that empty stretch tappable too. The shape comes after the frame
                              // so that it covers the full 44-point height.
                              const View row =
                                  HStack({.alignment = VerticalAlignment::center, .spacing = 12},
                                         {RadioButton{selected, nullptr}, radioOptionLabel(option), Spacer(0)})
                                      .frame(FlexibleFrame{.minHeight = 44})
                                      .contentShape(Rectangle());
                              // The plain style keeps the row looking like a list row and not like
                              // a tinted button. The selected trait is put on the outer button,
                              // because that is the element which acts for the whole row.
                              return Button([selection, option] { selection.set(option); }, row)
                                  .buttonStyle(PlainButtonStyle{})
                                  .accessibilityAddTraits(selected ? AccessibilityTraits::isSelected()
                                                                   : AccessibilityTraits::none());
                          })});
    }
};

struct RadioButtonDisabledShowcase {
    View body(Context& context) const {
        // Starts as true, so the page opens with the group already disabled. Only the group reads
        // the flag through its disabled modifier; the switch stands outside that modifier, or it
        // would lock itself and the group could not be enabled again.
        auto isDisabled = context.state(true);
        return HStack({.alignment = VerticalAlignment::top},
                      {View(RadioButtonCircleGroupShowcase{}).disabled(isDisabled.get()), Spacer(),
                       labelsHidden(View(Toggle{Text(""), isDisabled.binding()}))});
    }
};

// A still picture of the states: every radio button has a fixed value and no action. The rows
// differ only in the disabled modifier, which is set on the whole row and reaches both circles
// through the environment.
struct RadioButtonStickerSheet {
    View body() const {
        const auto label = [](const std::string& text) {
            return radioPreviewText(text, VurizDesignTokens::VurizTextStyle::semiboldRounded13(),
                                    TextExt::ForegroundColor::secondary());
        };
        // Three columns: the row's name, unselected, selected. The clear colour fills the empty
        // corner of the header row. A colour takes all the space it is offered, so it is left out
        // of the grid's sizing on both axes; otherwise it would stretch the first column and the
        // header.
        return Grid({.alignment = Alignment::leading(), .horizontalSpacing = 16, .verticalSpacing = 8},
                    {
                        GridRow({View(Color::clear()).gridCellUnsizedAxes(), label("Unselected"), label("Selected")}),
                        View(GridRow({label("Enabled"), RadioButton{false, nullptr}, RadioButton{true, nullptr}}))
                            .disabled(false),
                        View(GridRow({label("Disabled"), RadioButton{false, nullptr}, RadioButton{true, nullptr}}))
                            .disabled(true),
                    });
    }
};

View radioButtonComponentItems() {
    return Group({
        ShowcaseItem{"Tap the circle", "44 pt tap target around the 20 pt circle", RadioButtonCircleGroupShowcase{}},
        ShowcaseItem{"Tap the row", "The whole row handles the tap", RadioButtonRowGroupShowcase{}},
        ShowcaseItem{"Disabled", "Switch to disable the group", RadioButtonDisabledShowcase{}},
    });
}

View radioButtonStickerSheetItems() {
    // The order of the modifiers matters. Padding and the wide frame come before the background,
    // so the rounded surface covers both. The environment change comes last and so encloses
    // everything before it: the sheet and the surface colour both resolve as dark, even when the
    // page itself is light.
    const View dark = View(RadioButtonStickerSheet{})
                          .padding(16)
                          .frame(FlexibleFrame{.maxWidth = infinity, .alignment = Alignment::leading()})
                          .background(RoundedRectangle(16, RoundedCornerStyle::continuous)
                                          .fill(VurizDesignTokens::VurizColor::lightF4F6F9Dark090A0BAlt2().color()))
                          .transformEnvironment([](EnvironmentValues& e) { e.colorScheme = ColorScheme::dark; });
    return Group({
        ShowcaseItem{"Light", std::nullopt, RadioButtonStickerSheet{}},
        ShowcaseItem{"Dark", std::nullopt, dark},
    });
}

View radioButtonPreviewSections() {
    return Group({
        ShowcaseSection{"Component", radioButtonComponentItems()},
        ShowcaseSection{"Sticker sheet", radioButtonStickerSheetItems()},
    });
}

struct RadioButtonDebugPreviews_DebugScreenPreview {
    // The sections are built afresh on each call, and the result is type-erased into one view.
    static View makeView() { return AnyView(DesignSystemShowcase{radioButtonPreviewSections()}); }
    static std::string previewName() { return "Design System - Radio button"; }
    static std::string sectionName() { return "Design System"; }
};

}  // namespace
}  // namespace VurizUI

// This file's pages, registered by the previews library's page list (PreviewPageList.h).
void VurizUIPreviews::pages::RadioButtonDebugPreviews() {
    // The type argument supplies the view and the names. The string repeats the type's name by
    // hand, so renaming the type leaves it unchanged.
    DebugScreenPreviews::registerDebugScreenPreview<VurizUI::RadioButtonDebugPreviews_DebugScreenPreview>(
        "RadioButtonDebugPreviews_DebugScreenPreview");
}

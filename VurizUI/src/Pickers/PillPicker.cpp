/*
 * Builds one pill of a picker: a text label in a stroked capsule, wrapped in a button that runs
 * the caller's select action. The pill keeps no state; isSelected alone decides the ink, fill,
 * border and accessibility trait, so the caller has to rebuild it when the selection changes.
 */
#include "VurizUI/Pickers/PillPicker.h"

#include "DeclarativeUI/Accessibility.h"
#include "DeclarativeUI/ButtonStyle.h"
#include "DeclarativeUI/Controls.h"
#include "DeclarativeUI/Shapes.h"
#include "VurizDesignTokens/VurizColor.h"
#include "VurizDesignTokens/VurizTextStyle.h"
#include "VurizLocalization/TextExt.h"
#include "VurizUI/Automation/AutomationStateMarkers.h"
#include "VurizUI/ColorExt.h"
#include "VurizUI/Text/TextStyle.h"

namespace VurizUI::detail {

using namespace DeclarativeUI;
using VurizDesignTokens::VurizColor;

View pillPickerPill(const VurizLocalization::VurizLocalizationKey& label, bool isSelected, std::function<void()> select,
                    const std::optional<std::string>& identifier) {
    // One ink serves both the label and the border of a selected pill, which keeps the two in
    // step.
    const Color selectedInk = VurizColor::light0E248FDarkB3C2FF().color();
    const View text = TextExt::textStyle(
        VurizLocalization::TextExt::text(label), VurizDesignTokens::VurizTextStyle::semiboldRounded13(),
        isSelected ? TextExt::ForegroundColor::custom(selectedInk) : TextExt::ForegroundColor::primary());
    const Color fill = isSelected ? VurizColor::lightD9E0FFDark0A1966().color()
                                  : ColorExt::dynamic(VurizColor::lightFFFFFFDark21252C().color(),
                                                      VurizColor::lightD1D8E4Dark363C4AAlt5().color());
    const Color border = isSelected ? selectedInk : VurizColor::lightD1D8E4Dark363C4AAlt3().color();
    const Capsule capsule(RoundedCornerStyle::continuous);
    // The order matters: the frame is widened and set to 44 points high first, so that the fill
    // and border cover the whole pill and not just the text. The content shape then makes the full
    // capsule tappable.
    const View pill = text.frame(FlexibleFrame{.maxWidth = infinity, .alignment = Alignment::center()})
                          .frame(std::nullopt, 44)
                          .background(capsule.fill(fill))
                          .overlay(capsule.stroke(border, 1))
                          .contentShape(capsule);
    // The plain style keeps the system from restyling the label, and the selected trait lets
    // VoiceOver announce a state that is otherwise shown by colour alone.
    const View button =
        Button(std::move(select), pill)
            .buttonStyle(PlainButtonStyle{})
            .accessibilityAddTraits(isSelected ? AccessibilityTraits::isSelected() : AccessibilityTraits{});
    return ViewExt::accessibilityIdentifier(button, identifier);
}

}  // namespace VurizUI::detail

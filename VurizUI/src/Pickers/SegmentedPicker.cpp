/*
 * Draws a segmented control as a capsule track of equally wide tabs, with an optional row of text
 * labels below it. The caller passes type-erased slots, each with its id, content, selected state
 * and select action, and the body turns the same slots into both rows. The selected tab draws a
 * capsule behind itself under a shared geometry id, so a change of selection moves the highlight
 * from tab to tab. The two style factories supply the colours for the tabs, labels and track.
 */
#include "VurizUI/Pickers/SegmentedPicker.h"

#include "DeclarativeUI/Animation.h"
#include "DeclarativeUI/Shapes.h"
#include "VurizDesignTokens/VurizColor.h"
#include "VurizDesignTokens/VurizTextStyle.h"
#include "VurizLocalization/TextExt.h"
#include "VurizUI/Automation/AutomationStateMarkers.h"
#include "VurizUI/ColorExt.h"
#include "VurizUI/Text/TextStyle.h"

namespace VurizUI {

using namespace DeclarativeUI;
using VurizDesignTokens::VurizColor;

SegmentedPickerStyle SegmentedPickerStyle::standard() {
    // Shared by the selected tab and its label, so both change together.
    const Color ink = VurizColor::light090A0BDarkFFFFFFAlt3().color();
    return {
        .selectedTabForgroundColor = ink,
        .selectedTabBackgroundColor =
            ColorExt::dynamic(VurizColor::lightFFFFFFDark21252C().color(), Color::white().opacity(0.2)),
        .selectedTabLabelColor = ink,
        .unselectedTabForegroundColor = VurizColor::light626E82DarkB5C0D1Alt2().color(),
        .unselectedTabLabelColor = VurizColor::light363C4ADarkD1D8E4Alt3().color(),
        .backgroundColor = Color::black().opacity(0.08),
        .borderColor = ColorExt::dynamic(Color::clear(), Color::white().opacity(0.2)),
    };
}

// Uses white at fixed opacities in light and dark appearance alike, so it needs a dark backdrop to
// be readable.
SegmentedPickerStyle SegmentedPickerStyle::inverted() {
    return {
        .selectedTabForgroundColor = Color::white(),
        .selectedTabBackgroundColor = Color::white().opacity(0.2),
        .selectedTabLabelColor = Color::white(),
        .unselectedTabForegroundColor = Color::white().opacity(0.6),
        .unselectedTabLabelColor = Color::white().opacity(0.6),
        .backgroundColor = Color::white().opacity(0.05),
        .borderColor = Color::white().opacity(0.2),
    };
}

namespace detail {

namespace {

View segmentedPickerTab(const SegmentedPickerSlot& slot, const SegmentedPickerStyle& style,
                        const std::string& selectionID, NamespaceID ns) {
    const Capsule capsule(RoundedCornerStyle::continuous);
    // An unselected slot gets no highlight. All tabs use the same selectionID and namespace, which
    // lets the framework treat the old and new capsule as one shape and slide it. At most one slot
    // should be selected at a time, because each selected slot registers as the source for that
    // id.
    const View selection =
        ifThen(slot.isSelected, matchedGeometryEffect(capsule.fill(style.selectedTabBackgroundColor), selectionID, ns,
                                                      MatchedGeometryProperties::frame, UnitPoint::center(),
                                                      MatchedGeometryRole::source));
    // The inner padding of 8 lies inside the highlight, while the outer padding of 4 comes after
    // the background and so leaves a gap between highlight and track edge. The tap handler copies
    // the select action instead of referring to the slot, and runs it inside withAnimation, which
    // is what makes the highlight slide rather than jump.
    View tab =
        slot.content()
            .foregroundStyle(slot.isSelected ? style.selectedTabForgroundColor : style.unselectedTabForegroundColor)
            .padding(8)
            .frame(FlexibleFrame{.maxWidth = infinity, .alignment = Alignment::center()})
            .background(selection)
            .contentShape(capsule)
            .padding(4)
            .onTapGesture([select = slot.select] { withAnimation(Animation::defaultAnimation(), select); });
    return ViewExt::accessibilityIdentifier(tab, slot.identifier);
}

// Dereferences the slot's label without a check, so it may be called only for slots that have one.
View segmentedPickerLabel(const SegmentedPickerSlot& slot, const SegmentedPickerStyle& style) {
    const Color color = slot.isSelected ? style.selectedTabLabelColor : style.unselectedTabLabelColor;
    return TextExt::textStyle(VurizLocalization::TextExt::text(*slot.label),
                              VurizDesignTokens::VurizTextStyle::semiboldRounded13(),
                              TextExt::ForegroundColor::custom(color))
        .padding(8)
        .frame(FlexibleFrame{.maxWidth = infinity, .alignment = Alignment::center()})
        .multilineTextAlignment(TextAlignment::center);
}

}  // namespace

// When hasLabels is true, every slot must carry a label. Slot ids must be unique, since both rows
// use them as the identity of their items.
View segmentedPickerBody(const std::vector<SegmentedPickerSlot>& slots, bool hasLabels,
                         const SegmentedPickerStyle& style, CGFloat trackHeight, const std::string& selectionID,
                         NamespaceID ns) {
    const Capsule capsule(RoundedCornerStyle::continuous);
    const View track =
        HStack({.alignment = VerticalAlignment::center},
               {ForEach(
                   slots, [](const SegmentedPickerSlot& s) { return s.id; },
                   [&](const SegmentedPickerSlot& s) { return segmentedPickerTab(s, style, selectionID, ns); })})
            .background(capsule.fill(style.backgroundColor).overlay(capsule.stroke(style.borderColor, 1)))
            .frame(std::nullopt, trackHeight);
    std::vector<View> rows{track};
    // Labels sit in a row of their own, outside the fixed track height, so long text can wrap
    // without stretching the track. Tabs and labels both expand to an unlimited width, so each
    // label lines up with its tab.
    if (hasLabels) {
        rows.push_back(HStack({.alignment = VerticalAlignment::top},
                              {ForEach(
                                  slots, [](const SegmentedPickerSlot& s) { return s.id; },
                                  [&](const SegmentedPickerSlot& s) { return segmentedPickerLabel(s, style); })}));
    }
    return VStack({.alignment = HorizontalAlignment::center, .spacing = 8}, std::move(rows));
}

}  // namespace detail

}  // namespace VurizUI

/*
 * Builds a list row from a leading view, a column with title and subtitle, a time label and a
 * trailing view. The shorter constructors delegate to the full one with builders of empty views,
 * and the full one runs both builders and stores the views they return. body lines the parts up
 * and then picks the wrapper: a button whose style paints the background, or the bare content over
 * an unpressed background.
 */
#include "VurizUI/Lists/VurizListRow.h"

#include "DeclarativeUI/ButtonStyle.h"
#include "DeclarativeUI/Controls.h"
#include "DeclarativeUI/Shapes.h"
#include "DeclarativeUI/Views.h"
#include "Lists/VurizListText.h"
#include "Lists/VurizListRowParts.h"
#include "VurizDesignTokens/VurizColor.h"
#include "VurizDesignTokens/VurizTextStyle.h"

namespace VurizUI {

using DeclarativeUI::View;
using VurizDesignTokens::VurizColor;
using VurizDesignTokens::VurizTextStyle;

// Both builders are called here unconditionally, once each, and only their views are kept. A later
// body call reuses those views and does not build them again.
VurizListRow::VurizListRow(Key title, std::optional<Key> subtitle,
                           std::optional<VurizDesignTokens::VurizIcon> subtitleIcon, std::optional<Key> timeLabel,
                           std::optional<VurizListRowPosition> position, std::function<void()> action,
                           const Leading& leading, const Trailing& trailing)
    : title(std::move(title)),
      subtitle(std::move(subtitle)),
      subtitleIcon(subtitleIcon),
      timeLabel(std::move(timeLabel)),
      position(position),
      action(std::move(action)),
      leading(leading.build()),
      trailing(trailing.build()) {}

// Leading and Trailing are separate types, and that alone tells this overload from the next one,
// whose other parameters are the same.
VurizListRow::VurizListRow(Key title, std::optional<Key> subtitle,
                           std::optional<VurizDesignTokens::VurizIcon> subtitleIcon, std::optional<Key> timeLabel,
                           std::optional<VurizListRowPosition> position, std::function<void()> action,
                           const Trailing& trailing)
    : VurizListRow(std::move(title), std::move(subtitle), subtitleIcon, std::move(timeLabel), position,
                   std::move(action), Leading{[] { return DeclarativeUI::EmptyView(); }}, trailing) {}

VurizListRow::VurizListRow(Key title, std::optional<Key> subtitle,
                           std::optional<VurizDesignTokens::VurizIcon> subtitleIcon, std::optional<Key> timeLabel,
                           std::optional<VurizListRowPosition> position, std::function<void()> action,
                           const Leading& leading)
    : VurizListRow(std::move(title), std::move(subtitle), subtitleIcon, std::move(timeLabel), position,
                   std::move(action), leading, Trailing{[] { return DeclarativeUI::EmptyView(); }}) {}

VurizListRow::VurizListRow(Key title, std::optional<Key> subtitle,
                           std::optional<VurizDesignTokens::VurizIcon> subtitleIcon, std::optional<Key> timeLabel,
                           std::optional<VurizListRowPosition> position, std::function<void()> action)
    : VurizListRow(std::move(title), std::move(subtitle), subtitleIcon, std::move(timeLabel), position,
                   std::move(action), Leading{[] { return DeclarativeUI::EmptyView(); }},
                   Trailing{[] { return DeclarativeUI::EmptyView(); }}) {}

View VurizListRow::body() const {
    using namespace DeclarativeUI;
    const View titleText =
        lists::styledText(title, VurizTextStyle::semibold17(), VurizColor::light090A0BDarkFFFFFFAlt3());
    // The subtitle icon travels with the subtitle: given without one, it is not shown.
    View subtitleLine = EmptyView();
    if (subtitle) subtitleLine = lists::VurizListRowSubtitle{*subtitle, subtitleIcon};
    // The unlimited width lets the column take the free space, which pushes the time label and the
    // trailing view to the far side while the texts stay at the leading edge.
    const View column = VStack({.alignment = HorizontalAlignment::leading, .spacing = 4},
                               {titleText, ifThen(subtitle.has_value(), subtitleLine)})
                            .frame(FlexibleFrame{.maxWidth = infinity, .alignment = Alignment::leading()});
    View time = EmptyView();
    if (timeLabel) {
        // One line at its ideal size: never truncated or compressed; the column gives way instead.
        time = lists::styledText(*timeLabel, VurizTextStyle::semiboldRounded13Alt2(),
                                 VurizColor::light97A3B8Dark7A879CAlt3(), 0.4)
                   .lineLimit(1)
                   .fixedSize({.horizontal = true, .vertical = true});
    }
    // The minimum height is applied outside the padding, so it includes the 12 points above and
    // below: parts 40 points tall give 64 and are raised to 72, while parts 60 points tall give
    // 84. The rectangular content shape makes the gaps between the parts react to taps too.
    const View content =
        HStack({.alignment = VerticalAlignment::center, .spacing = 16},
               {leading, column, ifThen(timeLabel.has_value(), time), trailing})
            .multilineTextAlignment(TextAlignment::leading)
            .padding(EdgeSet::horizontal(), 16)
            .padding(EdgeSet::vertical(), 12)
            .frame(FlexibleFrame{.maxWidth = infinity, .minHeight = 72, .alignment = Alignment::center()})
            .contentShape(Rectangle());
    // An empty function counts as false, so a row without an action gets no button and no pressed
    // look. The button gets no background here, because its style adds one from the press state.
    if (action) return Button(action, content).buttonStyle(lists::VurizListRowButtonStyle{position});
    return content.background(lists::VurizListRowBackground{position, false});
}

}  // namespace VurizUI

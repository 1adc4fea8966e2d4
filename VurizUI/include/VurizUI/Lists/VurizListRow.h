// VurizListRow: one row of a settings-style list — a leading accessory, a title with an optional
// subtitle (and icon), an optional time label, a trailing accessory and an optional tap action.
//
// A row is at least 72 points tall and spans the width it is offered; the time label keeps one line
// at its full width and the title column gives way. With an action the row is a button whose pressed
// state shows a translucent grey highlight; without one it ignores taps. A row with a position draws
// its own card-coloured surface with the position's corners rounded; a row without one draws nothing
// behind itself until pressed. Accessories come from builders called once, in the initialiser;
// the `Leading` and `Trailing` wrappers tell them apart. Build on the main thread.
//   VurizListRow(title, subtitle, VurizIcon::clock, timeLabel, std::nullopt, onTap,
//                VurizListRow::Leading([] { return VurizListIconTile(VurizIcon::bell, color); }))
#pragma once

#include <functional>
#include <optional>

#include "DeclarativeUI/View.h"
#include "VurizDesignTokens/VurizIcon.h"
#include "VurizLocalization/VurizLocalizationKey.h"
#include "VurizUI/Lists/VurizListRowPosition.h"

namespace VurizUI {

struct VurizListRow {
    using Key = VurizLocalization::VurizLocalizationKey;

    // The builder of the leading accessory.
    struct Leading {
        std::function<DeclarativeUI::View()> build;
    };
    // The builder of the trailing accessory.
    struct Trailing {
        std::function<DeclarativeUI::View()> build;
    };

    // Both accessories.
    VurizListRow(Key title, std::optional<Key> subtitle, std::optional<VurizDesignTokens::VurizIcon> subtitleIcon,
                 std::optional<Key> timeLabel, std::optional<VurizListRowPosition> position,
                 std::function<void()> action, const Leading& leading, const Trailing& trailing);
    // A trailing accessory only (the leading one is empty).
    VurizListRow(Key title, std::optional<Key> subtitle, std::optional<VurizDesignTokens::VurizIcon> subtitleIcon,
                 std::optional<Key> timeLabel, std::optional<VurizListRowPosition> position,
                 std::function<void()> action, const Trailing& trailing);
    // A leading accessory only (the trailing one is empty).
    VurizListRow(Key title, std::optional<Key> subtitle, std::optional<VurizDesignTokens::VurizIcon> subtitleIcon,
                 std::optional<Key> timeLabel, std::optional<VurizListRowPosition> position,
                 std::function<void()> action, const Leading& leading);
    // No accessories.
    VurizListRow(Key title, std::optional<Key> subtitle, std::optional<VurizDesignTokens::VurizIcon> subtitleIcon,
                 std::optional<Key> timeLabel, std::optional<VurizListRowPosition> position,
                 std::function<void()> action);

    DeclarativeUI::View body() const;

    Key title;
    std::optional<Key> subtitle;
    // Shown only together with a subtitle.
    std::optional<VurizDesignTokens::VurizIcon> subtitleIcon;
    // A short trailing text, such as a relative time.
    std::optional<Key> timeLabel;
    // Absent inside a card (or anything else drawing the surface behind the row).
    std::optional<VurizListRowPosition> position;
    // Present: the row is a button.
    std::function<void()> action;
    DeclarativeUI::View leading;
    DeclarativeUI::View trailing;
};

}  // namespace VurizUI

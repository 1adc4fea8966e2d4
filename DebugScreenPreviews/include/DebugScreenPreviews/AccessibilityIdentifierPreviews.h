// The identifiers of the two catalogue pages that show the kit's controls, sheets and states with the
// accessibility identifiers a caller hands them: the rules that derive a control's identifier from its
// sample value, and the whole list each page must expose, in page order. UI automation and the pages'
// tests read the lists; the pages themselves feed the rules to their components.
//   controlChipIdentifier("saved")   // "debug.controls.filter-chip.saved"
//   controlChipIdentifier("untagged") // none: that chip shows what an untagged control looks like
//   sheetSearchIdentifiers("debug.search.collapsed").clearButton  // "debug.search.collapsed.clear"
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace DeclarativeUI {
class ViewRef;
}
namespace UIKit {
class UIView;
}

namespace DebugScreenPreviews {

// The controls page: titles and sample data.
inline constexpr std::string_view controlPreviewName = "Design System - Control accessibility identifiers";
inline constexpr std::string_view sheetPreviewName = "Design System - Sheet and state accessibility identifiers";
inline constexpr std::string_view identifierPreviewSectionName = "Design System";

// The four filter chips in bar order (id, title); the last one is deliberately left without an identifier.
struct ControlPreviewChipSample {
    std::string_view id;
    std::string_view title;
};
inline constexpr std::array<ControlPreviewChipSample, 4> controlPreviewChips{{
    {"all", "All"},
    {"saved", "Saved"},
    {"period", "Period"},
    {"untagged", "Untagged"},
}};
inline constexpr std::array<std::string_view, 2> controlPreviewPills{"day", "week"};
inline constexpr std::array<int, 2> controlPreviewSegments{1, 2};

// None for the "untagged" chip, otherwise "debug.controls.filter-chip." and the chip's id.
std::optional<std::string> controlChipIdentifier(std::string_view chipID);
// "debug.controls.pill." and the pill's text, unchanged.
std::string controlPillIdentifier(std::string_view pill);
// "debug.controls.segment." and the segment's number in decimal.
std::string controlSegmentIdentifier(int segment);

// The four identifiers of one search bar, each the base with its own suffix appended.
struct SheetSearchIdentifiers {
    std::string searchButton;
    std::string searchField;
    std::string clearButton;
    std::string closeButton;
};
SheetSearchIdentifiers sheetSearchIdentifiers(std::string_view base);

// Every identifier the controls page exposes, in page order (the fourth bookmark button and the
// "untagged" chip carry none and are not listed).
inline constexpr std::array<std::string_view, 16> controlPreviewIdentifiers{
    "debug.controls.animated-button",
    "debug.controls.voice-action.idle",
    "debug.controls.voice-action.loading",
    "debug.controls.voice-action.disabled",
    "debug.controls.bookmark.unsaved",
    "debug.controls.bookmark.saved",
    "debug.controls.bookmark.disabled",
    "debug.controls.filter-chip.all",
    "debug.controls.filter-chip.saved",
    "debug.controls.filter-chip.period",
    "debug.controls.pill.day",
    "debug.controls.pill.week",
    "debug.controls.segment.1",
    "debug.controls.segment.2",
    "debug.controls.toggle.on",
    "debug.controls.toggle.off",
};

// Every identifier the sheets-and-states page exposes once its alerts are shown, in page order. The
// declarative alert carries identifiers on its actions only; the UIKit alert on the alert as well.
inline constexpr std::array<std::string_view, 29> sheetPreviewIdentifiers{
    "debug.search.expanded.button",
    "debug.search.expanded.field",
    "debug.search.expanded.clear",
    "debug.search.expanded.close",
    "debug.search.collapsed.button",
    "debug.search.collapsed.field",
    "debug.search.collapsed.clear",
    "debug.search.collapsed.close",
    "debug.alert.show",
    "debug.alert.leave",
    "debug.alert.stay",
    "debug.tooltip",
    "debug.empty",
    "debug.empty.action",
    "debug.uikit-empty",
    "debug.uikit-empty.action",
    "debug.uikit-tooltip",
    "debug.uikit-tooltip.dismiss",
    "debug.uikit-alert.show",
    "debug.uikit-alert",
    "debug.uikit-alert.delete",
    "debug.uikit-alert.cancel",
    "debug.robot-card",
    "debug.sheets.confirmation",
    "debug.sheets.confirmation.close",
    "debug.sheets.confirmation.delete",
    "debug.sheets.announcement",
    "debug.sheets.announcement.cta",
    "debug.sheets.announcement.close",
};

// Every accessibility identifier set in the rendered subtree, in drawing order (a view tagged twice
// contributes each tag, innermost first), for comparing a page against its list.
std::vector<std::string> renderedAccessibilityIdentifiers(const DeclarativeUI::ViewRef& root);

// Every accessibility identifier of a UIKit view tree, depth first (a view before its subviews): each
// view's own, then those of the declarative view a hosting controller shows in it, then its
// subviews' (a hosting view's are the UIKit views of its representables; one carrying the identifier
// its representable is tagged with is that one element, read once), and last those of what the
// view's controller presents (an alert: the alert's view, then its actions in order; anything else:
// its view's tree), each presentation once.
std::vector<std::string> renderedAccessibilityIdentifiers(const UIKit::UIView& root);

// The listed identifiers the rendered subtree does not carry, in list order.
std::vector<std::string> identifiersMissingFrom(const DeclarativeUI::ViewRef& root,
                                                std::span<const std::string_view> list);

}  // namespace DebugScreenPreviews

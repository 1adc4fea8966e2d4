// SegmentedPicker: a capsule track divided into equal tabs, one per item, each showing the caller's
// view for its item tinted by the picker; the selected tab sits on a filled capsule that slides to
// the new tab when the selection changes (a matched-geometry source, scoped to the picker by its own
// namespace). A tap inside a tab's capsule (not its 4-point margin) writes the item into the binding
// inside the default animation. An optional second row shows a text under each tab. Colours come
// from a `SegmentedPickerStyle`: `standard()` follows the interface style, `inverted()` is white at
// several opacities for dark backdrops. The selection lives with the binding's owner. Main thread only.
//   SegmentedPicker<Mode>(modes, mode.binding(), SegmentedPickerStyle::standard(), 44, std::nullopt, std::nullopt,
//                         [](const Mode& m) { return Image::systemName(symbol(m)); })
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "DeclarativeUI/Color.h"
#include "DeclarativeUI/Context.h"
#include "DeclarativeUI/Geometry.h"
#include "DeclarativeUI/MatchedGeometry.h"
#include "DeclarativeUI/State.h"
#include "DeclarativeUI/View.h"
#include "DeclarativeUI/Views.h"
#include "VurizLocalization/VurizLocalizationKey.h"
#include "VurizUI/Pickers/PickerItemID.h"

namespace VurizUI {

// The seven colours of a segmented picker.
struct SegmentedPickerStyle {
    DeclarativeUI::Color selectedTabForgroundColor;     // the selected tab's content
    DeclarativeUI::Color selectedTabBackgroundColor;    // the selection capsule
    DeclarativeUI::Color selectedTabLabelColor;         // the selected item's text under the track
    DeclarativeUI::Color unselectedTabForegroundColor;  // every other tab's content
    DeclarativeUI::Color unselectedTabLabelColor;       // every other text under the track
    DeclarativeUI::Color backgroundColor;               // the track
    DeclarativeUI::Color borderColor;                   // the track's 1-point outline

    // Dark ink on a white capsule over a faint grey track in light mode; white ink on a 20 % white
    // capsule, with a 20 % white outline, in dark mode.
    static SegmentedPickerStyle standard();
    // White at several opacities, the same in both modes.
    static SegmentedPickerStyle inverted();
};

namespace detail {

// What a tab or label of item X needs, without the item type.
struct SegmentedPickerSlot {
    DeclarativeUI::ViewID id;
    bool isSelected = false;
    std::function<DeclarativeUI::View()> content;
    std::optional<VurizLocalization::VurizLocalizationKey> label;
    std::optional<std::string> identifier;
    std::function<void()> select;
};

DeclarativeUI::View segmentedPickerBody(const std::vector<SegmentedPickerSlot>& slots, bool hasLabels,
                                        const SegmentedPickerStyle& style, DeclarativeUI::CGFloat trackHeight,
                                        const std::string& selectionID, DeclarativeUI::NamespaceID ns);

}  // namespace detail

template <class Item>
struct SegmentedPicker {
    using Style = SegmentedPickerStyle;
    using Content = std::function<DeclarativeUI::View(const Item&)>;
    using Label = std::function<VurizLocalization::VurizLocalizationKey(const Item&)>;
    using ItemAccessibilityIdentifier = std::function<std::optional<std::string>(const Item&)>;

    std::string selectedTabBackoundId = "selectedTabBackoundId";
    std::vector<Item> items;
    Style style;
    DeclarativeUI::CGFloat trackHeight = 0;
    Content content;
    Label label;                                              // empty: no label row
    ItemAccessibilityIdentifier itemAccessibilityIdentifier;  // empty: no identifiers
    DeclarativeUI::Binding<Item> selectedItem;

    SegmentedPicker(std::vector<Item> items, DeclarativeUI::Binding<Item> selectedItem, Style style,
                    DeclarativeUI::CGFloat trackHeight, Label label,
                    ItemAccessibilityIdentifier itemAccessibilityIdentifier, Content content)
        : items(std::move(items)),
          style(std::move(style)),
          trackHeight(trackHeight),
          content(std::move(content)),
          label(std::move(label)),
          itemAccessibilityIdentifier(std::move(itemAccessibilityIdentifier)),
          selectedItem(std::move(selectedItem)) {}

    DeclarativeUI::View body(DeclarativeUI::Context& context) const {
        // The picker's own namespace, made at its first evaluation.
        const DeclarativeUI::NamespaceID ns = context.state(DeclarativeUI::NamespaceID::make()).get();
        const Item current = selectedItem.get();
        std::vector<detail::SegmentedPickerSlot> slots;
        slots.reserve(items.size());
        for (const Item& x : items) {
            auto binding = selectedItem;
            slots.push_back({
                .id = detail::pickerItemID(x),
                .isSelected = current == x,
                .content = [make = content, x] { return make(x); },
                .label = label ? std::optional(label(x)) : std::nullopt,
                .identifier = itemAccessibilityIdentifier ? itemAccessibilityIdentifier(x) : std::nullopt,
                .select = [binding, x] { binding.set(x); },
            });
        }
        return detail::segmentedPickerBody(slots, static_cast<bool>(label), style, trackHeight, selectedTabBackoundId,
                                           ns);
    }
};

}  // namespace VurizUI

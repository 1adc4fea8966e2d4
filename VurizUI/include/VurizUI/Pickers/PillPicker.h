// PillPicker: a single-choice picker drawn as a row of capsule pills, one per item, sharing the row's
// width equally (44 points tall, 4 apart). The pill of the item equal to the bound selection is drawn
// in the selected colours and carries the selected accessibility trait; tapping any pill writes its
// item into the binding (no animation). The picker keeps no state; the selection need not be one of
// the items. Main thread only.
//   PillPicker<Level>(levels, level.binding(), nullptr, [](const Level& l) { return title(l); })
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "DeclarativeUI/State.h"
#include "DeclarativeUI/View.h"
#include "DeclarativeUI/Views.h"
#include "VurizLocalization/VurizLocalizationKey.h"
#include "VurizUI/Pickers/PickerItemID.h"

namespace VurizUI {

namespace detail {
// One pill: the label's text in the selected or plain colours, the capsule and its border, a plain
// button running `select`, the selected trait and the identifier when given.
DeclarativeUI::View pillPickerPill(const VurizLocalization::VurizLocalizationKey& label, bool isSelected,
                                   std::function<void()> select, const std::optional<std::string>& identifier);
}  // namespace detail

template <class Item>
struct PillPicker {
    using Label = std::function<VurizLocalization::VurizLocalizationKey(const Item&)>;
    using ItemAccessibilityIdentifier = std::function<std::optional<std::string>(const Item&)>;

    std::vector<Item> items;
    Label label;
    ItemAccessibilityIdentifier itemAccessibilityIdentifier;  // empty: no identifiers
    DeclarativeUI::Binding<Item> selectedItem;

    PillPicker(std::vector<Item> items, DeclarativeUI::Binding<Item> selectedItem,
               ItemAccessibilityIdentifier itemAccessibilityIdentifier, Label label)
        : items(std::move(items)),
          label(std::move(label)),
          itemAccessibilityIdentifier(std::move(itemAccessibilityIdentifier)),
          selectedItem(std::move(selectedItem)) {}

    DeclarativeUI::View body() const {
        const Item current = selectedItem.get();
        return DeclarativeUI::HStack(
            {.alignment = DeclarativeUI::VerticalAlignment::center, .spacing = 4},
            {DeclarativeUI::ForEach(
                items, [](const Item& x) { return detail::pickerItemID(x); },
                [&](const Item& x) {
                    auto binding = selectedItem;
                    return detail::pillPickerPill(
                        label(x), current == x, [binding, x] { binding.set(x); },
                        itemAccessibilityIdentifier ? itemAccessibilityIdentifier(x) : std::nullopt);
                })});
    }
};

}  // namespace VurizUI

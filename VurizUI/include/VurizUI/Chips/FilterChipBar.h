// The filter chip bar and the menu chip.
//
// `FilterChipBar` lays out rows of chips top to bottom, 8 apart; each row scrolls sideways on its own
// (indicators hidden), keeps its first and last chip `edgeInset` from its edges, lets chip shadows
// reach 16 points above and below it while cutting off what scrolls past its sides, and brings the
// selected chip into view (the least movement that shows it whole) when it appears and whenever the
// selection or its list of chip ids changes. The caller owns the selection: it learns of taps
// through its chip builder or `onSelect` and passes the new id back. A bar of navigation chips
// selects nothing. `FilterChipMenu` is a chip that opens a menu of the caller's items and reports its
// selection as soon as a press on it begins (also when that press is then cancelled). Main thread only.
//   FilterChipBar::onSelectChips(models, selected, 16, [=](const FilterChip::Model& m) { selected.set(m.id); })
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "CoreGraphics/CGGeometry.h"
#include "DeclarativeUI/Context.h"
#include "DeclarativeUI/ScrollViewReader.h"
#include "DeclarativeUI/View.h"
#include "VurizUI/Chips/FilterChip.h"

namespace VurizUI {

class FilterChipBar {
public:
    using ChipBuilder = std::function<DeclarativeUI::View(const FilterChip::Model& model, bool isSelected)>;
    using OnSelect = std::function<void(const FilterChip::Model& model)>;

    // Rows of the caller's chips, built by `chip` with the model and whether it is the selection.
    FilterChipBar(std::vector<std::vector<FilterChip::Model>> rows, std::optional<std::string> selectedID,
                  CoreGraphics::CGFloat edgeInset, ChipBuilder chip);
    // One row of the caller's chips, built by `chip`.
    static FilterChipBar singleRow(std::vector<FilterChip::Model> chips, std::optional<std::string> selectedID,
                                   CoreGraphics::CGFloat edgeInset, ChipBuilder chip);
    // Rows (or one row) of `FilterChip`s whose taps call `onSelect` with the tapped model.
    static FilterChipBar onSelectRows(std::vector<std::vector<FilterChip::Model>> rows,
                                      std::optional<std::string> selectedID, CoreGraphics::CGFloat edgeInset,
                                      OnSelect onSelect);
    static FilterChipBar onSelectChips(std::vector<FilterChip::Model> chips, std::optional<std::string> selectedID,
                                       CoreGraphics::CGFloat edgeInset, OnSelect onSelect);
    // Rows of navigation chips (every model rebuilt with the navigation role), without a selection.
    static FilterChipBar navigationRows(const std::vector<std::vector<FilterChip::Model>>& rows,
                                        CoreGraphics::CGFloat edgeInset, OnSelect onSelect);

    DeclarativeUI::View body() const;

    std::vector<std::vector<FilterChip::Model>> rows;
    std::optional<std::string> selectedID;
    CoreGraphics::CGFloat edgeInset;
    ChipBuilder chip;
};

namespace detail {

// One row of a bar. Scrolls its proxy to the selection when the selection is one of its chips.
struct FilterChipBarRow {
    std::vector<FilterChip::Model> chips;
    std::optional<std::string> selectedID;
    CoreGraphics::CGFloat edgeInset;
    std::function<DeclarativeUI::View(const FilterChip::Model&)> chip;

    DeclarativeUI::View body() const;
    // Does nothing without a selection or when no chip of the row has its id.
    void scrollToSelected(const DeclarativeUI::ScrollViewProxy& proxy) const;
};

}  // namespace detail

class FilterChipMenu {
public:
    // Keeps the model's id, icon, title and role; its trailing icon becomes the chevron-down glyph.
    FilterChipMenu(const FilterChip::Model& model, bool isSelected, std::function<void()> onSelect,
                   DeclarativeUI::View content);

    // A menu of `content` (in its written order) whose label is the chip's label in the chip style,
    // calling `onSelect` whenever a press on it begins; the selected trait whenever `isSelected`
    // (whatever the role); the injected identifier, if any.
    DeclarativeUI::View body(DeclarativeUI::Context& context) const;

    FilterChip::Model model;
    bool isSelected;
    std::function<void()> onSelect;
    DeclarativeUI::View content;
};

}  // namespace VurizUI

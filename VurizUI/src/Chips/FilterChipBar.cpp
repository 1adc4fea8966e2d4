/*
 * Stacks one or more rows of chips, each row scrolling sideways on its own, and brings the
 * selected chip into view. The static factories all end in the same constructor, which needs a
 * builder that turns a model and its selected flag into a view. The bar binds the selection into
 * that builder and hands each row a function of the model alone. A row scrolls to the selection
 * when it appears and whenever the selected ID or its list of chip IDs changes. The menu chip
 * stands apart: it opens content of its own and reports through a callback.
 */
#include "VurizUI/Chips/FilterChipBar.h"

#include <algorithm>

#include "DeclarativeUI/Accessibility.h"
#include "DeclarativeUI/ButtonStyle.h"
#include "DeclarativeUI/Menu.h"
#include "DeclarativeUI/Shapes.h"
#include "DeclarativeUI/Views.h"
#include "VurizDesignTokens/VurizIcon.h"
#include "VurizUI/Modifiers/Backport.h"

namespace VurizUI {

using namespace DeclarativeUI;

namespace {

// Each chip's tap closure holds its own copy of the callback and the model, so it doesn't depend
// on the bar staying alive. An empty callback is allowed and makes the tap do nothing.
FilterChipBar::ChipBuilder filterChipBarTapping(FilterChipBar::OnSelect onSelect) {
    return [onSelect = std::move(onSelect)](const FilterChip::Model& model, bool isSelected) -> View {
        return FilterChip(model, isSelected, [onSelect, model] {
            if (onSelect) onSelect(model);
        });
    };
}

// The row watches this list for changes, so adding, removing or reordering chips triggers another
// scroll, while a new title under the same ID does not.
std::vector<std::string> filterChipBarIDs(const std::vector<FilterChip::Model>& chips) {
    std::vector<std::string> ids;
    ids.reserve(chips.size());
    for (const auto& chip : chips) ids.push_back(chip.id);
    return ids;
}

}  // namespace

FilterChipBar::FilterChipBar(std::vector<std::vector<FilterChip::Model>> rows, std::optional<std::string> selectedID,
                             CoreGraphics::CGFloat edgeInset, ChipBuilder chip)
    : rows(std::move(rows)), selectedID(std::move(selectedID)), edgeInset(edgeInset), chip(std::move(chip)) {}

FilterChipBar FilterChipBar::singleRow(std::vector<FilterChip::Model> chips, std::optional<std::string> selectedID,
                                       CoreGraphics::CGFloat edgeInset, ChipBuilder chip) {
    return FilterChipBar({std::move(chips)}, std::move(selectedID), edgeInset, std::move(chip));
}

FilterChipBar FilterChipBar::onSelectRows(std::vector<std::vector<FilterChip::Model>> rows,
                                          std::optional<std::string> selectedID, CoreGraphics::CGFloat edgeInset,
                                          OnSelect onSelect) {
    return FilterChipBar(std::move(rows), std::move(selectedID), edgeInset, filterChipBarTapping(std::move(onSelect)));
}

FilterChipBar FilterChipBar::onSelectChips(std::vector<FilterChip::Model> chips, std::optional<std::string> selectedID,
                                           CoreGraphics::CGFloat edgeInset, OnSelect onSelect) {
    return onSelectRows({std::move(chips)}, std::move(selectedID), edgeInset, std::move(onSelect));
}

// Rebuilds every model with the navigation role, whatever role it came with, and passes no
// selection. No chip is therefore drawn as selected and no row scrolls by itself.
FilterChipBar FilterChipBar::navigationRows(const std::vector<std::vector<FilterChip::Model>>& rows,
                                            CoreGraphics::CGFloat edgeInset, OnSelect onSelect) {
    std::vector<std::vector<FilterChip::Model>> navigation;
    for (const auto& row : rows) {
        auto& out = navigation.emplace_back();
        for (const auto& m : row) out.emplace_back(m.id, m.icon, m.title, m.trailingIcon, FilterChip::Role::navigation);
    }
    return onSelectRows(std::move(navigation), std::nullopt, edgeInset, std::move(onSelect));
}

View FilterChipBar::body() const {
    std::vector<View> out;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // The builder and the selection are copied into the row's closure, which then needs
        // nothing from this bar.
        auto builder = chip;
        auto selected = selectedID;
        out.push_back(View(detail::FilterChipBarRow{rows[i], selectedID, edgeInset,
                                                    [builder, selected](const FilterChip::Model& model) {
                                                        // With no selected ID the flag is false for every
                                                        // chip; otherwise it is true for each chip whose ID
                                                        // matches, in whichever row it sits.
                                                        return builder(model, selected && *selected == model.id);
                                                    }})
                          .id(ViewID(static_cast<int>(i))));
    }
    return VStack({.alignment = HorizontalAlignment::leading, .spacing = 8}, std::move(out));
}

namespace detail {

// All rows receive the same selected ID, so each first checks that the chip is one of its own.
// With the selection in the second row, the first row stays where it is.
void FilterChipBarRow::scrollToSelected(const ScrollViewProxy& proxy) const {
    if (!selectedID) return;
    const bool here = std::any_of(chips.begin(), chips.end(), [&](const auto& m) { return m.id == *selectedID; });
    // The target must be built from the chip ID just as the ForEach below builds its identities,
    // or the proxy would find nothing to scroll to.
    if (here) proxy.scrollTo(ViewID(*selectedID), std::nullopt);
}

View FilterChipBarRow::body() const {
    // The closures below run after this call has returned, so they capture a copy of the row and
    // not the row itself.
    const FilterChipBarRow row = *this;
    return ScrollViewReader([row](const ScrollViewProxy& proxy) -> View {
        const View stack = HStack({.alignment = VerticalAlignment::center, .spacing = 8},
                                  {ForEach(
                                      row.chips, [](const FilterChip::Model& m) { return ViewID(m.id); },
                                      [&row](const FilterChip::Model& m) { return row.chip(m); })})
                               .padding(EdgeSet::horizontal(), row.edgeInset);
        // Shadows may spill 16 points above and below the row; nothing shows past its sides.
        return Backport(ScrollView(stack, Axis::horizontal, ScrollIndicators::hidden))
            .scrollClipDisabled(true)
            .mask(View(Rectangle()).padding(EdgeSet::vertical(), -16))
            .onAppear([row, proxy] { row.scrollToSelected(proxy); })
            .onChange<std::optional<std::string>>(
                row.selectedID, [row, proxy](const auto&, const auto&) { row.scrollToSelected(proxy); })
            .onChange<std::vector<std::string>>(
                filterChipBarIDs(row.chips), [row, proxy](const auto&, const auto&) { row.scrollToSelected(proxy); });
    });
}

}  // namespace detail

// The trailing icon is replaced by a downward chevron, so one set by the caller is dropped; ID,
// icon, title and role are kept.
FilterChipMenu::FilterChipMenu(const FilterChip::Model& model, bool isSelected, std::function<void()> onSelect,
                               View content)
    : model(model.id, model.icon, model.title, VurizDesignTokens::image(VurizDesignTokens::VurizIcon::chevronDown),
            model.role),
      isSelected(isSelected),
      onSelect(std::move(onSelect)),
      content(std::move(content)) {}

View FilterChipMenu::body(Context& context) const {
    const auto isOpen = context.state(false);
    // The open state lives in the view's context and reaches the menu button as a binding. The
    // selection callback hangs on the start of the press and not on a choice made in the menu.
    View chip = menuOrder(menuButton(content, FilterChip::Label{model}, isOpen.binding()), MenuOrder::fixed)
                    .buttonStyle(FilterChipButtonStyle(model, isSelected).onPressBegan(onSelect));
    if (isSelected) chip = chip.accessibilityAddTraits(AccessibilityTraits::isSelected());
    // An identifier is set only when the environment supplies a builder and that builder returns
    // one for this model ID.
    if (const auto builder = context.environment().get<FilterChipAccessibilityIdentifiersKey>()) {
        if (auto identifier = builder->identifier(model.id)) chip = chip.accessibilityIdentifier(*identifier);
    }
    return chip;
}

}  // namespace VurizUI

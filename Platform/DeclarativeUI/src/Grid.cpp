/*
 * Builds grids, grid rows and the per-cell modifiers for column span, unsized axes, alignment and
 * anchor. A grid is a container node paired with a GridLayout, while a row is its own node type
 * whose cells are keyed by position. The overloads without options forward to the others with
 * default options.
 */
#include "DeclarativeUI/Grid.h"

#include "layout/GridLayout.h"

namespace DeclarativeUI {

namespace {
// Keys each child by its position, so two cells become "0" and "1"; inserting a cell shifts the
// keys after it.
std::vector<std::pair<std::string, View>> indexed(std::vector<View> children) {
    std::vector<std::pair<std::string, View>> out;
    out.reserve(children.size());
    for (std::size_t i = 0; i < children.size(); ++i) out.emplace_back(std::to_string(i), std::move(children[i]));
    return out;
}
}  // namespace

View Grid(std::vector<View> rows) { return Grid(GridOptions{}, std::move(rows)); }
View Grid(GridOptions options, std::vector<View> rows) {
    return View(
        std::make_shared<detail::ContainerNode>(std::make_shared<detail::GridLayout>(options), std::move(rows)));
}
View GridRow(std::vector<View> cells) { return GridRow(GridRowOptions{}, std::move(cells)); }
View GridRow(GridRowOptions options, std::vector<View> cells) {
    return View(std::make_shared<detail::GridRowNode>(options, indexed(std::move(cells))));
}

View View::gridCellColumns(int count) const { return modified(std::make_shared<const GridCellColumnsModifier>(count)); }
View View::gridCellUnsizedAxes(FixedAxes axes) const {
    return modified(std::make_shared<const GridCellUnsizedAxesModifier>(axes));
}
View View::gridColumnAlignment(HorizontalAlignment alignment) const {
    return modified(std::make_shared<const GridColumnAlignmentModifier>(alignment));
}
View View::gridCellAnchor(UnitPoint anchor) const {
    return modified(std::make_shared<const GridCellAnchorModifier>(anchor));
}

}  // namespace DeclarativeUI

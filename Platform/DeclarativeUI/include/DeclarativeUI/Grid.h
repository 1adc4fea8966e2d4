// Grid: rows of cells aligned in columns. A column is as wide as its widest cell, a row as tall as
// its tallest; views placed directly in the grid (outside a GridRow) span every column.
//
// Cells can span columns (`gridCellColumns`), align differently from the grid (`gridColumnAlignment`
// for a whole column, `gridCellAnchor` for one cell), and claim no size on some axes
// (`gridCellUnsizedAxes`): such a cell takes the size its row and column get from the other cells,
// so an empty `Color::clear()` cell with both axes unsized fills a slot without widening anything.
//   Grid({.alignment = Alignment::leading(), .horizontalSpacing = 16, .verticalSpacing = 8}, {
//       GridRow({Text("Small"), Sticker{...}}),
//       GridRow({View(Color::clear()).gridCellUnsizedAxes(), Sticker{...}}),
//   })
#pragma once

#include <optional>
#include <vector>

#include "DeclarativeUI/Geometry.h"
#include "DeclarativeUI/Modifier.h"
#include "DeclarativeUI/View.h"

namespace DeclarativeUI {

struct GridOptions {
    // How cells sit in their slot when they are smaller than it.
    Alignment alignment = Alignment::center();
    // nullopt: the platform's default spacing (8).
    std::optional<CGFloat> horizontalSpacing;
    std::optional<CGFloat> verticalSpacing;
};

struct GridRowOptions {
    // The vertical alignment of this row's cells; nullopt: the grid's.
    std::optional<VerticalAlignment> alignment;
};

View Grid(std::vector<View> rows);
View Grid(GridOptions options, std::vector<View> rows);
View GridRow(std::vector<View> cells);
View GridRow(GridRowOptions options, std::vector<View> cells);

// The number of columns a cell spans (1 when absent).
struct GridCellColumnsModifier final : Modifier {
    int count = 1;
    explicit GridCellColumnsModifier(int c) : count(c) {}
    std::string_view name() const override { return "gridCellColumns"; }
};

// The axes on which a cell claims no size and takes its slot's.
struct GridCellUnsizedAxesModifier final : Modifier {
    FixedAxes axes;
    explicit GridCellUnsizedAxesModifier(FixedAxes a) : axes(a) {}
    std::string_view name() const override { return "gridCellUnsizedAxes"; }
};

// The horizontal alignment of the column this cell is in (every cell of it).
struct GridColumnAlignmentModifier final : Modifier {
    HorizontalAlignment alignment;
    explicit GridColumnAlignmentModifier(HorizontalAlignment a) : alignment(a) {}
    std::string_view name() const override { return "gridColumnAlignment"; }
};

// The point of its slot this cell's same point is placed on.
struct GridCellAnchorModifier final : Modifier {
    UnitPoint anchor;
    explicit GridCellAnchorModifier(UnitPoint a) : anchor(a) {}
    std::string_view name() const override { return "gridCellAnchor"; }
};

}  // namespace DeclarativeUI

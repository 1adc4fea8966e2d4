/*
 * Lays out a grid by first computing a plan of rows, column widths and row heights, then reading
 * sizes and slots from it. Measuring and placing both build the plan afresh from the proposal, so
 * they agree as long as they get the same one. The plan settles cells and spans first, then column
 * widths, then the fit to the proposed width, and row heights last, since a cell's height depends
 * on its final width. Cells of a GridRow are measured and placed directly by the grid, which also
 * has to give the row itself a frame.
 */
#include "layout/GridLayout.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "DeclarativeUI/Element.h"
#include "layout/LayoutEngine.h"

namespace DeclarativeUI::detail {

namespace {

struct Cell {
    LayoutSubview view;
    std::size_t column = 0;
    // 0 is used while the plan is being built, to mean every column; it is replaced by a real
    // count before widths are computed.
    std::size_t span = 1;
    FixedAxes unsized{false, false};
    std::optional<UnitPoint> anchor;
};

struct Row {
    std::vector<Cell> cells;
    // Points at an entry of the subviews the plan was made from, so a plan must not outlive them.
    const LayoutSubview* rowView = nullptr;  // the GridRow, when the row is one
    std::optional<VerticalAlignment> alignment;
};

// Returns the outermost modifier of type M on the subview, or null.
template <class M>
const M* cellModifier(const LayoutSubview& s) {
    // Only the modifiers the cell view carries itself count.
    const auto& mods = s.element().modifiers();
    // A subview at layer n carries modifiers 0 to n - 1, innermost first, so the search starts at
    // n - 1 and goes inwards. The min keeps it inside the list.
    for (std::size_t i = std::min<std::size_t>(mods.size(), static_cast<std::size_t>(s.layer())); i-- > 0;) {
        if (auto* m = detail::as<M>(mods[i].modifier.get())) return m;
    }
    return nullptr;
}

}  // namespace

struct GridLayout::Plan {
    std::vector<Row> rows;
    std::vector<CGFloat> widths;   // by column
    std::vector<CGFloat> heights;  // by row
    std::vector<std::optional<HorizontalAlignment>> columnAlignment;
    CGFloat hSpacing = 0;
    CGFloat vSpacing = 0;

    // Width of `count` columns with the gaps between them: widths 40 and 60 with spacing 8 give
    // 108. Columns past the end add no width, and the max keeps a count of 0 from wrapping around.
    CGFloat span(std::size_t column, std::size_t count) const {
        CGFloat w = 0;
        for (std::size_t c = column; c < column + count && c < widths.size(); ++c) w += widths[c];
        return w + hSpacing * static_cast<CGFloat>(std::max<std::size_t>(count, 1) - 1);
    }
    CGSize size() const {
        const CGFloat w = widths.empty() ? 0 : span(0, widths.size());
        CGFloat h = std::accumulate(heights.begin(), heights.end(), CGFloat(0));
        // Gaps lie between rows only; the check also keeps size() - 1 from wrapping for an empty
        // grid.
        if (heights.size() > 1) h += vSpacing * static_cast<CGFloat>(heights.size() - 1);
        return {w, h};
    }
};

GridLayout::Plan GridLayout::plan(const ProposedViewSize& p, LayoutSubviews subviews) const {
    Plan plan;
    plan.hSpacing = options.horizontalSpacing.value_or(defaultSpacing);
    plan.vSpacing = options.verticalSpacing.value_or(defaultSpacing);
    // Rows and their cells; views outside a GridRow span every column (counted once all are known).
    std::size_t columns = 0;
    for (const LayoutSubview& s : subviews) {
        Row row;
        if (auto* node = s.element().nodeAs<GridRowNode>()) {
            row.rowView = &s;
            row.alignment = node->options.alignment;
            std::size_t column = 0;
            // The row's cells come from the engine's flattened subviews, so transparent wrappers
            // inside a row do not count as cells of their own.
            for (const LayoutSubview& c : s.engine()->subviewsOf(s.element())) {
                Cell cell{c};
                cell.column = column;
                if (auto* m = cellModifier<GridCellColumnsModifier>(c))
                    cell.span = static_cast<std::size_t>(std::max(1, m->count));
                if (auto* m = cellModifier<GridCellUnsizedAxesModifier>(c)) cell.unsized = m->axes;
                if (auto* m = cellModifier<GridCellAnchorModifier>(c)) cell.anchor = m->anchor;
                // Spans push later cells to the right: spans 1, 2, 1 start at columns 0, 1 and 3,
                // and make the row 4 columns wide.
                column += cell.span;
                row.cells.push_back(std::move(cell));
            }
            columns = std::max(columns, column);
        } else {
            Cell cell{s};
            // The column count is known only after the last row is read, so the real span is
            // filled in by a later loop.
            cell.span = 0;  // every column
            if (auto* m = cellModifier<GridCellUnsizedAxesModifier>(s)) cell.unsized = m->axes;
            row.cells.push_back(std::move(cell));
        }
        plan.rows.push_back(std::move(row));
    }
    for (Row& row : plan.rows) {
        for (Cell& cell : row.cells) {
            if (cell.span == 0) cell.span = std::max<std::size_t>(columns, 1);
        }
    }
    plan.widths.assign(columns, 0);
    plan.columnAlignment.assign(columns, std::nullopt);
    // Column widths: the widest single-column cell's ideal width.
    std::vector<bool> flexible(columns, false);
    for (const Row& row : plan.rows) {
        for (const Cell& cell : row.cells) {
            if (cell.column < columns) {
                // Rows are read top to bottom and each match overwrites the previous one, so the
                // lowest row that sets an alignment for a column decides it.
                if (auto* m = cellModifier<GridColumnAlignmentModifier>(cell.view))
                    plan.columnAlignment[cell.column] = m->alignment;
            }
            // Spanning cells wait for the next pass, and horizontally unsized cells must not
            // influence the width, though their column alignment above still counts.
            if (cell.span != 1 || cell.unsized.horizontal || cell.column >= columns) continue;
            const CGFloat ideal = cell.view.sizeThatFits({std::nullopt, std::nullopt}).width;
            plan.widths[cell.column] = std::max(plan.widths[cell.column], ideal);
            // A cell is flexible when it would take more than its ideal width if offered infinity.
            // The extra measurement is made only for a finite proposal, as only then is there
            // spare width to hand out.
            if (p.width && std::isfinite(*p.width) &&
                cell.view.sizeThatFits({infinity, std::nullopt}).width > ideal + 1e-9) {
                flexible[cell.column] = true;
            }
        }
    }
    // Cells spanning several columns widen the last of them when they need more.
    for (const Row& row : plan.rows) {
        for (const Cell& cell : row.cells) {
            if (cell.span < 2 || cell.unsized.horizontal || columns == 0) continue;
            const std::size_t last = std::min(cell.column + cell.span, columns) - 1;
            // The shortfall goes to the last spanned column alone. Over widths 40 and 60 with
            // spacing 8, a cell of 150 needs 42 more, so the second column becomes 102. Widening
            // done for earlier rows is already counted in span().
            const CGFloat need = cell.view.sizeThatFits({std::nullopt, std::nullopt}).width -
                                 plan.span(cell.column, last - cell.column + 1);
            if (need > 0) plan.widths[last] += need;
        }
    }
    // Fit the proposed width: narrowest columns first keep their width, the rest share what is left;
    // spare width goes to the columns of flexible cells.
    if (p.width && std::isfinite(*p.width) && columns > 0) {
        // Gaps are taken off first: 300 across 3 columns with spacing 8 leaves 284 for the widths.
        const CGFloat available = std::max<CGFloat>(0, *p.width - plan.hSpacing * static_cast<CGFloat>(columns - 1));
        const CGFloat total = std::accumulate(plan.widths.begin(), plan.widths.end(), CGFloat(0));
        if (total > available + 1e-9) {
            std::vector<std::size_t> order(columns);
            std::iota(order.begin(), order.end(), 0);
            // Going from narrowest to widest lets what a narrow column leaves unused pass on to
            // the wider ones. For widths 30, 100, 120 in 200, the first share is 66.7 and 30 is
            // kept; the remaining 170 is split into 85 and 85.
            std::stable_sort(order.begin(), order.end(),
                             [&](auto a, auto b) { return plan.widths[a] < plan.widths[b]; });
            CGFloat remaining = available;
            for (std::size_t k = 0; k < columns; ++k) {
                const CGFloat share = remaining / static_cast<CGFloat>(columns - k);
                plan.widths[order[k]] = std::min(plan.widths[order[k]], share);
                remaining -= plan.widths[order[k]];
            }
        } else {
            const auto count = static_cast<CGFloat>(std::count(flexible.begin(), flexible.end(), true));
            if (count > 0) {
                for (std::size_t c = 0; c < columns; ++c) {
                    // Flexible columns get equal parts of the spare width on top of their own, so
                    // they need not end up equally wide.
                    if (flexible[c]) plan.widths[c] += (available - total) / count;
                }
            }
        }
    }
    // Row heights: the tallest sized cell at its column width.
    for (const Row& row : plan.rows) {
        CGFloat h = 0;
        for (const Cell& cell : row.cells) {
            // A vertically unsized cell does not stretch its row; a row of only such cells has
            // height 0.
            if (cell.unsized.vertical) continue;
            const CGFloat width = plan.span(cell.column, cell.span);
            h = std::max(
                h,
                cell.view.sizeThatFits({cell.unsized.horizontal ? std::optional<CGFloat>(width) : width, std::nullopt})
                    .height);
        }
        plan.heights.push_back(h);
    }
    return plan;
}

CGSize GridLayout::sizeThatFits(const ProposedViewSize& p, LayoutSubviews subviews, std::any&) const {
    return plan(p, subviews).size();
}

void GridLayout::placeSubviews(const CGRect& bounds, const ProposedViewSize& p, LayoutSubviews subviews,
                               std::any&) const {
    const Plan plan = this->plan(p, subviews);
    const CGSize size = plan.size();
    CGFloat y = bounds.origin.y;
    for (std::size_t r = 0; r < plan.rows.size(); ++r) {
        const Row& row = plan.rows[r];
        const CGFloat h = plan.heights[r];
        // The engine never places a GridRow through its own layout here, so without this call the
        // row would have no frame and count as not placed.
        if (row.rowView)
            row.rowView->engine()->setFrame(row.rowView->element(), CGRect({bounds.origin.x, y}, {size.width, h}));
        for (const Cell& cell : row.cells) {
            CGFloat x = bounds.origin.x;
            for (std::size_t c = 0; c < cell.column; ++c) x += plan.widths[c] + plan.hSpacing;
            const CGRect slot({x, y}, {plan.span(cell.column, cell.span), h});
            const ProposedViewSize proposal = ProposedViewSize::from(slot.size);
            // An anchored cell pins its anchor point to the same fraction of the slot and skips
            // the column, row and grid alignments.
            if (cell.anchor) {
                const CGPoint at{slot.origin.x + cell.anchor->x * slot.size.width,
                                 slot.origin.y + cell.anchor->y * slot.size.height};
                cell.view.place(at, *cell.anchor, proposal);
                continue;
            }
            const CGSize s = cell.view.sizeThatFits(proposal);
            HorizontalAlignment ha = options.alignment.horizontal;
            // A column's alignment overrides the grid's, but only for cells of a single column.
            if (cell.span == 1 && cell.column < plan.columnAlignment.size() && plan.columnAlignment[cell.column]) {
                ha = *plan.columnAlignment[cell.column];
            }
            VerticalAlignment va = row.alignment.value_or(options.alignment.vertical);
            // The slot is an empty rectangle with no text, so baseline alignments are treated as
            // bottom.
            if (va == VerticalAlignment::firstTextBaseline || va == VerticalAlignment::lastTextBaseline)
                va = VerticalAlignment::bottom;
            // Aligning means making the slot's guide and the cell's guide coincide: a cell 40 wide
            // centred in a slot of 100 is shifted by 50 - 20 = 30.
            const ViewDimensions slotDims{slot.size.width, slot.size.height};
            const ViewDimensions cellDims{s.width, s.height};
            cell.view.place({slot.origin.x + slotDims[ha] - cellDims[ha], slot.origin.y + slotDims[va] - cellDims[va]},
                            UnitPoint::topLeading(), proposal);
        }
        y += h + plan.vSpacing;
    }
}

}  // namespace DeclarativeUI::detail

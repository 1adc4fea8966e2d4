// The grid's layout and its row node (private).
#pragma once

#include "DeclarativeUI/Grid.h"
#include "core/Nodes.h"
#include "layout/StackLayout.h"

namespace DeclarativeUI::detail {

// A row of a grid: one unit for the grid, whose cells the grid lays out itself.
class GridRowNode final : public WrapperNode {
public:
    GridRowNode(GridRowOptions options, std::vector<std::pair<std::string, View>> cells)
        : WrapperNode("GridRow", std::move(cells)), options(options) {
        transparent = false;
    }
    GridRowOptions options;
};

class GridLayout final : public BuiltinLayout {
public:
    explicit GridLayout(GridOptions options) : options(options) {}
    CGSize sizeThatFits(const ProposedViewSize& p, LayoutSubviews subviews, std::any& cache) const override;
    void placeSubviews(const CGRect& bounds, const ProposedViewSize& p, LayoutSubviews subviews,
                       std::any& cache) const override;
    std::string_view typeName() const override { return "Grid"; }
    GridOptions options;

private:
    struct Plan;
    Plan plan(const ProposedViewSize& p, LayoutSubviews subviews) const;
};

}  // namespace DeclarativeUI::detail

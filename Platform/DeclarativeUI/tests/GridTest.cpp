/*
 * Checks the column widths, row heights and cell positions of Grid against frames worked out by
 * hand. A column is as wide as its widest ordinary cell, a spanning cell widens the last column it
 * covers, and a shortage is taken from the widest column first. Cells are found by accessibility
 * identifier, and most of them are compared through expectFrame.
 */
#include "DeclarativeUI/Grid.h"

#include <gtest/gtest.h>

#include "support/LayoutSupport.h"

namespace DeclarativeUI {
namespace {

using namespace testing;

// Prints both frames and the whole tree on a mismatch, as one wrong column can move several cells.
void expectFrame(const ViewHost& host, const std::string& id, CGRect want) {
    const CGRect got = frameOf(host, id);
    EXPECT_TRUE(nearlyEqual(got, want)) << id << ": got " << got << " want " << want << "\n" << host.root().describe();
}

// The grid is 10 + 16 + 30 = 56 wide and 20 + 8 + 5 + 8 + 5 = 46 high. The clear cell claims
// nothing itself and is given the 10 by 5 that its neighbours define.
TEST(Grid, ColumnsTakeTheWidestCellAndUnsizedCellsClaimNothing) {
    ViewHost host(Grid({.alignment = Alignment::leading(), .horizontalSpacing = 16, .verticalSpacing = 8},
                       {GridRow({box("a", 10, 10), box("b", 30, 20)}),
                        GridRow({View(Color::clear()).gridCellUnsizedAxes().accessibilityIdentifier("empty"),
                                 box("c", 20, 5).gridColumnAlignment(HorizontalAlignment::trailing)}),
                        box("full", 5, 5)})
                      .accessibilityIdentifier("grid"),
                  fixedOptions({100, 100}));
    // Columns 10 and 30 wide, rows 20, 5 and 5 high.
    expectFrame(host, "grid", {0, 0, 56, 46});
    expectFrame(host, "a", {0, 5, 10, 10});
    expectFrame(host, "b", {26, 0, 30, 20});
    expectFrame(host, "empty", {0, 28, 10, 5});
    // The second column runs from 26 to 56, so a cell 20 wide starts at 36.
    expectFrame(host, "c", {36, 28, 20, 5});   // its column is trailing-aligned
    expectFrame(host, "full", {0, 41, 5, 5});  // outside a row: spans both columns, leading
}

TEST(Grid, SpanningCellsWidenTheirLastColumnAndFlexibleColumnsTakeSpareWidth) {
    {
        ViewHost host(
            Grid({.horizontalSpacing = 4, .verticalSpacing = 0},
                 {GridRow({box("a", 10, 10), box("b", 10, 10)}), GridRow({box("wide", 40, 10).gridCellColumns(2)})})
                .fixedSize()
                .accessibilityIdentifier("grid"),
            fixedOptions({100, 100}));
        EXPECT_TRUE(nearlyEqual(frameOf(host, "grid").size, CGSize{40, 20}));
        // Positions are taken from the grid's own origin, so its place in the host does not
        // matter.
        const CGRect grid = frameOf(host, "grid");
        // The spanning cell needs 40 and finds 10 + 4 in the first column and the gap, so column 2
        // grows from 10 to 26 and b has 8 free on either side.
        expectFrame(host, "b", {grid.minX() + 14 + 8, grid.minY(), 10, 10});  // column 2 is 26 wide, centred
    }
    {
        ViewHost host(Grid({GridRow({box("a", 10, 10), View(Color::red())
                                                           .frame({.maxWidth = infinity})
                                                           .frame(std::nullopt, 4)
                                                           .accessibilityIdentifier("flex")})}),
                      fixedOptions({100, 100}));
        expectFrame(host, "flex", {18, 3, 82, 4});  // 100 less 8 spacing less 10
    }
}

// At 5 points a character the ideal widths are 10 and 50 in a space of 40: the short cell keeps
// its 10 and the long one has to wrap within 30.
TEST(Grid, NarrowProposalsShrinkTheWidestColumnsFirst) {
    ViewHost host(Grid({.horizontalSpacing = 0, .verticalSpacing = 0},
                       {GridRow({text10("ab").accessibilityIdentifier("short"),
                                 text10("abcdefghij").accessibilityIdentifier("long")})}),
                  fixedOptions({40, 100}));
    EXPECT_NEAR(frameOf(host, "short").size.width, 10, 1e-9);
    EXPECT_LE(frameOf(host, "long").size.width, 30 + 1e-9);
}

}  // namespace
}  // namespace DeclarativeUI

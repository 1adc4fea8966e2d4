/*
 * Checks the arithmetic that splits items into lines and sizes them, with plain numbers and no
 * views. `breakLines` takes items with a lower and an upper bound, a spacing and a priority, and
 * returns lines of index, size and leading space. Items are gathered by their lower bounds and
 * spacings, and the breadth left over is then shared out by priority. `sizeLine` and
 * `groupByPriority`, which deal with a single line, are also tested directly.
 */
#include "VurizUI/Layouts/FlowLineBreaking.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace VurizUI {

// Declared outside the unnamed namespace, next to the type it prints, so that GoogleTest finds it
// by argument-dependent lookup and failures show readable values. The order matches the braces in
// the expected lines.
std::ostream& operator<<(std::ostream& os, const FlowLineItemOutput& o) {
    return os << "{" << o.index << ", " << o.size << ", " << o.leadingSpace << "}";
}

namespace {

constexpr CGFloat kUnbounded = std::numeric_limits<CGFloat>::infinity();

// With equal bounds an item is rigid; the gap between them is how far it can grow.
FlowLineItemInput item(CGFloat lower, CGFloat upper, CGFloat spacing = 0, double priority = 0) {
    return {.size = {lower, upper}, .spacing = spacing, .priority = priority};
}

struct BreakCase {
    std::string name;
    std::vector<FlowLineItemInput> items;
    CGFloat availableSpace;
    std::vector<FlowLine> expected;
};

class BreakLinesTest : public ::testing::TestWithParam<BreakCase> {};

TEST_P(BreakLinesTest, GivesTheExpectedLines) {
    const BreakCase& c = GetParam();
    EXPECT_EQ(breakLines(c.items, c.availableSpace), c.expected);
}

// In the second case the lower bounds 30 + 20 + 10 and spacings 5 + 5 use 70 of 100, leaving 30.
// The rigid item takes nothing of its share of 10, so the next gets 30 / 2 = 15 and becomes 35,
// and the last gets the other 15 and becomes 25. For the exact fit, 50 + 5 + 45 = 100 stays on one
// line, while 46 makes 101 and breaks. The item that moves down then loses its spacing.
const std::vector<BreakCase> kBreakCases = {
    {.name = "NoItemsNoLines", .items = {}, .availableSpace = 100, .expected = {}},
    {.name = "SpareBreadthToTheLeastFlexibleFirst",
     .items = {item(30, 30), item(20, 60, 5), item(10, 1000, 5)},
     .availableSpace = 100,
     .expected = {{{0, 30, 0}, {1, 35, 5}, {2, 25, 5}}}},
    {.name = "HigherPriorityTakesAllSpareBreadth",
     .items = {item(10, 50, 0, 1), item(10, 50, 0, 0)},
     .availableSpace = 50,
     .expected = {{{0, 40, 0}, {1, 10, 0}}}},
    {.name = "ExactFitStaysOnTheLine",
     .items = {item(50, 50), item(45, 45, 5)},
     .availableSpace = 100,
     .expected = {{{0, 50, 0}, {1, 45, 5}}}},
    {.name = "OneOverExactFitBreaks",
     .items = {item(50, 50), item(46, 46, 5)},
     .availableSpace = 100,
     .expected = {{{0, 50, 0}}, {{1, 46, 0}}}},
    {.name = "FirstChildSpacingIsNotCounted",
     .items = {item(50, 50, 30), item(50, 50, 0)},
     .availableSpace = 100,
     .expected = {{{0, 50, 0}, {1, 50, 0}}}},
    {.name = "ChildStartingALineDropsItsSpacing",
     .items = {item(60, 60), item(60, 60, 10), item(30, 30, 10)},
     .availableSpace = 100,
     .expected = {{{0, 60, 0}}, {{1, 60, 0}, {2, 30, 10}}}},
    {.name = "OversizedChildAloneAtItsLowerBound",
     .items = {item(150, 200, 8)},
     .availableSpace = 100,
     .expected = {{{0, 150, 0}}}},
    {.name = "OversizedChildInTheMiddleClosesTheLineAndStartsFresh",
     .items = {item(40, 40), item(150, 150, 5), item(40, 40, 5), item(50, 50, 5)},
     .availableSpace = 100,
     .expected = {{{0, 40, 0}}, {{1, 150, 0}}, {{2, 40, 0}, {3, 50, 5}}}},
    {.name = "InfiniteSpaceGivesEveryUpperBound",
     .items = {item(10, 30, 4), item(5, kUnbounded, 4), item(0, 0, 4)},
     .availableSpace = kUnbounded,
     .expected = {{{0, 30, 0}, {1, kUnbounded, 4}, {2, 0, 4}}}},
    {.name = "NaNShareGivesTheWholeFlexibility",
     // Infinite spare breadth minus an infinite grant leaves NaN for the lower priority.
     .items = {item(10, kUnbounded), item(10, 20), item(5, 7, 0, -1)},
     .availableSpace = kUnbounded,
     .expected = {{{0, kUnbounded, 0}, {1, 20, 0}, {2, 7, 0}}}},
    {.name = "PrioritiesVisitedHighestFirst",
     // Spare 30: priority 2 grows by 5, priority 0.5 takes the other 25, priority -1 stays.
     .items = {item(10, 40, 0, -1), item(10, 15, 0, 2), item(10, 100, 0, 0.5)},
     .availableSpace = 60,
     .expected = {{{0, 10, 0}, {1, 15, 0}, {2, 35, 0}}}},
    {.name = "SharesCappedAndPassedOn",
     // Spare 30 among three: 10 each offered; the first can grow 2, the rest share 28.
     .items = {item(10, 12), item(10, 100), item(10, 100)},
     .availableSpace = 60,
     .expected = {{{0, 12, 0}, {1, 24, 0}, {2, 24, 0}}}},
};

INSTANTIATE_TEST_SUITE_P(FlowLineBreaking, BreakLinesTest, ::testing::ValuesIn(kBreakCases),
                         [](const auto& info) { return info.param.name; });

TEST(FlowLineBreaking, LinesGatheredAtAnExactFitAreNeverDroppedByRounding) {
    // Awkward binary fractions: the line's own total is compared again when it is sized, and must
    // agree with the running sums that gathered it.
    const std::vector<std::vector<CGFloat>> widths = {
        {0.1, 0.2, 0.3}, {0.7, 0.1, 0.2, 0.4}, {1e16, 1, 1, 1}, {0.3, 0.6, 0.1, 0.9, 0.7}};
    for (const auto& w : widths) {
        std::vector<FlowLineItemInput> items;
        // The lower bounds and the spacings are summed apart, in item order, and added once at the
        // end. Another order could round differently, and the space would no longer be an exact
        // fit. With 1e16, for instance, adding 1 at a time changes nothing, while adding 3 at once
        // does.
        CGFloat lowers = 0, spacings = 0;
        for (std::size_t i = 0; i < w.size(); ++i) {
            items.push_back(item(w[i], w[i], w[i] / 3));
            lowers += w[i];
            // The first item's spacing is left out because an item that starts a line drops it.
            if (i > 0) spacings += w[i] / 3;
        }
        const auto lines = breakLines(items, lowers + spacings);
        ASSERT_EQ(lines.size(), 1u) << w.front();
        ASSERT_EQ(lines[0].size(), w.size());
        // Each item must still be there and in its original order, not just the right number of
        // them.
        for (std::size_t i = 0; i < w.size(); ++i) EXPECT_EQ(lines[0][i].index, i);
    }
}

TEST(FlowLineBreaking, SizeLineRefusesEmptyAndOverfullLines) {
    EXPECT_EQ(sizeLine({}, 100), std::nullopt);
    // The first member's spacing of 9 is dropped, so the line needs 50 + 6 + 45 = 101. A space of
    // 100 is refused, 101 fits exactly, and 102 leaves 1 spare, which goes to the first member
    // because the second cannot grow. The result carries the members' own indices, 3 and 4, not
    // their positions.
    const std::vector<FlowLineMember> members = {{3, item(50, 60, 9)}, {4, item(45, 45, 6)}};
    EXPECT_EQ(sizeLine(members, 100), std::nullopt);
    EXPECT_EQ(sizeLine(members, 101), (FlowLine{{3, 50, 0}, {4, 45, 6}}));
    EXPECT_EQ(sizeLine(members, 102), (FlowLine{{3, 51, 0}, {4, 45, 6}}));
}

TEST(FlowLineBreaking, GroupsByPriorityHighestFirstInLineOrder) {
    const std::vector<FlowLineMember> members = {{7, item(1, 1, 0, 0)},
                                                 {8, item(1, 1, 0, 2)},
                                                 {9, item(1, 1, 0, -0.0)},
                                                 {10, item(1, 1, 0, std::numeric_limits<double>::quiet_NaN())},
                                                 {11, item(1, 1, 0, 2)}};
    const auto groups = groupByPriority(members);
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].priority, 2);
    ASSERT_EQ(groups[0].members.size(), 2u);
    // `first` is the member's position in the line and `offset` is the item's own index. The two
    // members with priority 2 stand at positions 1 and 4 and carry the indices 8 and 11.
    EXPECT_EQ(groups[0].members[0].first, 1u);
    EXPECT_EQ(groups[0].members[1].first, 4u);
    EXPECT_EQ(groups[0].members[1].second.offset, 11u);
    EXPECT_EQ(groups[1].priority, 0);
    // Priorities 0 and -0.0 compare equal, so items 7 and 9 share one group.
    ASSERT_EQ(groups[1].members.size(), 2u);
    EXPECT_EQ(groups[1].members[1].second.offset, 9u);
    // NaN is ordered after every number and gets a group of its own. It is unequal even to itself,
    // so the check has to use `isnan` instead of an equality.
    EXPECT_TRUE(std::isnan(groups[2].priority));
}

}  // namespace
}  // namespace VurizUI

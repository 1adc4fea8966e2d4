// Flow line breaking: splits children laid out one after another along a main axis into lines, and
// shares each line's spare breadth among its children.
//
// Pure arithmetic over plain numbers ("breadth" is a length along the main axis). Each child gives
// the range of breadths it accepts, the space it wants before itself and its layout priority; the
// result lists, line by line, which child gets which breadth and how much space precedes it. Every
// child lands in exactly one line, in order; the first child of a line never has space before it.
// A child too wide for any line gets a line of its own at its smallest breadth and overflows.
//   auto lines = breakLines(items, 100);   // lines[0][1].size, lines[0][1].leadingSpace, ...
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "CoreGraphics/CGGeometry.h"

namespace VurizUI {

using CoreGraphics::CGFloat;

// One child's wishes, in child order.
struct FlowLineItemInput {
    // A closed range of breadths: `lowerBound` ≤ `upperBound`.
    struct Range {
        CGFloat lowerBound = 0;
        CGFloat upperBound = 0;
        friend constexpr bool operator==(const Range&, const Range&) = default;
    };

    // The breadths the child accepts.
    Range size;
    // The space the child wants between itself and the child before it on the same line (not used
    // when it starts a line).
    CGFloat spacing = 0;
    // Spare breadth goes to higher priorities first.
    double priority = 0;

    // Returns how much the child can grow: upper bound − lower bound.
    constexpr double flexibility() const { return size.upperBound - size.lowerBound; }
};

// What one child gets.
struct FlowLineItemOutput {
    // The child's position in the input.
    std::size_t index = 0;
    // The breadth given to the child.
    CGFloat size = 0;
    // The space before the child on its line (0 for the first child of a line).
    CGFloat leadingSpace = 0;
    friend constexpr bool operator==(const FlowLineItemOutput&, const FlowLineItemOutput&) = default;
};

using FlowLine = std::vector<FlowLineItemOutput>;

// A child gathered into a line: its input position and its wishes.
struct FlowLineMember {
    std::size_t offset = 0;
    FlowLineItemInput element;
};

// The members of one line that share a priority, with their positions in the line (line order).
struct FlowPriorityGroup {
    double priority = 0;
    std::vector<std::pair<std::size_t, FlowLineMember>> members;
};

// Returns the lines of `items` for lines `availableSpace` long (+∞: unbounded). A child joins the
// current line while the lower bounds plus the spacings of all but the line's first child do not
// exceed `availableSpace` (an exact fit joins); a child whose lower bound alone exceeds it gets a
// line of its own at that lower bound. Spare breadth is shared by `sizeLine`. No items, no lines.
std::vector<FlowLine> breakLines(std::span<const FlowLineItemInput> items, CGFloat availableSpace);

// Returns the breadths and leading spaces of one gathered line, or nothing when the line is empty or
// its lower bounds plus the spacings of all but its first member exceed `availableSpace`. Every
// member starts at its lower bound; the rest goes to the highest priority first and, inside one
// priority, the least flexible members are served first, each offered an equal share of what is
// left and never more than it can grow (a share that is not a number gives the whole flexibility).
std::optional<FlowLine> sizeLine(std::span<const FlowLineMember> items, CGFloat availableSpace);

// Returns the members grouped by priority, highest priority first (a NaN priority counts as the
// lowest; +0 and −0 are one group), each group in line order with the members' positions in the line.
std::vector<FlowPriorityGroup> groupByPriority(std::span<const FlowLineMember> items);

}  // namespace VurizUI

// VurizListRowPosition: where a row stands in a group of rows placed directly in a stack (without a
// card), so that it draws a card-like surface of its own with the right corners rounded.
//
// A row inside a card, or anywhere else that draws the surface behind it, has no position.
//   VurizListRow(title, {}, {}, {}, VurizListRowPosition::top, {})
#pragma once

#include <array>

namespace VurizUI {

enum class VurizListRowPosition {
    single,  // a lone row: every corner rounded
    top,     // the first row of a group: top corners rounded
    middle,  // a row between others: square corners
    bottom,  // the last row of a group: bottom corners rounded
};

// Every position, in declaration order.
inline constexpr std::array<VurizListRowPosition, 4> allVurizListRowPositions = {
    VurizListRowPosition::single, VurizListRowPosition::top, VurizListRowPosition::middle,
    VurizListRowPosition::bottom};

}  // namespace VurizUI

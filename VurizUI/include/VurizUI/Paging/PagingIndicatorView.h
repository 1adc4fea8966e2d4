// PagingIndicatorView: a row of page dots, the dot of the current page in the active colour.
//
// Pair it with a paging view through your own state; nothing connects the two. A `currentPage`
// outside 0 ..< `totalPages` leaves every dot inactive; a `totalPages` of 0 or below gives an empty
// row. The two dot colours are adaptive and built once.
//   PagingIndicatorView{.currentPage = 2, .totalPages = 5}
#pragma once

#include "DeclarativeUI/Color.h"
#include "DeclarativeUI/View.h"

namespace VurizUI {

struct PagingIndicatorView {
    int currentPage = 0;
    int totalPages = 0;

    // Returns an HStack (spacing 8) of 8 × 8 circles, one per page.
    DeclarativeUI::View body() const;

    // 090A0B in the light appearance, 5E646F in the dark one.
    static const DeclarativeUI::Color& activeDotColor();
    // D5DADF in the light appearance, 363C4A in the dark one.
    static const DeclarativeUI::Color& inactiveDotColor();
};

}  // namespace VurizUI

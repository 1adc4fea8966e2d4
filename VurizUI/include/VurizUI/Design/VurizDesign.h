// VurizDesign: the layout values several parts of the kit share, the environment flag by which a
// sheet that sizes itself to its content tells that content so, and the padding that keeps content a
// minimum distance from the container's edge while counting the safe area towards it.
//
// `minimumIncludingSafeAreaPadding` pads by max(minimum − safe-area inset, 0) on the edges asked
// for, measured from a clear reader behind the content; inside a fit-to-content sheet the insets
// only grow while the width stays within 1 point (the padding moves the sheet, which would otherwise
// change the insets back and forth). No padding before the first measurement. Main thread only.
//   header.modifier(MinimumIncludingSafeAreaPadding(EdgeSet::top(), VurizDesign::SafeArea::minimumTopPadding))
#pragma once

#include <optional>

#include "DeclarativeUI/Context.h"
#include "DeclarativeUI/Geometry.h"
#include "DeclarativeUI/View.h"

namespace VurizUI {

namespace VurizDesign {

namespace Sheet {
// The preferred corner radius of the kit's fit-to-content sheets.
inline constexpr DeclarativeUI::CGFloat cornerRadius = 32;
}  // namespace Sheet

namespace Tablet {
// A content width for tablet layouts.
inline constexpr DeclarativeUI::CGFloat maxWidth = 400;
}  // namespace Tablet

namespace SafeArea {
// The least distance of a screen's top content from the top edge, safe area included.
inline constexpr DeclarativeUI::CGFloat minimumTopPadding = 20;
}  // namespace SafeArea

// The default padding of the kit's button styles.
inline constexpr DeclarativeUI::EdgeInsets contentInsets{16, 16, 16, 16};

}  // namespace VurizDesign

struct MinimumIncludingSafeAreaPadding {
    // The geometry a padding decision was last made from.
    struct Measurement {
        DeclarativeUI::EdgeInsets safeArea;
        DeclarativeUI::CGFloat width = 0;
        friend bool operator==(const Measurement&, const Measurement&) = default;
    };

    DeclarativeUI::EdgeSet edges;
    DeclarativeUI::CGFloat minimum = 0;

    MinimumIncludingSafeAreaPadding(DeclarativeUI::EdgeSet edges, DeclarativeUI::CGFloat minimum)
        : edges(edges), minimum(minimum) {}

    // Returns the top and bottom padding for a measurement (none: 0 and 0).
    DeclarativeUI::EdgeInsets padding(const std::optional<Measurement>& measurement) const;
    // Returns the measurement to keep after a report of `safeArea` at `width`.
    static Measurement update(const std::optional<Measurement>& previous, const DeclarativeUI::EdgeInsets& safeArea,
                              DeclarativeUI::CGFloat width, bool isSizedToFitSheet);

    DeclarativeUI::View body(DeclarativeUI::View content, DeclarativeUI::Context& context) const;
};

namespace ViewExt {

// Applies MinimumIncludingSafeAreaPadding with `edges` (top and/or bottom) and `minimum`.
DeclarativeUI::View minimumIncludingSafeAreaPadding(const DeclarativeUI::View& view, DeclarativeUI::EdgeSet edges,
                                                    DeclarativeUI::CGFloat minimum);

}  // namespace ViewExt

}  // namespace VurizUI

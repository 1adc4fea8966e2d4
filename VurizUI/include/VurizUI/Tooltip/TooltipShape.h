// TooltipShape: the outline of a tooltip bubble — a body with continuous rounded corners and a tail
// that points at the anchor, on the bottom edge (pointing down) or on the top edge (pointing up).
//
// The tail is a symmetric 56-point bump centred on `tailCenterX`, or, when that x is closer than 38
// points to either side, a corner tail running straight down (or up) from the body's side. Both tail
// outlines are stored as outline texts (absolute M, L, H, V, C and Z commands) read once per process
// by `parseOutline`. The same 38-point rule gives the text alignment of the bubble's content. The
// outline is the union of body and tail (non-zero winding); curves are flattened to within a fraction
// of a point for the boolean operations. Outlines are built once and shared; any thread.
//   Path p = TooltipShape{.tailCenterX = 100, .tailOnTop = false}.path({0, 0, 200, 60});
#pragma once

#include <cstddef>
#include <string_view>

#include "CoreGraphics/CGPath.h"
#include "DeclarativeUI/Environment.h"
#include "DeclarativeUI/Geometry.h"
#include "DeclarativeUI/Shapes.h"

namespace VurizUI {

class TooltipShape final : public DeclarativeUI::ShapeBase<TooltipShape> {
public:
    TooltipShape(CoreGraphics::CGFloat tailCenterX, bool tailOnTop) : tailCenterX(tailCenterX), tailOnTop(tailOnTop) {}

    // The tail's centre, measured from the left edge of the rectangle the shape is drawn in (from its
    // leading edge right to left, where shapes are drawn mirrored with their layout).
    CoreGraphics::CGFloat tailCenterX = 0;
    // True: the tail is on the top edge and points up; false: on the bottom edge, pointing down.
    bool tailOnTop = false;

    // The strip of the rectangle the tail is drawn in.
    static constexpr double tailBand = 13;
    static constexpr double cornerRadius = 16;
    // A tail centre closer than this to either side gives a corner tail.
    static constexpr double cornerThreshold = 38;
    // The longest outline text `parseOutline` reads; a longer one gives an empty path.
    static constexpr std::size_t maximumOutlineLength = 64 * 1024;

    // Returns the union of the body and the tail in `rect`.
    CoreGraphics::CGPath path(const CoreGraphics::CGRect& rect) const override;

    // Returns the content's alignment for a tail at `tailCenterX` in a bubble `width` wide: towards a
    // corner tail or a tail in the outer thirds, centred otherwise. Right to left the shape is drawn
    // mirrored with its layout, so the same x is the same side relative to the leading edge and the
    // answer is the same in both directions.
    static DeclarativeUI::TextAlignment textAlignment(CoreGraphics::CGFloat tailCenterX, CoreGraphics::CGFloat width,
                                                      DeclarativeUI::LayoutDirection layoutDirection);

    // Reads an outline text: absolute "M", "L", "H", "V", "C" and "Z" with their numbers (no sign but
    // "-", no exponent, numbers read the same in every locale). Never fails: a number that does not
    // convert counts as 0, missing arguments count as 0, a letter in place of an argument is consumed
    // as 0, numbers of other commands are dropped and characters outside the grammar are skipped.
    static CoreGraphics::CGMutablePath parseOutline(std::string_view outline);

    // The stored outlines, parsed on first use: the centre tail's curve, the closed centre tail and
    // the closed corner tail.
    static const CoreGraphics::CGPath& centerTailCurve();
    static const CoreGraphics::CGPath& centerTailOutline();
    static const CoreGraphics::CGPath& cornerTailOutline();
};

}  // namespace VurizUI

// Styled lines: the drawn decorations of a decorated text — fills, highlight bands, solid or dotted
// underlines and strikethroughs — built from the token frames its words publish.
//
// `styledLineShapes` computes every shape's frame (centre and size in the frames' coordinate space),
// paint and kind; `DecoratedText::styledLineLayers` draws them back to front. Frames of one look
// (equal fill boxes within one insertion, equal underlines, equal strikethroughs within one span,
// highlights by colour) share bars; widths grow from the leading edge with their reveals.
// `DotRow` is the dotted underline's shape. Pure functions, main thread for the views.
//   DotRow(2, 6).path(CGRect(0, 0, 28, 2))   // five dots, centres 6.5 apart
#pragma once

#include <string>
#include <vector>

#include "CoreGraphics/CGPath.h"
#include "DeclarativeUI/Shapes.h"
#include "VurizUI/Text/TokenFrames.h"

namespace VurizUI {

// A row of round dots that fills its width exactly: the first dot touches the leading edge, the last
// the trailing edge, centres at least max(diameter, pitch) apart when the row is that long.
class DotRow final : public DeclarativeUI::ShapeBase<DotRow> {
public:
    DotRow(CGFloat dotDiameter, CGFloat nominalPitch) : dotDiameter(dotDiameter), nominalPitch(nominalPitch) {}
    // The most dots a row has; a longer row spaces them further apart.
    static constexpr long maximumDotCount = 4096;
    // Returns the dots for `rect` (x from the shape's own origin). A row narrower than one dot, or
    // one whose diameter and pitch are both 0 or less, has no dots.
    CoreGraphics::CGPath path(const CGRect& rect) const override;
    CGFloat dotDiameter;
    CGFloat nominalPitch;
};

// One drawn decoration.
struct StyledLineShape {
    enum class Kind {
        roundedRectangle,  // fills and highlights (continuous corners of `cornerRadius`)
        capsule,           // solid underlines and strikethroughs
        dotRow,            // dotted underlines (`dotDiameter`, `pitch`)
    };
    // The bar's id; fills are told apart by box and insertion too (see `key`).
    std::string id;
    // "fill-<box>-<insertion key>", "underline-<n>" or the bar id: the drawn item's identity.
    std::string key;
    Kind kind = Kind::roundedRectangle;
    CGFloat centerX = 0;
    CGFloat centerY = 0;
    CGFloat width = 0;
    CGFloat height = 0;
    DeclarativeUI::Color color;
    CGFloat cornerRadius = 0;
    CGFloat dotDiameter = 0;
    CGFloat pitch = 0;
    friend bool operator==(const StyledLineShape&, const StyledLineShape&) = default;
};

// The four layers, back to front.
struct StyledLineLayers {
    std::vector<StyledLineShape> fills;
    std::vector<StyledLineShape> highlights;
    std::vector<StyledLineShape> underlines;
    std::vector<StyledLineShape> strikethroughs;
};

// Returns the shapes `text` draws for the collected frames.
StyledLineLayers styledLineShapes(const DecoratedText& text, const std::vector<TokenFrame>& frames);

}  // namespace VurizUI

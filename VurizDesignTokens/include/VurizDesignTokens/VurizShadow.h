// VurizShadow: a design-system elevation effect — an ordered list of layers, each a colour, an
// offset, a blur, a spread and whether it is an inner shadow — and its 8 tokens.
//
// Tokens are static accessors built on first read and kept for the life of the process (any thread);
// every layer has its own colour object. `ViewExt::vurizShadow` draws a shadow's drop-shadow layers
// under a view: last layer first (innermost), inner shadows skipped, radius max(0, blur / 2 + spread).
//   View card = ViewExt::vurizShadow(content, VurizShadow::token2());
#pragma once

#include <vector>

#include "CoreGraphics/CGGeometry.h"
#include "DeclarativeUI/Color.h"
#include "DeclarativeUI/View.h"
#include "VurizDesignTokens/VurizColor.h"

namespace VurizDesignTokens {

class VurizShadow {
public:
    struct Layer {
        VurizColor color;
        CoreGraphics::CGFloat x;
        CoreGraphics::CGFloat y;       // positive is downwards
        CoreGraphics::CGFloat blur;    // drawn as a blur radius of half this value
        CoreGraphics::CGFloat spread;  // grows (or, negative, shrinks) the blur radius
        bool inset;                    // an inner shadow, which the view modifier does not draw
    };

    explicit VurizShadow(std::vector<Layer> layers) : layers_(std::move(layers)) {}
    const std::vector<Layer>& layers() const { return layers_; }

    // The 8 shadow tokens.
#include "VurizDesignTokens/VurizShadowTokens.inc"

private:
    std::vector<Layer> layers_;
};

// One drop-shadow modifier the view modifier applies.
struct ShadowStep {
    DeclarativeUI::Color color;
    CoreGraphics::CGFloat radius;
    CoreGraphics::CGFloat x;
    CoreGraphics::CGFloat y;
};

// Returns the drop-shadow modifiers in the order they are applied (innermost first): the layers
// from last to first, inner shadows skipped, radius max(0, blur × 0.5 + spread).
std::vector<ShadowStep> shadowSteps(const VurizShadow& shadow);

namespace ViewExt {

// Returns `view` type-erased, then for each step of `shadowSteps` given that drop shadow and
// type-erased again. A shadow without drop layers gives the view wrapped once. Build views on the
// main thread.
DeclarativeUI::View vurizShadow(const DeclarativeUI::View& view, const VurizShadow& shadow);

}  // namespace ViewExt
}  // namespace VurizDesignTokens

// VurizTextStyle: a design-system text style — point size, font weight and font design, all three
// always present — and its 20 tokens.
//
// A plain value: equal when size (floating-point ==), weight and design are equal; the hash feeds the
// size (so +0 and −0 hash alike), the weight and the design. `font()` builds the framework's system
// font from the three fields on every call. Any size is kept, zero and negative included. Each token
// is a static accessor built on first read and kept for the life of the process (any thread).
//   Text("Hi").font(VurizTextStyle::semiboldRounded13().font())
#pragma once

#include <cstddef>
#include <functional>

#include "CoreGraphics/CGGeometry.h"
#include "DeclarativeUI/Font.h"

namespace VurizDesignTokens {

class VurizTextStyle {
public:
    VurizTextStyle(CoreGraphics::CGFloat size, DeclarativeUI::Font::Weight weight, DeclarativeUI::Font::Design design)
        : size_(size), weight_(weight), design_(design) {}

    CoreGraphics::CGFloat size() const { return size_; }
    DeclarativeUI::Font::Weight weight() const { return weight_; }
    DeclarativeUI::Font::Design design() const { return design_; }

    // Returns Font::system(size, weight, design), with the weight and design always passed.
    DeclarativeUI::Font font() const;

    friend bool operator==(const VurizTextStyle&, const VurizTextStyle&) = default;

    // The 20 text-style tokens, in catalogue order.
#include "VurizDesignTokens/VurizTextStyleTokens.inc"

private:
    CoreGraphics::CGFloat size_;
    DeclarativeUI::Font::Weight weight_;
    DeclarativeUI::Font::Design design_;
};

}  // namespace VurizDesignTokens

template <>
struct std::hash<VurizDesignTokens::VurizTextStyle> {
    std::size_t operator()(const VurizDesignTokens::VurizTextStyle& style) const noexcept;
};

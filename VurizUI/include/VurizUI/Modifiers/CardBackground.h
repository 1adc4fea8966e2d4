// The kit's card look as view operations: content padded inside a filled continuous rounded
// rectangle, with a colour or AI-gradient outline, an optional shadow and optional clipping; and the
// standard card (the white/#21252C surface of radius 24 with shadow token 2).
//   ViewExt::cardBackground(content, Color::white(), EdgeSet::all(), 16, 20,
//                           CardBorder{CardBorder::Stroke::gradient(), 2}, VurizShadow::token2(), true)
#pragma once

#include <optional>
#include <variant>
#include <vector>

#include "DeclarativeUI/Color.h"
#include "DeclarativeUI/Geometry.h"
#include "DeclarativeUI/Paint.h"
#include "DeclarativeUI/View.h"
#include "VurizDesignTokens/VurizShadow.h"
#include "VurizUI/Modifiers/CardBackgroundShape.h"

namespace VurizUI {

struct CardBorder {
    // A plain colour outline, or the AI gradient.
    class Stroke {
    public:
        static Stroke color(DeclarativeUI::Color color) { return Stroke(std::move(color)); }
        static Stroke gradient() { return Stroke(std::nullopt); }
        // Returns the outline colour, or none for the gradient.
        const std::optional<DeclarativeUI::Color>& colorValue() const { return color_; }
        bool isGradient() const { return !color_; }

    private:
        explicit Stroke(std::optional<DeclarativeUI::Color> c) : color_(std::move(c)) {}
        std::optional<DeclarativeUI::Color> color_;
    };

    Stroke stroke;
    CoreGraphics::CGFloat width = 1;
};

// The AI gradient colours as cards draw them (the brand gradient reversed), opaque sRGB.
std::vector<DeclarativeUI::Color> cardOutlineGradientColors();
// The outline gradient: the colours above along the 190° direction.
DeclarativeUI::LinearGradient cardOutlineGradient();
// Returns the outline for `border` on a rounded rectangle of `cornerRadius`: a colour stroke centred on
// the edge, or a gradient stroke kept inside the bounds.
DeclarativeUI::View cardOutline(const CardBorder& border, CoreGraphics::CGFloat cornerRadius);

namespace ViewExt {

DeclarativeUI::View cardBackground(const DeclarativeUI::View& view, const DeclarativeUI::Color& color,
                                   DeclarativeUI::EdgeSet edges, CoreGraphics::CGFloat padding,
                                   CoreGraphics::CGFloat cornerRadius, const CardBorder& border,
                                   const std::optional<VurizDesignTokens::VurizShadow>& shadow, bool clipsContent);

DeclarativeUI::View standardCardBackground(const DeclarativeUI::View& view);

}  // namespace ViewExt
}  // namespace VurizUI

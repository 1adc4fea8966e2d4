#include "VurizUI/Modifiers/CardBackground.h"

#include <cmath>
#include <numbers>

#include "DeclarativeUI/Shapes.h"
#include "VurizDesignTokens/VurizColor.h"
#include "VurizUI/Effects/GlowEffects.h"
#include "VurizUI/Modifiers/ConditionalModifiers.h"

namespace VurizUI {

using namespace DeclarativeUI;
using CoreGraphics::CGFloat;

namespace {

// The gradient's direction, in degrees, on the unit square of the stroked shape.
constexpr double kOutlineDegrees = 190;

}  // namespace

std::vector<Color> cardOutlineGradientColors() {
    const auto& ai = aiGradientColors();
    return {ai.rbegin(), ai.rend()};
}

LinearGradient cardOutlineGradient() {
    const double radians = kOutlineDegrees * std::numbers::pi / 180;
    const double c = std::cos(radians), s = std::sin(radians);
    return LinearGradient{Gradient(cardOutlineGradientColors()), UnitPoint{0.5 - 0.5 * c, 0.5 - 0.5 * s},
                          UnitPoint{0.5 + 0.5 * c, 0.5 + 0.5 * s}};
}

View cardOutline(const CardBorder& border, CGFloat cornerRadius) {
    const RoundedRectangle shape(cornerRadius, RoundedCornerStyle::continuous);
    if (const auto& color = border.stroke.colorValue())
        return shape.stroke(*color, StrokeStyle{.lineWidth = border.width});
    return shape.inset(border.width / 2)->stroke(cardOutlineGradient(), StrokeStyle{.lineWidth = border.width});
}

namespace ViewExt {

View cardBackground(const View& view, const Color& color, EdgeSet edges, CGFloat padding, CGFloat cornerRadius,
                    const CardBorder& border, const std::optional<VurizDesignTokens::VurizShadow>& shadow,
                    bool clipsContent) {
    const View outlined = view.padding(edges, padding).overlay(cardOutline(border, cornerRadius));
    const View clipped = applyIf(outlined, clipsContent, [cornerRadius](View v) {
        return v.clipShape(RoundedRectangle(cornerRadius, RoundedCornerStyle::continuous));
    });
    return clipped.background(cardBackgroundShape(color, cornerRadius, shadow));
}

View standardCardBackground(const View& view) {
    return VurizDesignTokens::ViewExt::vurizShadow(
        view.background(View(VurizDesignTokens::VurizColor::lightFFFFFFDark21252C().color()).ignoresSafeArea())
            .clipShape(RoundedRectangle(24, RoundedCornerStyle::continuous)),
        VurizDesignTokens::VurizShadow::token2());
}

}  // namespace ViewExt
}  // namespace VurizUI

/*
 * Provides two button looks, a rounded card and a raised round button. Neither keeps state:
 * makeBody derives the pressed look from the configuration it is given. A press swaps the card's
 * background colour, while on the round button it lowers the opacity of the whole surface.
 */
#include "VurizUI/ButtonStyles/CardButtonStyle.h"

#include "DeclarativeUI/Context.h"
#include "DeclarativeUI/Shapes.h"
#include "VurizDesignTokens/VurizColor.h"
#include "VurizUI/Modifiers/Backport.h"
#include "VurizUI/Modifiers/CardBackgroundShape.h"
#include "VurizUI/UIColorExt.h"

namespace VurizUI {

using namespace DeclarativeUI;

// Delegates by position: padding of 16 on all edges, corner radius 16, a clear border 1 point wide
// and no shadow. The border stays invisible until a caller supplies a colour.
CardButtonStyle::CardButtonStyle()
    : CardButtonStyle(VurizDesignTokens::VurizColor::lightFFFFFFDark21252C().color(), UIColorExt::palette909090A20(),
                      16, EdgeSet::all(), 16, Color::clear(), 1, std::nullopt) {}

CardButtonStyle::CardButtonStyle(Color defaultBackgroundColor, Color highlightedBackgroundColor, CGFloat padding,
                                 EdgeSet paddingEdges, CGFloat cornerRadius, Color borderColor, CGFloat borderWidth,
                                 std::optional<VurizDesignTokens::VurizShadow> shadow)
    : defaultBackgroundColor(std::move(defaultBackgroundColor)),
      highlightedBackgroundColor(std::move(highlightedBackgroundColor)),
      padding(padding),
      paddingEdges(paddingEdges),
      cornerRadius(cornerRadius),
      borderColor(std::move(borderColor)),
      borderWidth(borderWidth),
      shadow(std::move(shadow)) {}

// The background is added after the clip, so its shadow is not cut off at the card's edge. Because
// half of the stroke is clipped away, a borderWidth of 2 shows as 1 point.
View CardButtonStyle::makeBody(const ButtonStyleConfiguration& configuration) const {
    const RoundedRectangle card(cornerRadius, RoundedCornerStyle::continuous);
    // The border is stroked on the card's edge and clipped with it: its inner half stays.
    return configuration.label.padding(paddingEdges, padding)
        .overlay(card.stroke(borderColor, StrokeStyle{.lineWidth = borderWidth}))
        .clipShape(card)
        .background(cardBackgroundShape(configuration.isPressed ? highlightedBackgroundColor : defaultBackgroundColor,
                                        cornerRadius, shadow));
}

View EmbossedButtonStyle::makeBody(const ButtonStyleConfiguration& configuration, Context& context) const {
    // The sizing value has two meanings: for a fixed size it is the side of a square frame,
    // otherwise it is the padding around the label, whose own size then counts.
    View sized = sizing.kind == Sizing::Kind::fixed ? configuration.label.frame(sizing.value, sizing.value)
                                                    : configuration.label.padding(sizing.value);
    BackportGlass glass = BackportGlass::regular();
    // With no tint in the environment the regular glass is used unchanged.
    if (auto tint = context.environment().get<EmbossedButtonGlassTintKey>()) glass = glass.tint(*tint);
    // Glass where the system has it; elsewhere a raised disc, which the tint plays no part in.
    View surface = Backport(std::move(sized)).glassEffect(glass, Circle(), [](View label) {
        return VurizDesignTokens::ViewExt::vurizShadow(
            label.background(Circle().fill(Color(UIColorExt::paletteLightFFFFFFDark2E303B()))),
            VurizDesignTokens::VurizShadow::token2());
    });
    // Opacity is applied outside the glass or disc, so label, surface and shadow fade together.
    // The rectangular content shape lets the corners outside the circle take touches too.
    return surface.opacity(configuration.isPressed ? pressedOpacity : 1).contentShape(Rectangle());
}

}  // namespace VurizUI

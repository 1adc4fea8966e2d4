/*
 * Applies the design tokens' text styles and colours to views, and supplies the matching font
 * weight conversion and colour hash. textStyle builds on the two smaller helpers, one for the font
 * and one for the foreground colour, and adds a rounded background on request.
 */
#include "VurizUI/Text/TextStyle.h"

#include "DeclarativeUI/Shapes.h"
#include "Foundation/Hashing.h"
#include "VurizDesignTokens/VurizColor.h"

namespace VurizUI::TextExt {

using DeclarativeUI::Color;
using VurizDesignTokens::VurizColor;

// The custom kind dereferences its stored colour without a check, so that kind must only exist
// together with a colour.
Color ForegroundColor::color() const {
    switch (kind_) {
        case Kind::custom:
            return *custom_;
        case Kind::primary:
            return VurizColor::light090A0BDarkFFFFFFAlt3().color();
        case Kind::secondary:
            return VurizColor::light363C4ADarkD1D8E4Alt3().color();
        case Kind::tertiary:
            return VurizColor::light626E82DarkB5C0D1Alt2().color();
    }
    // Reached only if the kind holds a value outside the enum; it gives the primary colour.
    return VurizColor::light090A0BDarkFFFFFFAlt3().color();
}

DeclarativeUI::Font font(const VurizDesignTokens::VurizTextStyle& style) {
    return DeclarativeUI::Font::system(style.size(), style.weight(), style.design());
}

DeclarativeUI::View textStyle(const DeclarativeUI::View& text, const VurizDesignTokens::VurizTextStyle& style,
                              const ForegroundColor& color, TextBackground background,
                              std::optional<Color> backgroundColor) {
    using namespace DeclarativeUI;
    View styled = text.font(font(style)).foregroundColor(color.color());
    // Without a background the view gets no padding or clipping, and a given background colour is
    // ignored.
    if (background == TextBackground::none) return styled;
    const Color fill = backgroundColor.value_or(VurizColor::lightF4F6F9Dark090A0BAlt2().color());
    // The order matters: padding comes before the background so that the fill covers it, and the
    // clip comes last so that it rounds the filled area and not just the text.
    return styled.padding(EdgeSet::horizontal(), 12)
        .padding(EdgeSet::vertical(), 6)
        .background(View(fill.opacity(0.65)))
        .clipShape(RoundedRectangle(16, RoundedCornerStyle::continuous));
}

}  // namespace VurizUI::TextExt

namespace VurizUI::UIFontExt {

// The switch has no default, which lets the compiler warn when a weight is added to the enum; a
// value outside it falls through to regular.
UIKit::UIFont::Weight weight(DeclarativeUI::Font::Weight weight) {
    using W = DeclarativeUI::Font::Weight;
    using U = UIKit::UIFont::Weight;
    switch (weight) {
        case W::ultraLight:
            return U::ultraLight;
        case W::thin:
            return U::thin;
        case W::light:
            return U::light;
        case W::regular:
            return U::regular;
        case W::medium:
            return U::medium;
        case W::semibold:
            return U::semibold;
        case W::bold:
            return U::bold;
        case W::heavy:
            return U::heavy;
        case W::black:
            return U::black;
    }
    return U::regular;
}

}  // namespace VurizUI::UIFontExt

std::size_t std::hash<VurizUI::TextExt::ForegroundColor>::operator()(
    const VurizUI::TextExt::ForegroundColor& color) const noexcept {
    using Kind = VurizUI::TextExt::ForegroundColor::Kind;
    // The starting value equals the custom one, so the variable is defined even for a kind that
    // matches no case.
    std::size_t discriminator = 3;
    switch (color.kind()) {
        case Kind::primary:
            discriminator = 0;
            break;
        case Kind::secondary:
            discriminator = 1;
            break;
        case Kind::tertiary:
            discriminator = 2;
            break;
        case Kind::custom:
            discriminator = 3;
            break;
    }
    std::size_t seed = discriminator;
    // When there is no custom colour the hash is just the discriminator. Otherwise the base colour
    // and the opacity are both mixed in, so that the same colour at 0.5 and at 1.0 opacity
    // normally hashes differently.
    if (const auto* custom = color.asCustom()) {
        Foundation::hashCombine(seed, std::hash<UIKit::UIColor>{}(custom->uiColor()));
        Foundation::hashCombine(seed, std::hash<double>{}(custom->opacityFactor()));
    }
    return seed;
}

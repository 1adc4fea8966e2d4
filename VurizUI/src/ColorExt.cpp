/*
 * Converts between the declarative colour type and UIKit colours, and builds colours from hex text
 * or from a light and dark pair. The pair goes through the UIKit form, so an opacity set on either
 * colour is carried along.
 */
#include "VurizUI/ColorExt.h"

#include "VurizUI/UIColorExt.h"
#include "palette/PaletteTables.h"

namespace VurizUI::ColorExt {

UIKit::UIColor toUIColor(const DeclarativeUI::Color& color) {
    const double factor = color.opacityFactor();
    if (factor == 1) return color.uiColor();
    // The base may differ by appearance, so its alpha is read only once the traits are known:
    // alpha 0.8 with factor 0.5 gives 0.4.
    return UIKit::UIColor::dynamic([base = color.uiColor(), factor](const UIKit::UITraitCollection& traits) {
        const UIKit::UIColor resolved = base.resolvedColor(traits);
        return resolved.withAlphaComponent(resolved.rgba(traits).alpha * factor);
    });
}

DeclarativeUI::Color hex(std::string_view text, double alpha) {
    return DeclarativeUI::Color(UIColorExt::hex(text, alpha));
}

DeclarativeUI::Color dynamic(const DeclarativeUI::Color& light, const DeclarativeUI::Color& dark) {
    return DeclarativeUI::Color(UIColorExt::lightDark(toUIColor(light), toUIColor(dark)));
}

DeclarativeUI::Color lightDark(const DeclarativeUI::Color& light, const DeclarativeUI::Color& dark) {
    return dynamic(light, dark);
}

const DeclarativeUI::Color& palette539AFB() {
    // Entry 0 of the palette table is the Color entry; the wrapper is built once and never destroyed.
    static const auto* color = new DeclarativeUI::Color(palette::entry(0));
    return *color;
}

}  // namespace VurizUI::ColorExt

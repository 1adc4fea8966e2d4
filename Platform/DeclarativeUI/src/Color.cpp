/*
 * Pairs a UIColor with a separate opacity factor and resolves both to plain components for a light
 * or dark scheme. Keeping the factor apart lets opacity apply to an adaptive colour before the
 * scheme is known.
 */
#include "DeclarativeUI/Color.h"

#include <ostream>

#include "DeclarativeUI/Environment.h"

namespace DeclarativeUI {

Color::Color(double red, double green, double blue, double opacity) : color_(red, green, blue, opacity) {}

Color::Color(UIKit::UIColor color) : color_(std::move(color)) {}

Color Color::adaptive(Color light, Color dark) {
    return Color(UIKit::UIColor::dynamic([light, dark](const UIKit::UITraitCollection& t) {
        const Color& c = t.userInterfaceStyle == UIKit::UIUserInterfaceStyle::dark ? dark : light;
        // Only a UIColor can be returned here, so the factor of the chosen colour is folded into
        // its alpha: alpha 0.8 with factor 0.5 gives 0.4.
        return c.opacityFactor_ == 1 ? c.color_
                                     : c.color_.withAlphaComponent(c.color_.rgba(t).alpha * c.opacityFactor_);
    }));
}

Color Color::opacity(double factor) const {
    Color c = *this;
    // Factors multiply, so opacity(0.5) applied twice gives 0.25.
    c.opacityFactor_ *= factor;
    return c;
}

Color::Resolved Color::resolve(ColorScheme scheme) const {
    UIKit::UITraitCollection traits;
    traits.userInterfaceStyle =
        scheme == ColorScheme::dark ? UIKit::UIUserInterfaceStyle::dark : UIKit::UIUserInterfaceStyle::light;
    auto rgba = color_.rgba(traits);
    return {rgba.red, rgba.green, rgba.blue, rgba.alpha * opacityFactor_};
}

// Compares the stored parts, so alpha 0.5 with factor 1 differs from alpha 1 with factor 0.5,
// though both resolve alike.
bool operator==(const Color& l, const Color& r) { return l.color_ == r.color_ && l.opacityFactor_ == r.opacityFactor_; }

std::ostream& operator<<(std::ostream& os, const Color& color) {
    auto c = color.resolve(ColorScheme::light);
    os << "Color(" << c.red << ", " << c.green << ", " << c.blue << ", " << c.opacity;
    if (color.isAdaptive()) os << ", adaptive";
    return os << ')';
}

}  // namespace DeclarativeUI

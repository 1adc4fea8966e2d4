// Color: a colour value of the view framework, backed by a `UIKit::UIColor`.
//
// A colour is fixed or adaptive (a dynamic UIColor resolved by the appearance); `resolve(scheme)`
// gives the components to draw with, including the opacity the view applied. Equality follows
// UIColor (fixed colours by components, dynamic ones by identity) plus the opacity factor.
//   Color(UIKit::UIColor::label()).opacity(0.15).resolve(ColorScheme::dark)
#pragma once

#include <iosfwd>

#include "UIKit/UIColor.h"

namespace DeclarativeUI {

enum class ColorScheme;

class Color {
public:
    // Components in extended sRGB (may leave 0...1) and an opacity in 0...1.
    struct Resolved {
        double red = 0;
        double green = 0;
        double blue = 0;
        double opacity = 1;
        friend bool operator==(const Resolved&, const Resolved&) = default;
    };

    // Returns a fixed colour from sRGB components.
    Color(double red, double green, double blue, double opacity = 1);
    // Wraps a UIKit colour (dynamic colours stay dynamic).
    Color(UIKit::UIColor color);  // NOLINT(implicit): the platform bridges both ways
    // Returns a fixed grey of the given white level.
    static Color white(double white, double opacity = 1) { return Color(white, white, white, opacity); }
    // Returns a colour that is `light` in the light appearance and `dark` in the dark one.
    static Color adaptive(Color light, Color dark);

    static Color clear() { return Color(UIKit::UIColor::clear()); }
    static Color black() { return Color(UIKit::UIColor::black()); }
    static Color white() { return Color(UIKit::UIColor::white()); }
    static Color gray() { return Color(UIKit::UIColor::systemGray()); }
    static Color red() { return Color(1, 59 / 255.0, 48 / 255.0); }
    static Color orange() { return Color(1, 149 / 255.0, 0); }
    static Color yellow() { return Color(1, 204 / 255.0, 0); }
    static Color green() { return Color(52 / 255.0, 199 / 255.0, 89 / 255.0); }
    static Color blue() { return Color(0, 122 / 255.0, 1); }
    // The primary and secondary label colours (adaptive).
    static Color primary() { return Color(UIKit::UIColor::label()); }
    static Color secondary() { return Color(UIKit::UIColor::secondaryLabel()); }
    // The accent colour.
    static Color accentColor() { return blue(); }

    // Returns this colour with its opacity multiplied by `factor`.
    Color opacity(double factor) const;
    // Returns the components for an appearance.
    Resolved resolve(ColorScheme scheme) const;
    // Returns whether the colour differs between appearances.
    bool isAdaptive() const { return color_.isDynamic(); }
    // Returns the UIKit colour (without the opacity factor).
    const UIKit::UIColor& uiColor() const { return color_; }
    double opacityFactor() const { return opacityFactor_; }

    friend bool operator==(const Color& l, const Color& r);

private:
    UIKit::UIColor color_;
    double opacityFactor_ = 1;
};

std::ostream& operator<<(std::ostream& os, const Color& color);

}  // namespace DeclarativeUI

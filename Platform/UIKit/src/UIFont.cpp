/*
 * Builds font values from a size, weight and design, and derives their vertical metrics by scaling
 * font-unit constants to the size. Text styles go through fixed tables for size and weight, then
 * follow the same path as explicit system fonts. The metrics depend on the size alone, whatever
 * the weight or design.
 */
#include "UIKit/UIFont.h"

#include <ostream>

namespace UIKit {
namespace {

// Inter's vertical metrics in font units (units per em 2816).
constexpr double kUnitsPerEm = 2816;
constexpr double kAscender = 2728;
// Negative because it lies below the baseline; lineHeight relies on that sign.
constexpr double kDescender = -680;
constexpr double kCapHeight = 2048;
constexpr double kXHeight = 1536;

constexpr const char* weightName(UIFont::Weight weight) {
    switch (weight) {
        case UIFont::Weight::ultraLight:
            return "ultraLight";
        case UIFont::Weight::thin:
            return "thin";
        case UIFont::Weight::light:
            return "light";
        case UIFont::Weight::regular:
            return "regular";
        case UIFont::Weight::medium:
            return "medium";
        case UIFont::Weight::semibold:
            return "semibold";
        case UIFont::Weight::bold:
            return "bold";
        case UIFont::Weight::heavy:
            return "heavy";
        case UIFont::Weight::black:
            return "black";
    }
    // Reached for a value that matches no case. Without a default label, compilers can warn when a
    // new enumerator is not handled.
    return "?";
}

constexpr const char* designName(UIFont::Design design) {
    switch (design) {
        case UIFont::Design::standard:
            return "default";
        case UIFont::Design::rounded:
            return "rounded";
        case UIFont::Design::serif:
            return "serif";
        case UIFont::Design::monospaced:
            return "monospaced";
    }
    return "?";
}

}  // namespace

UIFont UIFont::systemFont(double size, Weight weight, Design design) {
    UIFont font;
    font.size_ = size;
    font.weight_ = weight;
    font.design_ = design;
    return font;
}

UIFont UIFont::preferredFont(TextStyle style) {
    UIFont font = systemFont(pointSize(style), defaultWeight(style));
    // Set afterwards because systemFont takes no style; withSize clears it again.
    font.style_ = style;
    return font;
}

// Fixed sizes in points. Headline and body share 17, so defaultWeight is what sets them apart.
double UIFont::pointSize(TextStyle style) {
    switch (style) {
        case TextStyle::largeTitle:
            return 34;
        case TextStyle::title1:
            return 28;
        case TextStyle::title2:
            return 22;
        case TextStyle::title3:
            return 20;
        case TextStyle::headline:
            return 17;
        case TextStyle::subheadline:
            return 15;
        case TextStyle::body:
            return 17;
        case TextStyle::callout:
            return 16;
        case TextStyle::footnote:
            return 13;
        case TextStyle::caption1:
            return 12;
        case TextStyle::caption2:
            return 11;
    }
    return 17;
}

UIFont::Weight UIFont::defaultWeight(TextStyle style) {
    return style == TextStyle::headline ? Weight::semibold : Weight::regular;
}

// Regular is the zero point, with lighter weights below it and heavier ones above. The steps are
// uneven, so a value cannot be worked out from a weight's position in the list.
double UIFont::rawValue(Weight weight) {
    switch (weight) {
        case Weight::ultraLight:
            return -0.8;
        case Weight::thin:
            return -0.6;
        case Weight::light:
            return -0.4;
        case Weight::regular:
            return 0;
        case Weight::medium:
            return 0.23;
        case Weight::semibold:
            return 0.3;
        case Weight::bold:
            return 0.4;
        case Weight::heavy:
            return 0.56;
        case Weight::black:
            return 0.62;
    }
    return 0;
}

UIFont UIFont::withSize(double size) const {
    UIFont font = *this;
    font.size_ = size;
    // A new size no longer follows from the text style, so the style is dropped. withDesign leaves
    // the size alone and keeps it.
    font.style_.reset();
    return font;
}

UIFont UIFont::withDesign(Design design) const {
    UIFont font = *this;
    font.design_ = design;
    return font;
}

std::string UIFont::familyName() const {
    switch (design_) {
        case Design::serif:
            return "Noto Serif";
        case Design::monospaced:
            return "Noto Sans Mono";
        // Rounded shares the standard family, so the family name alone does not tell the two
        // apart.
        case Design::standard:
        case Design::rounded:
            return "Inter";
    }
    return "Inter";
}

double UIFont::ascender() const { return size_ * kAscender / kUnitsPerEm; }
double UIFont::descender() const { return size_ * kDescender / kUnitsPerEm; }
double UIFont::leading() const { return 0; }
// Subtracting the negative descender adds its depth: at 17 pt, 16.47 + 4.11 + 0 gives about 20.57.
double UIFont::lineHeight() const { return ascender() - descender() + leading(); }
double UIFont::capHeight() const { return size_ * kCapHeight / kUnitsPerEm; }
double UIFont::xHeight() const { return size_ * kXHeight / kUnitsPerEm; }

// A 17-point semibold font of the standard design prints as "UIFont(17pt semibold default)".
std::ostream& operator<<(std::ostream& os, const UIFont& font) {
    return os << "UIFont(" << font.pointSize() << "pt " << weightName(font.weight()) << ' ' << designName(font.design())
              << ')';
}

}  // namespace UIKit

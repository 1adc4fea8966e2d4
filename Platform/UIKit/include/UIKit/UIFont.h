// UIFont: a system font value (point size, weight, design, and the text style it came from) with
// its vertical metrics.
//
// The system font on Linux is Inter (serif: Noto Serif, monospaced: Noto Sans Mono; the rounded
// design has no face of its own and draws with Inter). Metrics are fixed ratios of the point size
// taken from Inter's tables, so layout that reads them is the same on every machine:
// lineHeight = 1.2102 × size. Text styles give the platform's default point sizes (the "large" text
// size); the font is a plain value, safe on any thread.
//   UIFont::systemFont(17, UIFont::Weight::semibold, UIFont::Design::rounded).lineHeight()
#pragma once

#include <iosfwd>
#include <optional>
#include <string>

namespace UIKit {

class UIFont {
public:
    // Weights, lightest to heaviest.
    enum class Weight { ultraLight, thin, light, regular, medium, semibold, bold, heavy, black };
    // Designs of the system font; `standard` is the platform's default design.
    enum class Design { standard, rounded, serif, monospaced };
    // Dynamic text styles.
    enum class TextStyle {
        largeTitle,   // 34
        title1,       // 28
        title2,       // 22
        title3,       // 20
        headline,     // 17, semibold
        subheadline,  // 15
        body,         // 17
        callout,      // 16
        footnote,     // 13
        caption1,     // 12
        caption2,     // 11
    };

    // The platform's standard system font size, in points (labels default to 17, the body style).
    static constexpr double systemFontSize = 14;

    // Returns the system font of `size` points (any size is kept, zero and negative included).
    static UIFont systemFont(double size, Weight weight = Weight::regular, Design design = Design::standard);
    // Returns the bold system font of `size` points.
    static UIFont boldSystemFont(double size) { return systemFont(size, Weight::bold); }
    // Returns the font of a text style at its default size and weight.
    static UIFont preferredFont(TextStyle style);

    // Returns the default point size of a text style.
    static double pointSize(TextStyle style);
    // Returns the default weight of a text style (headline is semibold, the others regular).
    static Weight defaultWeight(TextStyle style);
    // Returns the platform's numeric weight (-0.8 ultraLight … 0 regular … 0.62 black).
    static double rawValue(Weight weight);

    // Returns the same font at another size (the text style is dropped).
    UIFont withSize(double size) const;
    // Returns the same font in another design.
    UIFont withDesign(Design design) const;

    double pointSize() const { return size_; }
    Weight weight() const { return weight_; }
    Design design() const { return design_; }
    std::optional<TextStyle> textStyle() const { return style_; }
    // Returns the font family that draws this font ("Inter", "Noto Serif", "Noto Sans Mono").
    std::string familyName() const;

    // Returns the distance from the baseline to the top of the tallest glyphs (positive).
    double ascender() const;
    // Returns the distance from the baseline to the bottom of the lowest glyphs (negative).
    double descender() const;
    // Returns the extra spacing between lines (0 for the system font).
    double leading() const;
    // Returns ascender − descender + leading.
    double lineHeight() const;
    double capHeight() const;
    double xHeight() const;

    friend bool operator==(const UIFont&, const UIFont&) = default;

private:
    double size_ = 17;
    Weight weight_ = Weight::regular;
    Design design_ = Design::standard;
    std::optional<TextStyle> style_;
};

std::ostream& operator<<(std::ostream& os, const UIFont& font);

}  // namespace UIKit

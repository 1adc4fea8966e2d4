// Font: the value views carry for text (size, weight, design, and the text style it came from).
//
// Dynamic text styles take their sizes from UIFont's table (the platform's defaults at the large
// text size). `Font::body()` is the default when no font is set. `uiFont()` bridges to UIKit.
//   Text("Hi").font(Font::system(17, Font::Weight::semibold, Font::Design::rounded))
#pragma once

#include <iosfwd>
#include <optional>

#include "UIKit/UIFont.h"

namespace DeclarativeUI {

class Font {
public:
    // Weights, lightest to heaviest.
    enum class Weight { ultraLight, thin, light, regular, medium, semibold, bold, heavy, black };
    // Type designs of the system font.
    enum class Design { standard, rounded, serif, monospaced };
    // Dynamic text styles.
    enum class TextStyle {
        largeTitle,
        title,
        title2,
        title3,
        headline,
        subheadline,
        body,
        callout,
        footnote,
        caption,
        caption2
    };

    // Returns the system font of `size` points.
    static Font system(double size, Weight weight = Weight::regular, Design design = Design::standard);
    // Returns the system font of a text style (its default size and weight).
    static Font system(TextStyle style, Design design = Design::standard);
    static Font largeTitle() { return system(TextStyle::largeTitle); }
    static Font title() { return system(TextStyle::title); }
    static Font title2() { return system(TextStyle::title2); }
    static Font title3() { return system(TextStyle::title3); }
    static Font headline() { return system(TextStyle::headline); }
    static Font subheadline() { return system(TextStyle::subheadline); }
    static Font body() { return system(TextStyle::body); }
    static Font callout() { return system(TextStyle::callout); }
    static Font footnote() { return system(TextStyle::footnote); }
    static Font caption() { return system(TextStyle::caption); }
    static Font caption2() { return system(TextStyle::caption2); }

    // Returns the default point size of a text style.
    static double pointSize(TextStyle style);
    // Returns the default weight of a text style (headline is semibold, the others regular).
    static Weight defaultWeight(TextStyle style);

    // Returns a copy with another weight / bold / italic / monospaced digits.
    Font weight(Weight w) const;
    Font bold() const { return weight(Weight::bold); }
    Font italic() const;
    Font monospacedDigit() const;
    // Returns a copy at another point size (the text style stays).
    Font withSize(double size) const;

    // Returns the UIKit font with the same size, weight and design.
    UIKit::UIFont uiFont() const;

    double size() const { return size_; }
    Weight fontWeight() const { return weight_; }
    Design design() const { return design_; }
    std::optional<TextStyle> textStyle() const { return style_; }
    bool isItalic() const { return italic_; }
    bool hasMonospacedDigits() const { return monospacedDigit_; }

    friend bool operator==(const Font&, const Font&) = default;

private:
    double size_ = 17;
    Weight weight_ = Weight::regular;
    Design design_ = Design::standard;
    std::optional<TextStyle> style_;
    bool italic_ = false;
    bool monospacedDigit_ = false;
};

std::ostream& operator<<(std::ostream& os, const Font& font);

}  // namespace DeclarativeUI

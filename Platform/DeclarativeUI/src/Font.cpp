/*
 * Builds font values and turns them into platform fonts. A Font starts in one of the system()
 * factories, where a text style is resolved through toUIKit to a point size and a default weight.
 * The modifier methods copy the value, change one field and return the copy, so the Font they are
 * called on is left untouched. uiFont() makes the platform font from size, weight and design.
 * dynamicTypeScale stands apart and takes a ratio from its own table.
 */
#include "DeclarativeUI/Font.h"

#include <ostream>

#include "DeclarativeUI/Environment.h"

namespace DeclarativeUI {
namespace {

// Maps by name, not by number, because the names differ in places: title goes to title1 and
// caption to caption1. A value outside the enum falls through to body.
UIKit::UIFont::TextStyle toUIKit(Font::TextStyle s) {
    using T = UIKit::UIFont::TextStyle;
    switch (s) {
        case Font::TextStyle::largeTitle:
            return T::largeTitle;
        case Font::TextStyle::title:
            return T::title1;
        case Font::TextStyle::title2:
            return T::title2;
        case Font::TextStyle::title3:
            return T::title3;
        case Font::TextStyle::headline:
            return T::headline;
        case Font::TextStyle::subheadline:
            return T::subheadline;
        case Font::TextStyle::body:
            return T::body;
        case Font::TextStyle::callout:
            return T::callout;
        case Font::TextStyle::footnote:
            return T::footnote;
        case Font::TextStyle::caption:
            return T::caption1;
        case Font::TextStyle::caption2:
            return T::caption2;
    }
    return T::body;
}

}  // namespace

Font Font::system(double size, Weight weight, Design design) {
    Font f;
    f.size_ = size;
    f.weight_ = weight;
    f.design_ = design;
    return f;
}

Font Font::system(TextStyle style, Design design) {
    // Size and weight are looked up once here and stored as plain numbers; style_ is set
    // afterwards because the size overload does not know it.
    Font f = system(pointSize(style), defaultWeight(style), design);
    f.style_ = style;
    return f;
}

double Font::pointSize(TextStyle style) { return UIKit::UIFont::pointSize(toUIKit(style)); }

Font::Weight Font::defaultWeight(TextStyle style) {
    // The cast relies on both Weight enums using the same numeric values; uiFont casts the other
    // way.
    return static_cast<Weight>(UIKit::UIFont::defaultWeight(toUIKit(style)));
}

Font Font::weight(Weight w) const {
    Font f = *this;
    f.weight_ = w;
    return f;
}

Font Font::italic() const {
    Font f = *this;
    f.italic_ = true;
    return f;
}

Font Font::monospacedDigit() const {
    Font f = *this;
    f.monospacedDigit_ = true;
    return f;
}

UIKit::UIFont Font::uiFont() const {
    return UIKit::UIFont::systemFont(size_, static_cast<UIKit::UIFont::Weight>(weight_),
                                     static_cast<UIKit::UIFont::Design>(design_));
}

std::ostream& operator<<(std::ostream& os, const Font& font) {
    return os << "Font(" << font.size() << "pt weight " << static_cast<int>(font.fontWeight()) << " design "
              << static_cast<int>(font.design()) << ')';
}

}  // namespace DeclarativeUI

namespace DeclarativeUI {

Font Font::withSize(double size) const {
    // Changes the size alone; weight, design and any style set earlier carry over from the copy.
    Font f = *this;
    f.size_ = size;
    return f;
}

double dynamicTypeScale(DynamicTypeSize size, Font::TextStyle relativeTo) {
    // Each text style's point size at each dynamic type size, smallest to largest (by TextStyle).
    static constexpr double sizes[11][12] = {
        {31, 32, 33, 34, 36, 38, 40, 44, 48, 52, 56, 60},  // large title
        {25, 26, 27, 28, 30, 32, 34, 38, 43, 48, 53, 58},  // title
        {19, 20, 21, 22, 24, 26, 28, 34, 39, 44, 50, 56},  // title 2
        {17, 18, 19, 20, 22, 24, 26, 31, 37, 43, 49, 55},  // title 3
        {14, 15, 16, 17, 19, 21, 23, 28, 33, 40, 47, 53},  // headline
        {12, 13, 14, 15, 17, 19, 21, 25, 30, 36, 42, 49},  // subheadline
        {14, 15, 16, 17, 19, 21, 23, 28, 33, 40, 47, 53},  // body
        {13, 14, 15, 16, 18, 20, 22, 26, 32, 38, 44, 51},  // callout
        {12, 12, 12, 13, 15, 17, 19, 23, 27, 33, 38, 44},  // footnote
        {11, 11, 11, 12, 14, 16, 18, 22, 26, 32, 37, 43},  // caption
        {11, 11, 11, 11, 13, 15, 17, 20, 24, 29, 34, 40},  // caption 2
    };
    // Both enums serve as raw indexes, so their order must match the table's rows and columns.
    // Body in the last column gives 53 / 17, about 3.12, while caption 2 stays at 11 / 11 = 1 in
    // the smallest columns.
    const auto& row = sizes[static_cast<std::size_t>(relativeTo)];
    return row[static_cast<std::size_t>(size)] / row[static_cast<std::size_t>(DynamicTypeSize::large)];
}

}  // namespace DeclarativeUI

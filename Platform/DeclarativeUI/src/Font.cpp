#include "DeclarativeUI/Font.h"

#include <ostream>

#include "DeclarativeUI/Environment.h"

namespace DeclarativeUI {
namespace {

UIKit::UIFont::TextStyle toUIKit(Font::TextStyle s) {
    using T = UIKit::UIFont::TextStyle;
    switch (s) {
        case Font::TextStyle::largeTitle: return T::largeTitle;
        case Font::TextStyle::title: return T::title1;
        case Font::TextStyle::title2: return T::title2;
        case Font::TextStyle::title3: return T::title3;
        case Font::TextStyle::headline: return T::headline;
        case Font::TextStyle::subheadline: return T::subheadline;
        case Font::TextStyle::body: return T::body;
        case Font::TextStyle::callout: return T::callout;
        case Font::TextStyle::footnote: return T::footnote;
        case Font::TextStyle::caption: return T::caption1;
        case Font::TextStyle::caption2: return T::caption2;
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
    Font f = system(pointSize(style), defaultWeight(style), design);
    f.style_ = style;
    return f;
}

double Font::pointSize(TextStyle style) { return UIKit::UIFont::pointSize(toUIKit(style)); }

Font::Weight Font::defaultWeight(TextStyle style) {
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
    Font f = *this;
    f.size_ = size;
    return f;
}

double dynamicTypeScale(DynamicTypeSize size) {
    // The body style's point size at each size, relative to its 17 points at `large`.
    static constexpr double body[] = {14, 15, 16, 17, 19, 21, 23, 28, 33, 40, 47, 53};
    return body[static_cast<std::size_t>(size)] / 17.0;
}

}  // namespace DeclarativeUI

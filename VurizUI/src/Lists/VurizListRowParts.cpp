/*
 * Paints the background of a list row and lays out its subtitle line. The button style hands the
 * row's position and its press state to the background, whose fill chooses shape and colour and
 * whose body turns that choice into a view.
 */
#include "Lists/VurizListRowParts.h"

#include "DeclarativeUI/Shapes.h"
#include "DeclarativeUI/Text.h"
#include "DeclarativeUI/Views.h"
#include "VurizDesignTokens/ViewExt.h"
#include "VurizDesignTokens/VurizColor.h"
#include "VurizLocalization/TextExt.h"
#include "VurizUI/Text/UIFontExt.h"
#include "VurizUI/UIColorExt.h"

namespace VurizUI::lists {

using DeclarativeUI::View;
using VurizDesignTokens::VurizColor;
using Corners = UIKit::UIRectCorner;
using CornerInfo = RoundedCornerRectangle::CornerInfo;

// The style is allocated once and not deleted, so the reference stays valid even while static
// objects are destroyed at exit.
const VurizDesignTokens::VurizTextStyle& subtitleTextStyle() {
    static const auto* style = new VurizDesignTokens::VurizTextStyle(VurizDesignTokens::VurizTextStyle::regular15());
    return *style;
}

// The press state picks the colour and the position picks the corners, independently of each
// other: a pressed top row gets 24-point upper corners in the pressed colour.
std::optional<VurizListRowBackground::Fill> VurizListRowBackground::fill() const {
    const DeclarativeUI::Color color =
        isPressed ? DeclarativeUI::Color(UIColorExt::palette909090A20()) : VurizColor::lightFFFFFFDark21252C().color();
    if (!position) {
        if (!isPressed) return std::nullopt;
        return Fill{std::nullopt, color};
    }
    switch (*position) {
        case VurizListRowPosition::single:
            return Fill{CornerInfo::singleRadius(24, Corners::allCorners()), color};
        case VurizListRowPosition::top:
            return Fill{CornerInfo::singleRadius(24, Corners::topLeft() | Corners::topRight()), color};
        case VurizListRowPosition::middle:
            // Radius 0 also paints square corners, but the value is present; only an unpositioned
            // row leaves the corners empty.
            return Fill{CornerInfo::singleRadius(0, Corners{}), color};
        case VurizListRowPosition::bottom:
            return Fill{CornerInfo::singleRadius(24, Corners::bottomLeft() | Corners::bottomRight()), color};
    }
    // Reached only by a position without a case above; body then paints nothing.
    return std::nullopt;
}

View VurizListRowBackground::body() const {
    const std::optional<Fill> f = fill();
    if (!f) return DeclarativeUI::EmptyView();
    if (!f->corners) return DeclarativeUI::Rectangle().fill(f->color);
    return RoundedCornerRectangle(*f->corners).fill(f->color);
}

View VurizListRowButtonStyle::makeBody(const DeclarativeUI::ButtonStyleConfiguration& configuration) const {
    return configuration.label.background(VurizListRowBackground{position, configuration.isPressed});
}

View VurizListRowSubtitle::body() const {
    const auto& style = subtitleTextStyle();
    View iconView = DeclarativeUI::EmptyView();
    if (icon) {
        // The icon is as large as the font size but stands in a frame one text line high. With top
        // alignment this centres it on the first line even when the text wraps: a 15-point icon in
        // a 20-point line has 2.5 points above and below.
        iconView = VurizDesignTokens::ViewExt::foregroundStyle(
                       VurizDesignTokens::ImageExt::iconSized(VurizDesignTokens::image(*icon), style.size()),
                       VurizColor::light626E82DarkB5C0D1())
                       .frame(std::nullopt, UIFontExt::textStyle(style).lineHeight())
                       .accessibilityHidden(true);
    }
    const View textView = VurizDesignTokens::ViewExt::foregroundStyle(
        VurizLocalization::TextExt::text(text).font(style.font()), VurizColor::light626E82DarkB5C0D1Alt2());
    return DeclarativeUI::HStack({.alignment = DeclarativeUI::VerticalAlignment::top, .spacing = 4},
                                 {DeclarativeUI::ifThen(icon.has_value(), iconView), textView});
}

}  // namespace VurizUI::lists

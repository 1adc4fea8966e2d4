// The kit's text colour roles and the modifier that dresses a text in a design-system style.
//
// `TextExt::ForegroundColor` is a small value: one of three colour roles that follow the interface
// style (primary, secondary, tertiary text) or a caller's own colour. Two values are equal when they
// are the same role, or both custom with equal colours; a custom colour never equals a role.
// `TextExt::textStyle` sets the style's font and the role's colour on a text and can put it on a
// rounded tinted background. Main thread only, like every view.
//   TextExt::textStyle(Text("Hi"), VurizTextStyle::semibold17(), TextExt::ForegroundColor::secondary())
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <variant>

#include "DeclarativeUI/Color.h"
#include "DeclarativeUI/Font.h"
#include "DeclarativeUI/View.h"
#include "UIKit/UIFont.h"
#include "VurizDesignTokens/VurizTextStyle.h"

namespace VurizUI::TextExt {

class ForegroundColor {
public:
    // The three roles and the custom colour, in declaration order.
    enum class Kind { custom, primary, secondary, tertiary };

    // A caller's own colour.
    static ForegroundColor custom(DeclarativeUI::Color color) {
        return ForegroundColor(Kind::custom, std::move(color));
    }
    // Main text: light 090A0B, dark FFFFFF.
    static ForegroundColor primary() { return ForegroundColor(Kind::primary, std::nullopt); }
    // Supporting text: light 363C4A, dark D1D8E4.
    static ForegroundColor secondary() { return ForegroundColor(Kind::secondary, std::nullopt); }
    // De-emphasised text: light 626E82, dark B5C0D1.
    static ForegroundColor tertiary() { return ForegroundColor(Kind::tertiary, std::nullopt); }

    Kind kind() const { return kind_; }
    // Returns the custom colour, or null for a role.
    const DeclarativeUI::Color* asCustom() const { return custom_ ? &*custom_ : nullptr; }

    // Returns the colour the value stands for; a role's colour is its token's adaptive colour.
    DeclarativeUI::Color color() const;

    friend bool operator==(const ForegroundColor&, const ForegroundColor&) = default;

private:
    ForegroundColor(Kind kind, std::optional<DeclarativeUI::Color> custom) : kind_(kind), custom_(std::move(custom)) {}
    Kind kind_;
    std::optional<DeclarativeUI::Color> custom_;
};

// Whether `textStyle` puts the text on its rounded background.
enum class TextBackground { none, shown };

// Returns `text` in the style's font and the role's colour. With `TextBackground::shown` the text is
// padded 12 points on the leading and trailing edges and 6 on top and bottom, set on
// `backgroundColor` (the light F4F6F9 / dark 090A0B page token when none is given) at 65 % opacity
// and clipped to a continuous rounded rectangle of radius 16; without it `backgroundColor` is ignored.
DeclarativeUI::View textStyle(const DeclarativeUI::View& text, const VurizDesignTokens::VurizTextStyle& style,
                              const ForegroundColor& color, TextBackground background = TextBackground::none,
                              std::optional<DeclarativeUI::Color> backgroundColor = std::nullopt);

// Returns the declarative system font of the style's size, weight and design.
DeclarativeUI::Font font(const VurizDesignTokens::VurizTextStyle& style);

}  // namespace VurizUI::TextExt

namespace VurizUI::UIFontExt {

// Returns the UIKit weight of the same name as a declarative weight; a value that is none of the
// nine named weights maps to regular.
UIKit::UIFont::Weight weight(DeclarativeUI::Font::Weight weight);

}  // namespace VurizUI::UIFontExt

template <>
struct std::hash<VurizUI::TextExt::ForegroundColor> {
    // Feeds the role (primary 0, secondary 1, tertiary 2, custom 3) and, for a custom value, its colour.
    std::size_t operator()(const VurizUI::TextExt::ForegroundColor& color) const noexcept;
};

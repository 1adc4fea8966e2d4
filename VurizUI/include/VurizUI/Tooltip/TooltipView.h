// TooltipView: the tooltip bubble — any content (as a rule a short text) in a rounded body with a
// tail, painted in one of three styles, sized around the content. It does no positioning: the tooltip
// modifier and the UIKit tooltip host measure, place it and tell it where its tail goes.
//
// `arrowCenterX` is the tail's centre in the bubble's own coordinates (0: its left edge, the frame
// including the 13-point tail band); within 38 points of a side the tail becomes a corner tail. The
// bubble is at least 76 points wide; its size is (max(76, content width + leading + trailing padding),
// content height + top + bottom padding + 13). No state; main thread only.
//   TooltipView(100, TooltipPlacement::below, {12, 16, 12, 16}, TooltipStyle::primary(), [] { return Text("Hi"); })
#pragma once

#include <functional>

#include "DeclarativeUI/Geometry.h"
#include "DeclarativeUI/View.h"
#include "VurizDesignTokens/VurizColor.h"
#include "VurizDesignTokens/VurizShadow.h"

namespace VurizUI {

// Which side of the anchor the bubble stands on.
enum class TooltipPlacement {
    above,  // the bubble above the anchor: the tail on its bottom edge, pointing down
    below,  // the bubble below the anchor: the tail on its top edge, pointing up
};

// The bubble's paint: `primary` (brand blue, white text), `secondary` (white with an outline, blue
// text) or `custom` (a view painted inside the outline in place of a flat fill, white text).
class TooltipStyle {
public:
    enum class Kind { primary, secondary, custom };

    static TooltipStyle primary() { return TooltipStyle(Kind::primary, {}); }
    static TooltipStyle secondary() { return TooltipStyle(Kind::secondary, {}); }
    static TooltipStyle custom(DeclarativeUI::View view) { return TooltipStyle(Kind::custom, std::move(view)); }
    // Calls `makeView` once and returns the custom style holding its view.
    static TooltipStyle custom(const std::function<DeclarativeUI::View()>& makeView) { return custom(makeView()); }

    Kind kind() const { return kind_; }
    bool isCustom() const { return kind_ == Kind::custom; }
    // The custom case's view, or null.
    const DeclarativeUI::View* customView() const { return kind_ == Kind::custom ? &view_ : nullptr; }

    const VurizDesignTokens::VurizColor& fillColor() const;
    const VurizDesignTokens::VurizColor& textColor() const;
    // The 1-point outline's colour (secondary only), or null.
    const VurizDesignTokens::VurizColor* outlineColor() const;
    const VurizDesignTokens::VurizShadow& shadow() const;

private:
    TooltipStyle(Kind kind, DeclarativeUI::View view) : kind_(kind), view_(std::move(view)) {}
    Kind kind_;
    DeclarativeUI::View view_;
};

struct TooltipView {
    static constexpr double minimumWidth = 76;

    TooltipView(DeclarativeUI::CGFloat arrowCenterX, TooltipPlacement placement,
                DeclarativeUI::EdgeInsets contentPadding, TooltipStyle style,
                const std::function<DeclarativeUI::View()>& content)
        : arrowCenterX(arrowCenterX),
          placement(placement),
          contentPadding(contentPadding),
          style(std::move(style)),
          content(content()) {}

    DeclarativeUI::CGFloat arrowCenterX;
    TooltipPlacement placement;
    DeclarativeUI::EdgeInsets contentPadding;
    TooltipStyle style;
    DeclarativeUI::View content;

    // Returns the bubble's size for content of `contentSize`.
    static DeclarativeUI::CGSize size(DeclarativeUI::CGSize contentSize,
                                      const DeclarativeUI::EdgeInsets& contentPadding);

    DeclarativeUI::View body() const;
};

}  // namespace VurizUI

// TooltipModifier: shows a tooltip bubble next to a view while an item is present. It anchors on the
// view itself, or on a view inside it marked with the anchor id it was given (TooltipAnchor.h); keeps
// the bubble within the key window's horizontal bounds (safe area plus `screenPadding`); turns the
// tail into a corner tail when the anchor lies within 38 points of the bubble's side; and shows and
// hides the bubble with a spring. Above or below is the caller's choice: the bubble never flips and is
// not kept in vertically. The bubble stays invisible until it has been measured once. Main thread only.
//   ViewExt::tooltip(circle, isShown, std::nullopt, TooltipPlacement::below, true, TooltipStyle::primary(), 4, 8,
//                    {12, 16, 12, 16}, nullptr, std::nullopt, [] { return Text("Hi"); })
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "DeclarativeUI/Context.h"
#include "DeclarativeUI/Geometry.h"
#include "DeclarativeUI/View.h"
#include "VurizUI/Tooltip/TooltipView.h"

namespace VurizUI {

// Where a bubble w wide goes for an anchor centred at `anchorMidX`, between `minimumX` and
// `maximumX`: centred on the anchor, held inside the bounds, and moved so that the anchor's centre is
// 3.5 points inside a side when it would come closer than 38 points to it (as far as the bounds allow).
struct TooltipHorizontalPlacement {
    // How far the bubble's left edge moves from the centred position.
    double horizontalShift = 0;
    // The anchor's centre in the bubble's own coordinates (0: its left edge).
    double arrowCenterX = 0;
};
TooltipHorizontalPlacement tooltipHorizontalPlacement(double anchorMidX, double bubbleWidth, double minimumX,
                                                      double maximumX);

// The horizontal bounds a bubble keeps within: the key window's safe area (the main screen's bounds
// without a key window) inset by `screenPadding` on each side.
struct TooltipScreenBounds {
    double minimumX = 0;
    double maximumX = 0;
};
TooltipScreenBounds tooltipScreenBounds(double screenPadding);

namespace tooltipInternal {
// The modifier's configuration with the item already turned into its bubble content (none: no bubble).
struct TooltipConfiguration {
    std::optional<std::function<DeclarativeUI::View()>> bubbleContent;
    std::optional<std::string> anchor;
    TooltipPlacement placement = TooltipPlacement::below;
    bool animated = true;
    TooltipStyle style = TooltipStyle::primary();
    double spacing = 4;
    double screenPadding = 8;
    DeclarativeUI::EdgeInsets contentPadding{12, 16, 12, 16};
    std::function<void()> onTooltipTap;
    std::optional<std::string> accessibilityIdentifier;
};
DeclarativeUI::View tooltipBody(const DeclarativeUI::View& content, DeclarativeUI::Context& context,
                                const TooltipConfiguration& configuration);
}  // namespace tooltipInternal

template <class Item>
struct TooltipModifier {
    std::optional<Item> item;
    std::optional<std::string> anchor;
    TooltipPlacement placement;
    bool animated;
    std::function<DeclarativeUI::View(const Item&)> tooltipContent;
    TooltipStyle style;
    double spacing;
    double screenPadding;
    DeclarativeUI::EdgeInsets contentPadding;
    std::function<void()> onTooltipTap;
    std::optional<std::string> accessibilityIdentifier;

    DeclarativeUI::View body(DeclarativeUI::View content, DeclarativeUI::Context& context) const {
        tooltipInternal::TooltipConfiguration c{.anchor = anchor,
                                                .placement = placement,
                                                .animated = animated,
                                                .style = style,
                                                .spacing = spacing,
                                                .screenPadding = screenPadding,
                                                .contentPadding = contentPadding,
                                                .onTooltipTap = onTooltipTap,
                                                .accessibilityIdentifier = accessibilityIdentifier};
        if (item) c.bubbleContent = [make = tooltipContent, value = *item] { return make(value); };
        return tooltipInternal::tooltipBody(content, context, c);
    }
};

namespace ViewExt {

// The item form: the bubble exists while `item` is present and shows `content(item)`.
template <class Item>
DeclarativeUI::View tooltip(const DeclarativeUI::View& view, std::optional<Item> item,
                            std::optional<std::string> anchor, TooltipPlacement placement, bool animated,
                            TooltipStyle style, double spacing, double screenPadding,
                            DeclarativeUI::EdgeInsets contentPadding, std::function<void()> onTooltipTap,
                            std::optional<std::string> accessibilityIdentifier,
                            std::function<DeclarativeUI::View(const Item&)> content) {
    return view.modifier(TooltipModifier<Item>{
        std::move(item), std::move(anchor), placement, animated, std::move(content), std::move(style), spacing,
        screenPadding, contentPadding, std::move(onTooltipTap), std::move(accessibilityIdentifier)});
}

// The flag form: the bubble exists while `isPresented` is true.
DeclarativeUI::View tooltip(const DeclarativeUI::View& view, bool isPresented, std::optional<std::string> anchor,
                            TooltipPlacement placement, bool animated, TooltipStyle style, double spacing,
                            double screenPadding, DeclarativeUI::EdgeInsets contentPadding,
                            std::function<void()> onTooltipTap, std::optional<std::string> accessibilityIdentifier,
                            std::function<DeclarativeUI::View()> content);

}  // namespace ViewExt

}  // namespace VurizUI

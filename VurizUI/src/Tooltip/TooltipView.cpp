/*
 * Picks a tooltip's colours and shadow from its kind, computes its outer size and builds its view.
 * The body makes one shape from the arrow position and the tail's side, then uses it for the fill,
 * the clip of a custom view, the clip of the whole bubble and the outline, so that these edges
 * agree.
 */
#include "VurizUI/Tooltip/TooltipView.h"

#include <algorithm>

#include "DeclarativeUI/Paint.h"
#include "DeclarativeUI/Shapes.h"
#include "DeclarativeUI/Views.h"
#include "VurizDesignTokens/VurizTextStyle.h"
#include "VurizUI/Modifiers/ConditionalModifiers.h"
#include "VurizUI/Tooltip/TooltipShape.h"

namespace VurizUI {

using namespace DeclarativeUI;
using VurizDesignTokens::VurizColor;
using VurizDesignTokens::VurizShadow;

const VurizColor& TooltipStyle::fillColor() const {
    return kind_ == Kind::primary ? VurizColor::light1C49FFDark1C49FF() : VurizColor::lightFFFFFFDark21252C();
}

const VurizColor& TooltipStyle::textColor() const {
    return kind_ == Kind::secondary ? VurizColor::light0E248FDarkB3C2FF() : VurizColor::lightFFFFFFDarkFFFFFFAlt10();
}

// Null means no outline; body tests for it before drawing the stroke.
const VurizColor* TooltipStyle::outlineColor() const {
    return kind_ == Kind::secondary ? &VurizColor::lightD1D8E4Dark363C4AAlt3() : nullptr;
}

const VurizShadow& TooltipStyle::shadow() const {
    return kind_ == Kind::primary ? VurizShadow::token6() : VurizShadow::token1();
}

CGSize TooltipView::size(CGSize contentSize, const EdgeInsets& contentPadding) {
    // The minimum applies to the padded width, while the tail band is added to the height
    // whichever side the tail is on.
    return {std::max(minimumWidth, contentSize.width + contentPadding.leading + contentPadding.trailing),
            contentSize.height + contentPadding.top + contentPadding.bottom + TooltipShape::tailBand};
}

View TooltipView::body() const {
    const bool tailOnTop = placement == TooltipPlacement::below;
    const TooltipShape shape(arrowCenterX, tailOnTop);
    // Order matters in this stack: the fill comes first, so a custom view is painted over it.
    std::vector<View> paint{shape.fill(style.fillColor().color())};
    if (const View* custom = style.customView()) paint.push_back(custom->clipShape(shape));
    View bubble = content.font(VurizDesignTokens::VurizTextStyle::regular17().font())
                      .foregroundColor(style.textColor().color())
                      .padding(tailOnTop ? EdgeSet::top() : EdgeSet::bottom(), TooltipShape::tailBand)
                      .padding(contentPadding)
                      .frame(FlexibleFrame{.minWidth = minimumWidth, .alignment = Alignment::center()})
                      .background(ZStack(std::move(paint)))
                      .clipShape(shape, FillStyle{});
    const VurizColor* outline = style.outlineColor();
    // The stroke is overlaid after the bubble's clip, so that clip does not cut away the half of
    // the line lying outside the shape.
    bubble = ViewExt::applyIf(bubble, outline != nullptr, [&](View v) {
        return v.overlay(shape.stroke(outline->color(), StrokeStyle{.lineWidth = 1}));
    });
    return VurizDesignTokens::ViewExt::vurizShadow(bubble, style.shadow());
}

}  // namespace VurizUI

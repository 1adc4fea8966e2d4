#include "VurizUI/Modifiers/CardBackgroundShape.h"

#include "DeclarativeUI/Shapes.h"

namespace VurizUI {

using namespace DeclarativeUI;

View cardBackgroundShape(const Color& fill, CGFloat cornerRadius,
                         const std::optional<VurizDesignTokens::VurizShadow>& shadow) {
    View shape = RoundedRectangle(cornerRadius, RoundedCornerStyle::continuous).fill(fill);
    if (shadow) return VurizDesignTokens::ViewExt::vurizShadow(shape, *shadow);
    return shape;
}

}  // namespace VurizUI

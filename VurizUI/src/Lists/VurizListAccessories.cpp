/*
 * Draws two round list accessories, each a white icon over a filled circle. Both get their image
 * from whiteIcon and differ in size, in circle colour and in what they tell accessibility.
 */
#include "VurizUI/Lists/VurizListCheckIcon.h"
#include "VurizUI/Lists/VurizListIconTile.h"

#include "DeclarativeUI/Shapes.h"
#include "VurizDesignTokens/ViewExt.h"
#include "VurizDesignTokens/VurizColor.h"

namespace VurizUI {

using DeclarativeUI::View;
using VurizDesignTokens::VurizColor;

namespace {

// The icon's image fitted into `side` points, in the white that both appearances use.
View whiteIcon(VurizDesignTokens::VurizIcon icon, DeclarativeUI::CGFloat side) {
    return VurizDesignTokens::ViewExt::foregroundStyle(
        VurizDesignTokens::ImageExt::iconSized(VurizDesignTokens::image(icon), side),
        VurizColor::lightFFFFFFDarkFFFFFFAlt7());
}

}  // namespace

View VurizListIconTile::body() const {
    return whiteIcon(icon, 20)
        .frame(40, 40)
        .background(DeclarativeUI::Circle().fill(backgroundColor.color()))
        .accessibilityHidden(true);
}

// The checkmark is drawn in both states, so the circle's colour alone tells checked from
// unchecked. The icon's children are ignored to make it a single accessibility element, which is
// announced by its label or, without one, hidden.
View VurizListCheckIcon::body() const {
    const VurizColor& circle =
        isChecked ? VurizColor::light168A6ADark29C195() : VurizColor::light97A3B8Dark7A879CAlt2();
    const View icon = whiteIcon(VurizDesignTokens::VurizIcon::checkmark, 18)
                          .frame(24, 24)
                          .background(DeclarativeUI::Circle().fill(circle.color()))
                          .accessibilityElement(DeclarativeUI::AccessibilityChildBehavior::ignore);
    if (accessibilityLabel) return icon.accessibilityLabel(accessibilityLabel->localized());
    return icon.accessibilityHidden(true);
}

}  // namespace VurizUI

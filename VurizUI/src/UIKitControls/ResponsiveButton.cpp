/*
 * Gives a button feedback for presses and for being disabled: a highlight animates colour and
 * scale, and a disabled button takes its own alpha. The resting colour is kept apart from the one
 * on screen, and both the start and the end of a highlight are worked out from it.
 */
#include "VurizUI/UIKitControls/ResponsiveButton.h"

#include "CoreGraphics/CGAffineTransform.h"
#include "VurizUI/UIColorExt.h"

namespace VurizUI {

namespace {

// Starting from the current state lets a quick release turn a half-finished press around without a
// jump, and the button goes on taking touches while it animates.
UIKit::UIViewAnimationOptions responsiveButtonAnimationOptions() {
    return UIKit::UIViewAnimationOptions::curveEaseOut() | UIKit::UIViewAnimationOptions::beginFromCurrentState() |
           UIKit::UIViewAnimationOptions::allowUserInteraction();
}

}  // namespace

ResponsiveButton::ResponsiveButton(UIKit::CGRect frame) : UIKit::UIButton(Type::custom, frame) {}

ResponsiveButton::ResponsiveButton(const UIKit::NSCoder&) : UIKit::UIButton(Type::custom) {}

void ResponsiveButton::setDisabledAlpha(double alpha) {
    disabledAlpha_ = alpha;
    // Setting the same state again runs the alpha choice in setEnabled, so a disabled button shows
    // the new value at once.
    setEnabled(isEnabled());
}

void ResponsiveButton::setEnabled(bool enabled) {
    UIKit::UIButton::setEnabled(enabled);
    setAlpha(isEnabled() ? 1.0 : disabledAlpha());
}

void ResponsiveButton::setHighlighted(bool highlighted) {
    UIKit::UIButton::setHighlighted(highlighted);
    const bool h = isHighlighted();
    std::optional<UIKit::UIColor> color = defaultBackgroundColor;
    // Mixed from the resting colour and not the visible one, so repeated calls don't make it ever
    // lighter.
    if (h && color) color = UIColorExt::mixedWithWhite(*color, highlightWhiteFraction);
    // The block runs before `animate` returns; the base setter leaves the resting colour alone.
    UIKit::UIView::animate(highlightDuration, 0, responsiveButtonAnimationOptions(),
                           [&] { UIKit::UIView::setBackgroundColor(color); });
    applyHighlightScale(h);
}

void ResponsiveButton::applyHighlightScale(bool highlighted) {
    const double scale = highlightScaleFactor();
    UIKit::UIView::animate(highlightDuration, 0, responsiveButtonAnimationOptions(), [&] {
        setTransform(highlighted ? CoreGraphics::CGAffineTransform::scale(scale, scale)
                                 : CoreGraphics::CGAffineTransform::identity());
    });
}

void ResponsiveButton::setBackgroundColor(std::optional<UIKit::UIColor> color) {
    UIKit::UIView::setBackgroundColor(std::move(color));
    defaultBackgroundColor = UIKit::UIView::backgroundColor();
}

void ResponsiveButton::awakeFromNib() {
    UIKit::UIButton::awakeFromNib();
    // Takes the colour the view has after nib loading as the resting one.
    defaultBackgroundColor = UIKit::UIView::backgroundColor();
}

}  // namespace VurizUI

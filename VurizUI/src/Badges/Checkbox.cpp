/*
 * Draws two indicators of a checked state, one from shapes and one from bundled images. Neither
 * attaches an action or keeps state: they show the isChecked they were built with, and the
 * surrounding control has to handle taps and rebuild them.
 */
#include "VurizUI/Badges/Checkbox.h"

#include "DeclarativeUI/Controls.h"
#include "DeclarativeUI/Shapes.h"
#include "VurizDesignTokens/ViewExt.h"
#include "VurizDesignTokens/VurizColor.h"
#include "VurizDesignTokens/VurizIcon.h"
#include "VurizUI/ResourceBundle.h"

namespace VurizUI {

using namespace DeclarativeUI;
using VurizDesignTokens::VurizColor;

CoreGraphics::CGFloat Checkbox::cornerRadius(Style style) { return style == Style::square ? 4 : 10; }

View Checkbox::body(Context& context) const {
    const bool isEnabled = context.environment().isEnabled;
    const RoundedRectangle box(cornerRadius(style), RoundedCornerStyle::circular);
    const VurizColor disabled = VurizColor::light97A3B8Dark7A879CAlt2();
    // The two looks differ in fill and overlay only: a coloured fill with a tick, or a clear fill
    // with a border. Being disabled changes the colour of the fill or border, while the tick keeps
    // its own.
    View overlay;
    Color fill = Color::clear();
    if (isChecked) {
        fill = (isEnabled ? VurizColor::light1C49FFDark1C49FF() : disabled).color();
        overlay = VurizDesignTokens::ViewExt::foregroundStyle(
            VurizDesignTokens::ImageExt::iconSized(VurizDesignTokens::image(VurizDesignTokens::VurizIcon::checkmark),
                                                   16),
            VurizColor::lightFFFFFFDarkFFFFFFAlt2());
    } else {
        // The border lies inside the box, so an unchecked box is as big as a checked one.
        overlay = box.strokeBorder((isEnabled ? VurizColor::light363C4ADarkD1D8E4Alt2() : disabled).color(),
                                   StrokeStyle{.lineWidth = 2, .miterLimit = 10});
    }
    // Hidden from accessibility, so the enclosing control must announce the checked state itself.
    return box.fill(fill).overlay(overlay).frame(side, side).accessibilityHidden(true);
}

// Original rendering keeps the image's own colours, whatever foreground colour is inherited.
// Unlike Checkbox, this view does not look at the environment's enabled state.
View BulletView::body() const {
    return Image::named(isChecked ? "blue-checkmark-filled" : "blue-checkmark-unfilled",
                        BundleExt::vurizUI().bundlePath())
        .renderingMode(TemplateRenderingMode::original)
        .frame(side, side);
}

}  // namespace VurizUI

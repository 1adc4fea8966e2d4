/*
 * Scales a view and shifts its brightness while it is pressed, with a spring in both directions.
 * The free function wraps a view in the modifier, and ScalePressedButtonStyle drives it from a
 * button's press flag.
 */
#include "VurizUI/ButtonStyles/PressFeedback.h"

#include "DeclarativeUI/Animation.h"

namespace VurizUI {

using namespace DeclarativeUI;

// At rest the scale is 1 and the brightness shift 0, which leave the content unchanged. The spring
// is keyed on isPressed, so other changes do not start it.
View PressFeedback::body(const View& content) const {
    return content.scaleEffect(isPressed ? scale : 1, UnitPoint::center())
        .brightness(isPressed ? brightness : 0)
        .animation(Animation::spring(springResponse, springDamping, 0), isPressed);
}

View pressFeedback(const View& view, bool isPressed, CoreGraphics::CGFloat scale, double brightness,
                   double springResponse, double springDamping) {
    return view.modifier(PressFeedback{isPressed, scale, brightness, springResponse, springDamping});
}

View ScalePressedButtonStyle::makeBody(const ButtonStyleConfiguration& configuration) const {
    return pressFeedback(configuration.label, configuration.isPressed, scale, brightness, springResponse,
                         springDamping);
}

}  // namespace VurizUI

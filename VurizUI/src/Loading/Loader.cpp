#include "VurizUI/Loading/Loader.h"

#include "DeclarativeUI/Animation.h"
#include "DeclarativeUI/Shapes.h"

namespace VurizUI {

DeclarativeUI::View Loader::body() const {
    const double length = side(size);
    return DeclarativeUI::Circle()
        .stroke(color, length / 8)
        .frame(length, length)
        .rotationEffect(DeclarativeUI::Angle::degrees(360))
        .animation(DeclarativeUI::Animation::linear(1).repeatForever(false), true)
        .accessibilityHidden(!isAccessibilityElement);
}

}  // namespace VurizUI

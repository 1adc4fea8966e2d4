#include "VurizUI/Modifiers/ConditionalModifiers.h"

namespace VurizUI {

using namespace DeclarativeUI;

Color learningPathDampingColor() { return Color(0.04, 0.05, 0.09); }

View LearningPathDarkModeDampedViewModifier::body(const View& content, Context& context) const {
    if (!apply) return content;
    const bool dark = context.environment().colorScheme == ColorScheme::dark;
    return content.overlay(View(learningPathDampingColor().opacity(dark ? 0.3 : 0)));
}

namespace ViewExt {

View applyIf(const View& view, bool condition, const ViewTransform& transform) {
    return ifElse(condition, condition ? transform(view) : View(), view);
}

View applyIf(const View& view, bool condition, const ViewTransform& whenTrue, const ViewTransform& whenFalse) {
    return condition ? ifElse(true, whenTrue(view), View()) : ifElse(false, View(), whenFalse(view));
}

View learningPathDarkModeDamped(const View& view, bool apply) {
    return view.modifier(LearningPathDarkModeDampedViewModifier{apply});
}

}  // namespace ViewExt
}  // namespace VurizUI

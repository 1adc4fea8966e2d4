// Conditional modifiers, keyboard padding, the dark-mode damping of learning-path content and the
// removal of the navigation bar's shadow line.
//
// The `applyIf` family lets a modifier chain depend on a flag or an optional value; the result is a
// two-way conditional view, so the branch is part of the view's identity.
//   ViewExt::applyIf(label, isSelected, [](View v) { return v.bold(); })
//   ViewExt::applyIfLet(label, badge, [](const std::string& b, View v) { return v.overlay(Text(b)); })
#pragma once

#include <functional>
#include <optional>

#include "DeclarativeUI/Color.h"
#include "DeclarativeUI/Context.h"
#include "DeclarativeUI/Views.h"
#include "DeclarativeUI/View.h"

namespace VurizUI {

// The colour laid over learning-path content in dark mode (shown at 30 %).
DeclarativeUI::Color learningPathDampingColor();

// Lays the damping colour over its content: at opacity 0.3 in dark mode, 0 in light mode; nothing at
// all when `apply` is false.
struct LearningPathDarkModeDampedViewModifier {
    bool apply = true;
    DeclarativeUI::View body(const DeclarativeUI::View& content, DeclarativeUI::Context& context) const;
};

namespace ViewExt {

using ViewTransform = std::function<DeclarativeUI::View(DeclarativeUI::View)>;

// Returns `transform(view)` when `condition` holds, else `view`.
DeclarativeUI::View applyIf(const DeclarativeUI::View& view, bool condition, const ViewTransform& transform);
// Returns `whenTrue(view)` when `condition` holds, else `whenFalse(view)`.
DeclarativeUI::View applyIf(const DeclarativeUI::View& view, bool condition, const ViewTransform& whenTrue,
                            const ViewTransform& whenFalse);

// Returns `transform(*value, view)` when `value` is present, else `view` (the transform is not called).
template <class T, class Transform>
DeclarativeUI::View applyIfLet(const DeclarativeUI::View& view, const std::optional<T>& value, Transform transform) {
    if (!value) return DeclarativeUI::ifElse(false, DeclarativeUI::View(), view);
    return DeclarativeUI::ifElse(true, DeclarativeUI::View(transform(*value, view)), DeclarativeUI::View());
}

DeclarativeUI::View learningPathDarkModeDamped(const DeclarativeUI::View& view, bool apply);

// Pads `view` by `padding` while the on-screen keyboard shows: from the next keyboard will-show
// notification to the next will-hide (the view starts unpadded even when the keyboard is already up),
// each change animated ease-in-out over 0.25 s. The keyboard's frame is not read.
DeclarativeUI::View keyboardPadding(const DeclarativeUI::View& view, const DeclarativeUI::EdgeInsets& padding);

// Removes the shadow line under the navigation bar of the controller that hosts `view`, each time
// the view is placed in a window (see NavigationBarShadowHiderView).
DeclarativeUI::View hideNavigationBarShadow(const DeclarativeUI::View& view);

}  // namespace ViewExt
}  // namespace VurizUI

// Conditional modifiers, and the dark-mode damping of learning-path content.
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

}  // namespace ViewExt
}  // namespace VurizUI

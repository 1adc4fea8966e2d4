// Multi-line labels laid out by constraints wrap at the width they were given only once they know
// it: after a layout pass, each label takes its current width as the width it wraps at, and the
// caller lays out again when one changed.
#pragma once

#include <initializer_list>
#include <memory>

#include "UIKit/UILabel.h"

namespace VurizUI::detail {

// Returns whether any label's wrapping width changed.
inline bool updateLabelWrapWidths(std::initializer_list<std::shared_ptr<UIKit::UILabel>> labels) {
    bool changed = false;
    for (const auto& label : labels) {
        if (!label || label->isHidden()) continue;
        const double width = label->bounds().width();
        if (width <= 0 || label->preferredMaxLayoutWidth() == width) continue;
        label->setPreferredMaxLayoutWidth(width);
        changed = true;
    }
    return changed;
}

}  // namespace VurizUI::detail

#include "UIKit/UITraitCollection.h"

namespace UIKit {
namespace {

thread_local UITraitCollection currentTraits;

}  // namespace

bool isAccessibilityCategory(UIContentSizeCategory category) {
    return category >= UIContentSizeCategory::accessibilityMedium;
}

UITraitCollection UITraitCollection::withUserInterfaceStyle(UIUserInterfaceStyle style) {
    UITraitCollection traits;
    traits.userInterfaceStyle = style;
    return traits;
}

UITraitCollection UITraitCollection::withDisplayScale(double scale) {
    UITraitCollection traits;
    traits.displayScale = scale;
    return traits;
}

UITraitCollection UITraitCollection::current() { return currentTraits; }

void UITraitCollection::performAsCurrent(const std::function<void()>& body) const {
    struct Restore {
        UITraitCollection saved;
        ~Restore() { currentTraits = saved; }
    } restore{currentTraits};
    currentTraits = *this;
    body();
}

}  // namespace UIKit

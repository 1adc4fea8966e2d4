/*
 * Builds trait collections with one trait set and the rest at their defaults, and merges several
 * of them field by field so that later ones win. A thread-local collection holds the traits in
 * force; callers read it as a copy, and it is replaced only while a callback runs.
 */
#include "UIKit/UITraitCollection.h"

namespace UIKit {
namespace {

thread_local UITraitCollection currentTraits;

}  // namespace

bool isAccessibilityCategory(UIContentSizeCategory category) {
    // Depends on the order of the enumerators: every category from accessibilityMedium upwards
    // counts as an accessibility size.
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

UITraitCollection UITraitCollection::withLayoutDirection(UITraitEnvironmentLayoutDirection direction) {
    UITraitCollection traits;
    traits.layoutDirection = direction;
    return traits;
}

UITraitCollection UITraitCollection::withHorizontalSizeClass(UIUserInterfaceSizeClass sizeClass) {
    UITraitCollection traits;
    traits.horizontalSizeClass = sizeClass;
    return traits;
}

// An unset trait does not overwrite an earlier one: {dark, scale 2} followed by {scale 3} gives
// dark at scale 3. An empty list gives a default collection.
UITraitCollection UITraitCollection::fromCollections(std::initializer_list<UITraitCollection> collections) {
    UITraitCollection out;
    for (const auto& c : collections) {
        if (c.userInterfaceStyle != UIUserInterfaceStyle::unspecified) out.userInterfaceStyle = c.userInterfaceStyle;
        if (c.accessibilityContrast != UIAccessibilityContrast::unspecified)
            out.accessibilityContrast = c.accessibilityContrast;
        if (c.userInterfaceLevel != UIUserInterfaceLevel::unspecified) out.userInterfaceLevel = c.userInterfaceLevel;
        // A scale of 0 means unset, so a merge cannot bring a scale back to 0.
        if (c.displayScale != 0) out.displayScale = c.displayScale;
        if (c.preferredContentSizeCategory != UIContentSizeCategory::unspecified) {
            out.preferredContentSizeCategory = c.preferredContentSizeCategory;
        }
        if (c.horizontalSizeClass != UIUserInterfaceSizeClass::unspecified)
            out.horizontalSizeClass = c.horizontalSizeClass;
        if (c.verticalSizeClass != UIUserInterfaceSizeClass::unspecified) out.verticalSizeClass = c.verticalSizeClass;
        if (c.userInterfaceIdiom != UIUserInterfaceIdiom::unspecified) out.userInterfaceIdiom = c.userInterfaceIdiom;
        if (c.layoutDirection != UITraitEnvironmentLayoutDirection::unspecified)
            out.layoutDirection = c.layoutDirection;
    }
    return out;
}

// Differences in scale, size class or text size do not count here.
bool UITraitCollection::hasDifferentColorAppearance(const UITraitCollection& other) const {
    return userInterfaceStyle != other.userInterfaceStyle || accessibilityContrast != other.accessibilityContrast ||
           userInterfaceLevel != other.userInterfaceLevel;
}

UITraitCollection UITraitCollection::current() { return currentTraits; }

void UITraitCollection::performAsCurrent(const std::function<void()>& body) const {
    // Restoring in a destructor puts the old traits back even when the body throws, and lets
    // nested calls unwind to the traits of the call around them.
    struct Restore {
        UITraitCollection saved;
        ~Restore() { currentTraits = saved; }
    } restore{currentTraits};
    currentTraits = *this;
    body();
}

}  // namespace UIKit

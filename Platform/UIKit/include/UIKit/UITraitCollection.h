// UITraitCollection: the environment a colour, font or image is resolved in (appearance, contrast,
// elevation, display scale, text size).
//
// A plain value. Unset traits keep their "unspecified" case; an unspecified interface style resolves
// like light. Each thread has a current trait collection (unspecified by default) that colours use
// when asked for components without an explicit trait collection; `performAsCurrent` sets it for
// the duration of a call.
//   auto dark = UITraitCollection::withUserInterfaceStyle(UIUserInterfaceStyle::dark);
//   UIColor resolved = color.resolvedColor(dark);
#pragma once

#include <functional>
#include <initializer_list>

#include "UIKit/UIDevice.h"

namespace UIKit {

// The direction a trait environment lays its content out in. Raw values as the platform numbers them.
enum class UITraitEnvironmentLayoutDirection {
    unspecified = -1,  // not known: resolves like left to right
    leftToRight = 0,   // leading is the left edge
    rightToLeft = 1,   // leading is the right edge (Arabic, Hebrew, ...)
};

// The interface style (appearance). Raw values as the platform numbers them.
enum class UIUserInterfaceStyle {
    unspecified = 0,  // no preference: resolves like light
    light = 1,        // light appearance
    dark = 2,         // dark appearance
};

// The accessibility contrast setting.
enum class UIAccessibilityContrast {
    unspecified = -1,  // not known
    normal = 0,        // the standard contrast
    high = 1,          // the user asked for increased contrast
};

// The visual level of the content (base windows or elevated, such as popovers).
enum class UIUserInterfaceLevel {
    unspecified = -1,  // not known
    base = 0,          // the window's main content
    elevated = 1,      // content presented above the base level
};

// The user's preferred text size, smallest to largest; `large` is the default size.
enum class UIContentSizeCategory {
    unspecified,
    extraSmall,
    small,
    medium,
    large,
    extraLarge,
    extraExtraLarge,
    extraExtraExtraLarge,
    accessibilityMedium,
    accessibilityLarge,
    accessibilityExtraLarge,
    accessibilityExtraExtraLarge,
    accessibilityExtraExtraExtraLarge,
};

// How much room an axis has. Raw values as the platform numbers them.
enum class UIUserInterfaceSizeClass {
    unspecified = 0,  // not known
    compact = 1,      // little room: a phone's width, or its height in landscape
    regular = 2,      // ample room: a tablet, or a phone's height in portrait
};

// Returns whether the category is one of the accessibility sizes.
bool isAccessibilityCategory(UIContentSizeCategory category);

struct UITraitCollection {
    UIUserInterfaceStyle userInterfaceStyle = UIUserInterfaceStyle::unspecified;
    UIAccessibilityContrast accessibilityContrast = UIAccessibilityContrast::unspecified;
    UIUserInterfaceLevel userInterfaceLevel = UIUserInterfaceLevel::unspecified;
    // Points to pixels; 0 when unspecified.
    double displayScale = 0;
    UIContentSizeCategory preferredContentSizeCategory = UIContentSizeCategory::unspecified;
    UIUserInterfaceSizeClass horizontalSizeClass = UIUserInterfaceSizeClass::unspecified;
    UIUserInterfaceSizeClass verticalSizeClass = UIUserInterfaceSizeClass::unspecified;
    UIUserInterfaceIdiom userInterfaceIdiom = UIUserInterfaceIdiom::unspecified;
    UITraitEnvironmentLayoutDirection layoutDirection = UITraitEnvironmentLayoutDirection::unspecified;

    // Returns a trait collection with only the interface style set.
    static UITraitCollection withUserInterfaceStyle(UIUserInterfaceStyle style);
    // Returns a trait collection with only the display scale set.
    static UITraitCollection withDisplayScale(double scale);

    // Returns a trait collection with only the layout direction set.
    static UITraitCollection withLayoutDirection(UITraitEnvironmentLayoutDirection direction);
    // Returns a trait collection with only the horizontal size class set.
    static UITraitCollection withHorizontalSizeClass(UIUserInterfaceSizeClass sizeClass);
    // Returns the traits of `collections` combined in order: each specified trait of a later
    // collection replaces the earlier value.
    static UITraitCollection fromCollections(std::initializer_list<UITraitCollection> collections);
    // Returns whether colours may resolve differently in `other` (style, contrast or level differ).
    bool hasDifferentColorAppearance(const UITraitCollection& other) const;

    // Returns the calling thread's current trait collection.
    static UITraitCollection current();
    // Makes this the calling thread's current trait collection while `body` runs, then restores
    // the previous one (also when `body` throws).
    void performAsCurrent(const std::function<void()>& body) const;

    friend bool operator==(const UITraitCollection&, const UITraitCollection&) = default;
};

}  // namespace UIKit

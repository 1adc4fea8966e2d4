/*
 * Builds a fresh trait collection on each call from the device idiom, the application's current
 * system style and the main screen's scale, with fixed values for the rest.
 */
#include "window/ScreenTraits.h"

#include "UIKit/UIApplication.h"
#include "UIKit/UIDevice.h"

namespace UIKit::detail {

UITraitCollection screenTraits() {
    UITraitCollection traits;
    const auto idiom = UIDevice::current().userInterfaceIdiom();
    traits.userInterfaceIdiom = idiom;
    traits.userInterfaceStyle = UIApplication::shared().systemUserInterfaceStyle();
    traits.displayScale = UIScreen::main().scale();
    // Only the pad idiom gets a regular width; every other idiom is compact.
    traits.horizontalSizeClass =
        idiom == UIUserInterfaceIdiom::pad ? UIUserInterfaceSizeClass::regular : UIUserInterfaceSizeClass::compact;
    traits.verticalSizeClass = UIUserInterfaceSizeClass::regular;
    traits.accessibilityContrast = UIAccessibilityContrast::normal;
    traits.userInterfaceLevel = UIUserInterfaceLevel::base;
    traits.preferredContentSizeCategory = UIContentSizeCategory::large;
    return traits;
}

}  // namespace UIKit::detail

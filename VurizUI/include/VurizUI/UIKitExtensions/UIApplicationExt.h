// What the kit adds to the shared application and the screen: the key window and what its scene
// says of the status bar and the interface orientation, readable application-state names, and the
// screen's bounds in portrait.
//
// Main-thread only.
//   if (auto window = VurizUI::UIApplicationExt::currentKeyWindow()) { ... }
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "CoreGraphics/CGGeometry.h"
#include "UIKit/UIApplication.h"
#include "UIKit/UIScene.h"
#include "UIKit/UIWindow.h"

namespace VurizUI::UIApplicationExt {

// Returns the key window of the last connected window scene that has one, or null.
std::shared_ptr<UIKit::UIWindow> currentKeyWindow();
// Returns the interface orientation of the key window's scene, or none.
std::optional<UIKit::UIInterfaceOrientation> currentInterfaceOrientation();
// Returns the status-bar style of the key window's scene, or none.
std::optional<UIKit::UIStatusBarStyle> currentStatusBarStyle();
// Returns the status-bar frame of the key window's scene (zero without one).
CoreGraphics::CGRect currentStatusBarFrame();
// Returns "active", "inactive", "background" (or "unknown").
std::string name(UIKit::UIApplicationState state);

}  // namespace VurizUI::UIApplicationExt

namespace VurizUI::UIScreenExt {
// Returns `screen`'s bounds as in portrait: swapped when the key window's scene is in landscape.
CoreGraphics::CGRect portraitBounds(const UIKit::UIScreen& screen);
}  // namespace VurizUI::UIScreenExt

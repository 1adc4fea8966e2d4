// What the kit adds to the shared application: the key-window look-up.
//
// Main-thread only.
//   if (auto window = VurizUI::UIApplicationExt::currentKeyWindow()) { ... }
#pragma once

#include <memory>

#include "UIKit/UIWindow.h"

namespace VurizUI::UIApplicationExt {

// Returns the key window of the last connected window scene that has one, or null.
std::shared_ptr<UIKit::UIWindow> currentKeyWindow();

}  // namespace VurizUI::UIApplicationExt

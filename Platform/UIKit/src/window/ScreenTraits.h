// The traits the main screen gives a tree that has no window scene: the device's idiom and size
// classes, the screen's scale and the system's interface style.
#pragma once

#include "UIKit/UITraitCollection.h"

namespace UIKit::detail {

// Returns the main screen's traits now.
UITraitCollection screenTraits();

}  // namespace UIKit::detail

// Sample UIKit trees of the kit's controls, for the catalogue page and for pictures: each call
// makes a new tree at a fixed size, laid out, in the kit's adaptive colours.
//   DeclarativeUI::renderToFile(*UIKitControlsShowcase::listRows(), "rows.png", DeclarativeUI::ImageFormat::png);
#pragma once

#include <memory>

#include "UIKit/UIView.h"

namespace VurizUI::UIKitControlsShowcase {

// Responsive buttons at rest, pressed and disabled, a sign-in button and a separator (320 × 290).
std::shared_ptr<UIKit::UIView> buttons();
// Three rows of one section (the middle one highlighted) and a single row (320 × 262).
std::shared_ptr<UIKit::UIView> listRows();
// An inset tag label and placeholder text views: empty, filled, centred (320 × 330).
std::shared_ptr<UIKit::UIView> text();

}  // namespace VurizUI::UIKitControlsShowcase

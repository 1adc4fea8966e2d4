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
// The kit's list cells as a grouped list stacks them (320 wide): a section title; a section of three
// settings rows (icon, subtitle and "new" tag; highlighted without subtitle; selected without icon);
// empty spacer rows; a single settings row given a long title and the tag after no model; two
// separator rows (the nib's, and one recoloured with wider insets); two hosting rows (the second
// highlighted).
std::shared_ptr<UIKit::UIView> listCells();
// Debug labels, short and long, and a content container showing the second of two child pages it
// embedded (320 × 200).
std::shared_ptr<UIKit::UIView> debugViews();

}  // namespace VurizUI::UIKitControlsShowcase

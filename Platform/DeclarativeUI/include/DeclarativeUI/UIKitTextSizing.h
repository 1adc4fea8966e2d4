// Text sizing for UIKit text views from a declarative text measurer, so labels, buttons and text
// views can measure with the real fonts the renderer draws with (or with any other measurer).
//   label->setTextSizing(DeclarativeUI::uiTextSizing(DeclarativeUI::makePangoTextMeasurer()));
#pragma once

#include <memory>

#include "DeclarativeUI/TextMeasurer.h"
#include "UIKit/UITextSizing.h"

namespace DeclarativeUI {

// Returns a UIKit text sizing that asks `measurer` (which it keeps).
std::shared_ptr<const UIKit::UITextSizing> uiTextSizing(std::shared_ptr<const TextMeasurer> measurer);

}  // namespace DeclarativeUI

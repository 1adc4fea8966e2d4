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

// Returns the sizing that measures as the renderer draws (pango), made once and never destroyed (the
// font machinery may be gone when statics are destroyed at exit). Pictures of UIKit views open a
// `UIKit::UITextSizing::StandardScope` with it while they make and lay out the views they draw.
const std::shared_ptr<const UIKit::UITextSizing>& drawingTextSizing();

}  // namespace DeclarativeUI

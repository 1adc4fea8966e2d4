// Feeds a UIKit scroll view's geometry to a scroll-away bar: the scroll position is measured from the
// top of the adjusted content inset, the hide position is the largest reachable one.
//
// Main-thread only.
//   ScrollAwayBarSlideExt::update(slide, *scrollView);   // from the scroll view's delegate
#pragma once

#include "UIKit/UIScrollView.h"
#include "VurizUI/Modifiers/ScrollAwayBarSlide.h"

namespace VurizUI::ScrollAwayBarSlideExt {

// Follows the scroll view's current position.
void update(ScrollAwayBarSlide& slide, const UIKit::UIScrollView& scrollView);
// Shows the bar and takes the scroll view's current position as the last one.
void reset(ScrollAwayBarSlide& slide, const UIKit::UIScrollView& scrollView);

}  // namespace VurizUI::ScrollAwayBarSlideExt

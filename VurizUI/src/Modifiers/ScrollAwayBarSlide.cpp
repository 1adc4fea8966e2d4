/*
 * Slides a bar out of sight as content scrolls down and back as it scrolls up, with an offset from
 * 0 (shown) to minus the bar height (hidden).
 */
#include "VurizUI/Modifiers/ScrollAwayBarSlide.h"

#include <algorithm>

namespace VurizUI {

using CoreGraphics::CGFloat;

void ScrollAwayBarSlide::update(CGFloat scrollOffset, CGFloat hideOffset) {
    const CGFloat delta = scrollOffset - lastScrollOffset;
    lastScrollOffset = scrollOffset;
    if (scrollOffset <= 0 || hideOffset <= 0) {
        offset = 0;
    } else if (scrollOffset >= hideOffset) {
        offset = -barHeight;
    } else {
        // With a height of 50 and an offset of -10, scrolling from 100 to 120 gives -30; scrolling
        // back by 40 would give 10 and stops at 0.
        offset = std::min<CGFloat>(0, std::max(offset - delta, -barHeight));
    }
}

void ScrollAwayBarSlide::reset(CGFloat scrollOffset) {
    offset = 0;
    lastScrollOffset = scrollOffset;
}

void ScrollAwayBarSlide::setBarHeight(CGFloat height) {
    barHeight = height;
    offset = std::max(offset, -height);
}

CGFloat ScrollAwayBarSlide::hiddenFraction() const {
    if (barHeight <= 0) return 0;
    return std::min<CGFloat>(-offset / barHeight, 1);
}

// With a height of 50 and a fade-out height of 10 the span is 40: an offset of -20 gives 0.5, and
// -40 or beyond gives 0.
CGFloat ScrollAwayBarSlide::opacity(CGFloat fadeOutHeight) const {
    const CGFloat span = barHeight - fadeOutHeight;
    if (span <= 0) return 0;
    return std::max<CGFloat>(1 + offset / span, 0);
}

}  // namespace VurizUI

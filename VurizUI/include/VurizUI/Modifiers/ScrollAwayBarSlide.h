// ScrollAwayBarSlide: the arithmetic of a bar that slides out of view while the user scrolls down and
// back while they scroll up, shown fully at the top of the content and hidden fully at its end.
// `offset` is the bar's vertical displacement: 0 shown, -barHeight hidden.
//   ScrollAwayBarSlide slide; slide.setBarHeight(60); slide.reset(0);
//   slide.update(30, 1000);   // slide.offset == -30
#pragma once

#include "CoreGraphics/CGGeometry.h"

namespace VurizUI {

struct ScrollAwayBarSlide {
    CoreGraphics::CGFloat offset = 0;
    CoreGraphics::CGFloat barHeight = 0;
    CoreGraphics::CGFloat lastScrollOffset = 0;

    // Follows a scroll to `scrollOffset`; at or past `hideOffset` (the largest scroll position) the bar
    // is hidden, at or above the top (or when the content cannot scroll) it is shown.
    void update(CoreGraphics::CGFloat scrollOffset, CoreGraphics::CGFloat hideOffset);
    // Shows the bar and takes `scrollOffset` as the last position.
    void reset(CoreGraphics::CGFloat scrollOffset);
    // Sets the height; a shrinking bar is never hidden further than its new height.
    void setBarHeight(CoreGraphics::CGFloat height);
    // Returns how far the bar is hidden: 0 shown, 1 hidden (0 while it has no height).
    CoreGraphics::CGFloat hiddenFraction() const;
    // Returns the opacity of the bar's content: 1 while shown, reaching 0 once only `fadeOutHeight`
    // of the bar is left visible.
    CoreGraphics::CGFloat opacity(CoreGraphics::CGFloat fadeOutHeight) const;

    friend bool operator==(const ScrollAwayBarSlide&, const ScrollAwayBarSlide&) = default;
};

}  // namespace VurizUI

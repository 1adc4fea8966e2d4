/*
 * Checks the arithmetic that slides a bar away as content scrolls, without any view. An update
 * moves the offset against the scroll change since the last one, keeps it between minus the bar
 * height and 0, and stores the new scroll position for the next call. The height therefore has to
 * be set before scrolling is fed in.
 */
#include "VurizUI/Modifiers/ScrollAwayBarSlide.h"

#include <gtest/gtest.h>

namespace VurizUI {
namespace {

// Sets the height first, since setBarHeight also limits the offset, then writes the state
// directly.
ScrollAwayBarSlide slideOf60At(CoreGraphics::CGFloat offset, CoreGraphics::CGFloat lastScroll) {
    ScrollAwayBarSlide slide;
    slide.setBarHeight(60);
    slide.offset = offset;
    slide.lastScrollOffset = lastScroll;
    return slide;
}

TEST(ScrollAwayBarSlide, FollowsTheScrollWithinTheBarHeight) {
    auto slide = slideOf60At(0, 100);
    slide.update(130, 1000);
    EXPECT_DOUBLE_EQ(slide.offset, -30);
    // Scrolling on by 70 would give -30 - 70 = -100, which stops at -60. Scrolling back 20 then
    // gives -40 at once, as the excess is not remembered.
    slide.update(200, 1000);
    EXPECT_DOUBLE_EQ(slide.offset, -60);
    slide.update(180, 1000);
    EXPECT_DOUBLE_EQ(slide.offset, -40);
    EXPECT_DOUBLE_EQ(slide.lastScrollOffset, 180);
}

TEST(ScrollAwayBarSlide, SnapsAtTheTopAndTheEnd) {
    struct Case {
        CoreGraphics::CGFloat scroll, hide, expected;
    };
    // A hide position of 0 or less keeps the bar shown, although a scroll of 300 lies beyond it.
    // From a positive hide position onward the bar is fully hidden.
    for (const auto& c : {Case{0, 1000, 0}, Case{-40, 1000, 0}, Case{300, 0, 0}, Case{300, -5, 0},
                          Case{1000, 1000, -60}, Case{1200, 1000, -60}}) {
        auto slide = slideOf60At(-30, 500);
        slide.update(c.scroll, c.hide);
        EXPECT_DOUBLE_EQ(slide.offset, c.expected) << c.scroll << " / " << c.hide;
    }
}

TEST(ScrollAwayBarSlide, ResetAndHeightChanges) {
    auto slide = slideOf60At(-60, 400);
    slide.setBarHeight(40);
    EXPECT_DOUBLE_EQ(slide.offset, -40);
    slide.reset(75);
    EXPECT_EQ(slide, (ScrollAwayBarSlide{0, 40, 75}));
}

TEST(ScrollAwayBarSlide, HiddenFractionAndOpacity) {
    EXPECT_DOUBLE_EQ(ScrollAwayBarSlide{}.hiddenFraction(), 0);
    EXPECT_DOUBLE_EQ(slideOf60At(-30, 0).hiddenFraction(), 0.5);
    // With a bar of 60 and an argument of 20 the fade spans 60 - 20 = 40 points: an offset of -20
    // gives 1 - 20 / 40 = 0.5, and from -40 on it stays at 0. An argument equal to the height
    // leaves no span, and the result is 0.
    EXPECT_DOUBLE_EQ(slideOf60At(0, 0).opacity(20), 1);
    EXPECT_DOUBLE_EQ(slideOf60At(-20, 0).opacity(20), 0.5);
    EXPECT_DOUBLE_EQ(slideOf60At(-40, 0).opacity(20), 0);
    EXPECT_DOUBLE_EQ(slideOf60At(-60, 0).opacity(20), 0);
    EXPECT_DOUBLE_EQ(slideOf60At(0, 0).opacity(60), 0);
}

}  // namespace
}  // namespace VurizUI

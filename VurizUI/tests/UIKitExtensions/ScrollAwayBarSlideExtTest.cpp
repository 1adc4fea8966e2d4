/*
 * Checks that the slide of a scroll-away bar is measured from the resting position below the top
 * inset, and stops at the bar's height.
 */
#include "VurizUI/UIKitExtensions/ScrollAwayBarSlideExt.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(ScrollAwayBarSlideExt, MeasuresFromTheTopOfTheAdjustedInset) {
    auto scroll = std::make_shared<UIKit::UIScrollView>(CoreGraphics::CGRect{0, 0, 390, 800});
    scroll->setContentInset({47, 0, 34, 0});
    scroll->setContentSize({390, 2000});
    VurizUI::ScrollAwayBarSlide slide;
    slide.setBarHeight(60);
    scroll->setContentOffset({0, -47});
    VurizUI::ScrollAwayBarSlideExt::reset(slide, *scroll);
    EXPECT_EQ(slide.lastScrollOffset, 0);
    EXPECT_EQ(slide.offset, 0);

    scroll->setContentOffset({0, -17});  // 30 points down
    VurizUI::ScrollAwayBarSlideExt::update(slide, *scroll);
    EXPECT_EQ(slide.offset, -30);
    // The offset is 1234, or 1281 measured from the resting position at -47. The bar moves no
    // further than its height of 60.
    scroll->setContentOffset({0, 2000 + 34 - 800});  // the end of the content
    VurizUI::ScrollAwayBarSlideExt::update(slide, *scroll);
    EXPECT_EQ(slide.offset, -60);
}

}  // namespace

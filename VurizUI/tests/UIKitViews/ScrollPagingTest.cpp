/*
 * Checks the arithmetic that makes a scroll view stop on pages of a custom width. An offset and a
 * velocity give a page index, the index gives a content offset within the scrollable range, and
 * the target offset chains the two. The tests use pages 300 wide, except where a bad width is the
 * point.
 */
#include "VurizUI/UIKitViews/ScrollPaging.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace VurizUI {
namespace {

struct ScrollPagingTestPager : CustomScrollViewPaging {
    // Left open to change, so that a test can give the pager a zero or negative width.
    UIKit::CGFloat width = 300;
    UIKit::CGFloat pageWidth() const override { return width; }
};

TEST(CustomScrollViewPaging, PageIndexFollowsTheVelocity) {
    struct Case {
        const char* name;
        double offset;
        double velocity;
        int page;
    };
    // 450 / 300 is 1.5: a positive velocity rounds it up to 2, a negative one down to 1, and none
    // rounds to the nearest page, halves away from zero, so -1.5 gives -2.
    constexpr Case cases[] = {
        {"forward_rounds_up", 450, 0.1, 2}, {"back_rounds_down", 450, -0.1, 1}, {"still_half_away", 450, 0, 2},
        {"still_nearest", 420, 0, 1},       {"forward_exact", 600, 0.5, 2},     {"negative_half_away", -450, 0, -2},
        {"forward_tiny", 1, 3, 1},          {"back_from_zero", 0, -2, 0},
    };
    ScrollPagingTestPager pager;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pager.pageIndex(c.offset, c.velocity), c.page);
    }
}

TEST(CustomScrollViewPaging, BadInputGivesAPageInsteadOfUndefinedBehaviour) {
    ScrollPagingTestPager pager;
    // The quotient is far outside int, where a plain cast would be undefined, so the index stops
    // at the limits of int.
    EXPECT_EQ(pager.pageIndex(1e300, 1), std::numeric_limits<int>::max());
    EXPECT_EQ(pager.pageIndex(-1e300, -1), std::numeric_limits<int>::min());
    EXPECT_EQ(pager.pageIndex(std::nan(""), 0), 0);
    pager.width = 0;
    EXPECT_EQ(pager.pageIndex(450, 1), 0);
    pager.width = -10;
    EXPECT_EQ(pager.pageIndex(450, 1), 0);
}

TEST(CustomScrollViewPaging, PageOffsetsStayInTheScrollableRange) {
    struct Case {
        const char* name;
        int page;
        double contentWidth;
        double boundsWidth;
        UIKit::UIEdgeInsets inset;
        double offset;
    };
    // The offset is page × 300 less the left inset, held between minus the left inset and content
    // - bounds + right inset. Page 3 wants 900 but stops at 1000 - 320 = 680, or 720 with 40 on
    // the right. For narrow content the upper end, 200 - 320 = -120, lies below the lower one, and
    // the lower one, -16, wins.
    const Case cases[] = {
        {"inside", 1, 1000, 320, {}, 300},
        {"past_the_end", 3, 1000, 320, {}, 680},
        {"left_inset_shifts", 1, 1000, 320, {0, 16, 0, 0}, 284},
        {"left_inset_lowest", 0, 1000, 320, {0, 16, 0, 0}, -16},
        {"right_inset_extends", 3, 1000, 320, {0, 0, 0, 40}, 720},
        {"narrow_content", 2, 200, 320, {0, 16, 0, 0}, -16},
        {"before_the_start", -1, 1000, 320, {}, 0},
    };
    ScrollPagingTestPager pager;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto scrollView = std::make_shared<UIKit::UIScrollView>(UIKit::CGRect{0, 0, c.boundsWidth, 100});
        scrollView->setContentSize({c.contentWidth, 100});
        scrollView->setContentInset(c.inset);
        EXPECT_DOUBLE_EQ(pager.contentOffset(c.page, *scrollView), c.offset);
    }
}

TEST(CustomScrollViewPaging, TargetOffsetCombinesBothSteps) {
    ScrollPagingTestPager pager;
    auto scrollView = std::make_shared<UIKit::UIScrollView>(UIKit::CGRect{0, 0, 320, 100});
    scrollView->setContentSize({1000, 100});
    EXPECT_DOUBLE_EQ(pager.targetContentOffset(450, 0.1, *scrollView), 600);
    EXPECT_DOUBLE_EQ(pager.targetContentOffset(450, -0.1, *scrollView), 300);
    // 950 / 300 rounds up to page 4, whose 1200 is cut to the last reachable offset, 680.
    EXPECT_DOUBLE_EQ(pager.targetContentOffset(950, 1, *scrollView), 680);
}

}  // namespace
}  // namespace VurizUI

/*
 * Checks where a stack view puts its arranged views and how big it says it is. Most tests build a
 * harness with three fixed-size views in a 300 by 50 stack, change one or two settings, lay out
 * from the root and compare frames worked out by hand. The later tests use a stack of their own to
 * check its fitting size and how the arranged list and the subview list affect each other.
 * Settings must be made before the frames are read, since reading them is what runs the layout.
 */
#include "UIKit/UIStackView.h"

#include <gtest/gtest.h>

#include "Dispatch/MainQueue.h"

using namespace UIKit;

namespace {

// A view that wants a fixed size, like a label with fixed text.
class StackItemView : public UIView {
public:
    explicit StackItemView(CGSize size) : size_(size) {}
    CGSize intrinsicContentSize() const override { return size_; }

private:
    CGSize size_;
};

// The scope is the first member, so it is in place before the views are built and goes away after
// them.
struct StackHarness {
    Dispatch::MainQueueTestScope scope;
    std::shared_ptr<UIView> root = std::make_shared<UIView>(CGRect(0, 0, 400, 200));
    std::shared_ptr<UIStackView> stack = std::make_shared<UIStackView>(CGRect(0, 0, 300, 50));
    std::vector<std::shared_ptr<StackItemView>> items;

    StackHarness() {
        root->addSubview(stack);
        // The widths add up to 180, which leaves 120 of the stack's 300 for spacing and
        // stretching.
        for (CGFloat width : {40.0, 60.0, 80.0}) {
            items.push_back(std::make_shared<StackItemView>(CGSize{width, 20}));
            stack->addArrangedSubview(items.back());
        }
    }
    // Lays out from the root, then reads the frames in the order the items were added, whatever
    // their order as subviews. The frames are in the stack's own coordinates.
    std::vector<CGRect> frames() {
        root->layoutIfNeeded();
        std::vector<CGRect> out;
        for (const auto& item : items) out.push_back(item->frame());
        return out;
    }
};

// Returns void because ASSERT_EQ needs that. A wrong count leaves the helper before the loop can
// index past the shorter list. The small tolerance allows for rounding in widths such as 280 / 3.
void expectStackFrames(const std::vector<CGRect>& actual, const std::vector<CGRect>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i].minX(), expected[i].minX(), 1e-3) << "view " << i;
        EXPECT_NEAR(actual[i].minY(), expected[i].minY(), 1e-3) << "view " << i;
        EXPECT_NEAR(actual[i].width(), expected[i].width(), 1e-3) << "view " << i;
        EXPECT_NEAR(actual[i].height(), expected[i].height(), 1e-3) << "view " << i;
    }
}

}  // namespace

TEST(UIStackView, DistributionsShareTheLengthAlongTheAxis) {
    struct Case {
        const char* name;
        UIStackViewDistribution distribution;
        std::vector<CGRect> expected;  // three views of 40, 60 and 80 points in 300, spacing 10
    };
    // Two gaps of 10 leave 280 of the 300 points for the three views, so an equal share is about
    // 93.33.
    const CGFloat third = 280.0 / 3;
    // Fill gives the last view 300 - 40 - 60 - 20 = 180. Equal spacing shares out 300 - 180 = 120
    // as two gaps of 60, well over the 10 asked for. Equal centering keeps the outer views at the
    // edges, with centres at 20 and 260, so the middle centre is at 140 and that view starts at
    // 110. The height is 50 throughout because the views fill the stack across the axis.
    const std::vector<Case> cases = {
        {"fill: the last view takes what is left",
         UIStackViewDistribution::fill,
         {CGRect(0, 0, 40, 50), CGRect(50, 0, 60, 50), CGRect(120, 0, 180, 50)}},
        {"fill equally",
         UIStackViewDistribution::fillEqually,
         {CGRect(0, 0, third, 50), CGRect(third + 10, 0, third, 50), CGRect(2 * third + 20, 0, third, 50)}},
        {"fill proportionally to 40:60:80",
         UIStackViewDistribution::fillProportionally,
         {CGRect(0, 0, 280 * 40 / 180.0, 50), CGRect(280 * 40 / 180.0 + 10, 0, 280 * 60 / 180.0, 50),
          CGRect(300 - 280 * 80 / 180.0, 0, 280 * 80 / 180.0, 50)}},
        {"equal spacing: gaps of 60",
         UIStackViewDistribution::equalSpacing,
         {CGRect(0, 0, 40, 50), CGRect(100, 0, 60, 50), CGRect(220, 0, 80, 50)}},
        {"equal centering: centres 120 apart",
         UIStackViewDistribution::equalCentering,
         {CGRect(0, 0, 40, 50), CGRect(110, 0, 60, 50), CGRect(220, 0, 80, 50)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh harness for each case keeps one distribution's constraints out of the next.
        StackHarness h;
        h.stack->setSpacing(10);
        h.stack->setDistribution(c.distribution);
        expectStackFrames(h.frames(), c.expected);
    }
}

TEST(UIStackView, AHorizontalStackRunsFromTheTrailingSideRightToLeft) {
    StackHarness h;
    h.stack->setSpacing(10);
    h.stack->setDistribution(UIStackViewDistribution::equalSpacing);
    // Set on the root and not on the stack, so the direction has to be inherited. Counting from
    // the right, 300 - 40 = 260, then 260 - 60 - 60 = 140, then 140 - 60 - 80 = 0.
    h.root->setTraitOverrides(UITraitCollection::withLayoutDirection(UITraitEnvironmentLayoutDirection::rightToLeft));
    // The first arranged view is at the right edge, the last at the left; the gaps stay 60.
    expectStackFrames(h.frames(), {CGRect(260, 0, 40, 50), CGRect(140, 0, 60, 50), CGRect(0, 0, 80, 50)});
}

TEST(UIStackView, TheViewThatHugsLeastStretches) {
    StackHarness h;
    h.stack->setSpacing(10);
    // The lower hugging priority moves the stretching from the last view to this one: 300 - 40 -
    // 80 - 20 = 160.
    h.items[1]->setContentHuggingPriority(UILayoutPriority(249), UILayoutConstraintAxis::horizontal);
    expectStackFrames(h.frames(), {CGRect(0, 0, 40, 50), CGRect(50, 0, 160, 50), CGRect(220, 0, 80, 50)});
}

TEST(UIStackView, AlignmentPlacesViewsAcrossTheAxis) {
    struct Case {
        UIStackViewAlignment alignment;
        CGFloat y, height;
    };
    // A 20-point view in a height of 50 has 30 to spare: none of it above for top, 15 for center,
    // 30 for bottom. Only fill changes the view's height. These views have no text, and
    // firstBaseline leaves them at the top.
    for (const auto& c : std::vector<Case>{{UIStackViewAlignment::fill, 0, 50},
                                           {UIStackViewAlignment::top, 0, 20},
                                           {UIStackViewAlignment::center, 15, 20},
                                           {UIStackViewAlignment::bottom, 30, 20},
                                           {UIStackViewAlignment::firstBaseline, 0, 20}}) {
        SCOPED_TRACE(static_cast<int>(c.alignment));
        StackHarness h;
        h.stack->setDistribution(UIStackViewDistribution::equalSpacing);
        h.stack->setAlignment(c.alignment);
        const auto frames = h.frames();
        EXPECT_NEAR(frames[0].minY(), c.y, 1e-3);
        EXPECT_NEAR(frames[0].height(), c.height, 1e-3);
        // The last view is checked as well, as it differs from the first in width but must share
        // its position across the axis.
        EXPECT_NEAR(frames[2].minY(), c.y, 1e-3);
    }
}

TEST(UIStackView, HiddenViewsCollapseWithTheirSpacingAndComeBack) {
    StackHarness h;
    h.stack->setSpacing(10);
    // Replaces the general spacing after the first view only: the second starts at 40 + 20 = 60,
    // the third at 60 + 60 + 10 = 130 with 170 left to fill.
    h.stack->setCustomSpacing(20, *h.items[0]);
    expectStackFrames(h.frames(), {CGRect(0, 0, 40, 50), CGRect(60, 0, 60, 50), CGRect(130, 0, 170, 50)});

    h.items[1]->setHidden(true);
    // The hidden view loses its width and the 10 after it, so the third starts at 40 + 20 = 60 and
    // fills 240.
    auto frames = h.frames();
    EXPECT_NEAR(frames[1].width(), 0, 1e-3);
    EXPECT_NEAR(frames[2].minX(), 60, 1e-3);  // the custom spacing after the first view still holds
    EXPECT_NEAR(frames[2].width(), 240, 1e-3);

    h.items[0]->setHidden(true);  // its custom spacing goes with it
    frames = h.frames();
    EXPECT_NEAR(frames[2].minX(), 0, 1e-3);
    EXPECT_NEAR(frames[2].width(), 300, 1e-3);

    // Showing the views again must bring back the first layout exactly, custom spacing included.
    h.items[0]->setHidden(false);
    h.items[1]->setHidden(false);
    expectStackFrames(h.frames(), {CGRect(0, 0, 40, 50), CGRect(60, 0, 60, 50), CGRect(130, 0, 170, 50)});
}

TEST(UIStackView, AVerticalStackIsAsBigAsItsVisibleViews) {
    Dispatch::MainQueueTestScope scope;
    auto stack = std::make_shared<UIStackView>();
    stack->setAxis(UILayoutConstraintAxis::vertical);
    // Leading alignment lets each row keep its own width, so the widest row decides the width of
    // the stack.
    stack->setAlignment(UIStackViewAlignment::leading);
    stack->setSpacing(12);
    std::vector<std::shared_ptr<StackItemView>> rows;
    for (CGFloat width : {40.0, 80.0, 60.0}) {
        rows.push_back(std::make_shared<StackItemView>(CGSize{width, 20}));
        stack->addArrangedSubview(rows.back());
    }
    // The widest row is 80, and three rows of 20 with two gaps of 12 make 84. Hiding the 80-wide
    // row leaves a width of 60 and a height of 20 + 12 + 20 = 52.
    EXPECT_EQ(stack->systemLayoutSizeFitting(UIView::layoutFittingCompressedSize), (CGSize{80, 84}));
    rows[1]->setHidden(true);
    EXPECT_EQ(stack->systemLayoutSizeFitting(UIView::layoutFittingCompressedSize), (CGSize{60, 52}));

    // Inside the layout margins the margins add to the size.
    stack->setLayoutMargins({4, 6, 4, 6});
    stack->setLayoutMarginsRelativeArrangement(true);
    // The margins add 6 on each side and 4 above and below: 60 + 12 = 72 and 52 + 8 = 60.
    EXPECT_EQ(stack->systemLayoutSizeFitting(UIView::layoutFittingCompressedSize), (CGSize{72, 60}));
}

TEST(UIStackView, ArrangedViewsJoinAsSubviewsAndLeaveWithThem) {
    Dispatch::MainQueueTestScope scope;
    auto a = std::make_shared<UIView>();
    auto b = std::make_shared<UIView>();
    auto c = std::make_shared<UIView>();
    auto stack = UIStackView::withArrangedSubviews({a, b});
    EXPECT_EQ(stack->subviews(), (std::vector<std::shared_ptr<UIView>>{a, b}));
    // Being arranged turns this off, as the stack positions the view with constraints.
    EXPECT_FALSE(a->translatesAutoresizingMaskIntoConstraints());

    // The index counts within the arranged views; among the subviews the new view still goes last.
    stack->insertArrangedSubview(c, 0);
    EXPECT_EQ(stack->arrangedSubviews(), (std::vector<std::shared_ptr<UIView>>{c, a, b}));
    EXPECT_EQ(stack->subviews().back(), c);  // arranged order, not drawing order

    stack->removeArrangedSubview(*a);  // stays a subview
    EXPECT_EQ(stack->arrangedSubviews(), (std::vector<std::shared_ptr<UIView>>{c, b}));
    EXPECT_EQ(a->superview(), stack);

    stack->bringSubviewToFront(*b);  // reordering subviews keeps the arrangement
    EXPECT_EQ(stack->arrangedSubviews(), (std::vector<std::shared_ptr<UIView>>{c, b}));

    b->removeFromSuperview();  // leaving the stack leaves the arrangement
    EXPECT_EQ(stack->arrangedSubviews(), (std::vector<std::shared_ptr<UIView>>{c}));
    // No constraint may still refer to the view that left. Searching backwards from position 0 can
    // only match at the start, so rfind here is a prefix test.
    for (const auto& constraint : stack->constraints()) {
        EXPECT_NE(constraint->firstItem().view(), b);
        EXPECT_NE(constraint->secondItem().view(), b);
        EXPECT_EQ(constraint->identifier().rfind("UISV-", 0), 0u) << constraint->description();
    }
}

/*
 * Checks the rectangles that layout guides and layout margins produce, mostly by pinning a child
 * view to a guide and reading the child's frame. Each test builds a small view tree, sets insets,
 * margins or a keyboard height on the outer view, runs layout and compares frames worked out by
 * hand. Later changes are often followed by draining the main queue instead of asking for layout,
 * which shows that the change schedules its own pass. Insets are written in the order top, left,
 * bottom, right.
 */
#include "UIKit/UILayoutGuide.h"

#include <gtest/gtest.h>

#include "Dispatch/MainQueue.h"
#include "UIKit/NSLayoutConstraint.h"
#include "UIKit/UIView.h"

using namespace UIKit;

namespace {

// Turns off the autoresizing translation so that the child's frame comes from the constraints a
// test adds. The child joins the parent here, before those constraints are activated, so that both
// sides of them share an ancestor.
std::shared_ptr<UIView> guideConstrainedChild(const std::shared_ptr<UIView>& parent) {
    auto child = std::make_shared<UIView>();
    child->setTranslatesAutoresizingMaskIntoConstraints(false);
    parent->addSubview(child);
    return child;
}

// Ties all four edges, so after layout the view's frame equals the guide's rectangle in the
// parent's coordinates. The view must already be in the guide's view tree.
void pin(const std::shared_ptr<UIView>& view, const std::shared_ptr<UILayoutGuide>& guide) {
    NSLayoutConstraint::activate({view->leadingAnchor().constraint(guide->leadingAnchor()),
                                  view->trailingAnchor().constraint(guide->trailingAnchor()),
                                  view->topAnchor().constraint(guide->topAnchor()),
                                  view->bottomAnchor().constraint(guide->bottomAnchor())});
}

// With no insets the safe area fills the screen, and the margins guide lies 8 points in on each
// side, the default: 390 − 16 = 374 and 844 − 16 = 828.
TEST(UILayoutGuide, SafeAreaAndMarginGuidesFollowTheInsetsAsTheyChange) {
    Dispatch::MainQueueTestScope scope;
    auto screen = std::make_shared<UIView>(CGRect(0, 0, 390, 844));
    auto safe = guideConstrainedChild(screen);
    auto margins = guideConstrainedChild(screen);
    pin(safe, screen->safeAreaLayoutGuide());
    pin(margins, screen->layoutMarginsGuide());
    EXPECT_EQ(screen->safeAreaLayoutGuide(), screen->safeAreaLayoutGuide());  // made once
    EXPECT_EQ(screen->safeAreaLayoutGuide()->owningView(), screen);
    screen->layoutIfNeeded();
    EXPECT_EQ(safe->frame(), CGRect(0, 0, 390, 844));
    EXPECT_EQ(margins->frame(), CGRect(8, 8, 374, 828));

    // Margins are counted from the safe area. A top margin of 0 therefore still starts at 47, and
    // the height is 844 − 47 − 34 = 763 for both guides, while the side margins give 390 − 32 =
    // 358.
    screen->setContainerSafeAreaInsets({47, 0, 34, 0});
    screen->setLayoutMargins({0, 16, 0, 16});
    // No layout is asked for directly. Draining the queue runs the pass that the two setters must
    // have scheduled.
    scope.queue().runUntilIdle();
    EXPECT_EQ(safe->frame(), CGRect(0, 47, 390, 763));
    EXPECT_EQ(margins->frame(), CGRect(16, 47, 358, 763));
    EXPECT_EQ(screen->safeAreaLayoutGuide()->layoutFrame(), CGRect(0, 47, 390, 763));
}

TEST(UILayoutGuide, ASubviewInheritsThePartOfItsSuperviewsSafeAreaThatReachesIt) {
    auto screen = std::make_shared<UIView>(CGRect(0, 0, 390, 844));
    screen->setContainerSafeAreaInsets({47, 0, 34, 0});
    auto top = std::make_shared<UIView>(CGRect(0, 20, 390, 100));
    auto middle = std::make_shared<UIView>(CGRect(0, 300, 390, 100));
    auto bottom = std::make_shared<UIView>(CGRect(0, 800, 390, 44));
    for (const auto& v : {top, middle, bottom}) screen->addSubview(v);
    // The safe area starts at 47 and this view at 20, so 47 − 20 = 27 points of it reach into the
    // view. The middle view touches neither inset, and the bottom one ends at the screen's edge
    // and gets the full 34.
    EXPECT_EQ(top->safeAreaInsets(), (UIEdgeInsets{27, 0, 0, 0}));
    EXPECT_EQ(middle->safeAreaInsets(), UIEdgeInsets());
    EXPECT_EQ(bottom->safeAreaInsets(), (UIEdgeInsets{0, 0, 34, 0}));
    // Without constraints the guide still reports its rectangle.
    EXPECT_EQ(top->safeAreaLayoutGuide()->layoutFrame(), CGRect(0, 27, 390, 73));
}

// Without a keyboard the guide covers the bottom inset, from 844 − 34 = 810, and the 50-point bar
// on top of it starts at 760.
TEST(UILayoutGuide, TheKeyboardGuideCoversTheKeyboardOrElseTheBottomSafeArea) {
    Dispatch::MainQueueTestScope scope;
    auto screen = std::make_shared<UIView>(CGRect(0, 0, 390, 844));
    screen->setContainerSafeAreaInsets({47, 0, 34, 0});
    auto bar = guideConstrainedChild(screen);
    auto keyboard = screen->keyboardLayoutGuide();
    NSLayoutConstraint::activate({bar->bottomAnchor().constraint(keyboard->topAnchor()),
                                  bar->heightAnchor().constraintEqualToConstant(50),
                                  bar->widthAnchor().constraintEqualTo(keyboard->widthAnchor())});
    screen->layoutIfNeeded();
    EXPECT_EQ(keyboard->layoutFrame(), CGRect(0, 810, 390, 34));
    EXPECT_EQ(bar->frame(), CGRect(0, 760, 390, 50));

    // The keyboard's height replaces the bottom inset and isn't added to it: the guide starts at
    // 844 − 336 = 508, not at 474, and the bar moves up to 458.
    screen->setContainerKeyboardHeight(336);
    scope.queue().runUntilIdle();
    EXPECT_EQ(keyboard->layoutFrame(), CGRect(0, 508, 390, 336));
    EXPECT_EQ(bar->frame(), CGRect(0, 458, 390, 50));

    // A subview sees just the part of the keyboard that overlaps it. The lower view spans 400 to
    // 844 and holds all 336 points, while the upper one ends at 400, above the keyboard's top at
    // 508.
    auto lower = std::make_shared<UIView>(CGRect(0, 400, 390, 444));
    auto upper = std::make_shared<UIView>(CGRect(0, 0, 390, 400));
    screen->addSubview(lower);
    screen->addSubview(upper);
    EXPECT_EQ(lower->keyboardHeight(), 336);
    EXPECT_EQ(upper->keyboardHeight(), 0);
    EXPECT_EQ(lower->keyboardLayoutGuide()->layoutFrame().height(), 336);

    // Hiding the keyboard must bring the guide back to the bottom inset, not to a height of zero.
    screen->setContainerKeyboardHeight(0);
    scope.queue().runUntilIdle();
    EXPECT_EQ(bar->frame(), CGRect(0, 760, 390, 50));
}

// After the first view's 100 points, 200 remain. The guide and the second view must be equally
// wide, so each gets 100 and the second view starts at 200.
TEST(UILayoutGuide, AUserGuideSpacesViewsLikeAnInvisibleView) {
    Dispatch::MainQueueTestScope scope;
    auto root = std::make_shared<UIView>(CGRect(0, 0, 300, 100));
    auto a = guideConstrainedChild(root);
    auto b = guideConstrainedChild(root);
    auto gap = std::make_shared<UILayoutGuide>();
    gap->setIdentifier("gap");
    root->addLayoutGuide(gap);
    EXPECT_EQ(gap->owningView(), root);
    EXPECT_EQ(root->layoutGuides().back(), gap);
    NSLayoutConstraint::activate({
        a->leadingAnchor().constraint(root->leadingAnchor()),
        a->widthAnchor().constraintEqualToConstant(100),
        gap->leadingAnchor().constraint(a->trailingAnchor()),
        b->leadingAnchor().constraint(gap->trailingAnchor()),
        b->trailingAnchor().constraint(root->trailingAnchor()),
        gap->widthAnchor().constraintEqualTo(b->widthAnchor()),
        gap->topAnchor().constraint(root->topAnchor(), 10),
        gap->heightAnchor().constraintEqualToConstant(5),
    });
    root->layoutIfNeeded();
    EXPECT_EQ(a->frame().width(), 100);
    EXPECT_EQ(b->frame().minX(), 200);
    EXPECT_EQ(gap->layoutFrame(), CGRect(100, 10, 100, 5));

    // Removing a guide must also remove the constraints that mention it, or they would tie views
    // to something no longer in the tree. Of the eight activated, the root keeps the first view's
    // leading and the second view's trailing edge.
    root->removeLayoutGuide(gap);
    EXPECT_EQ(gap->owningView(), nullptr);
    EXPECT_EQ(root->constraints().size(), 2u);  // the guide's five went with it (a's width is on a)
    root->layoutIfNeeded();
    EXPECT_EQ(b->frame().maxX(), 300);
    EXPECT_EQ(a->frame().width(), 100);
}

// One row of the table below: the child's frame, its own margins and its parent's safe area go in,
// and the margins it should report come out.
struct PreservedMarginsCase {
    const char* what;
    bool preserves;
    CGRect frame;  // in a 320 × 200 superview with margins {10, 16, 10, 16}
    UIEdgeInsets own;
    UIEdgeInsets parentSafeArea;
    UIEdgeInsets expected;
};

class PreservedMargins : public testing::TestWithParam<PreservedMarginsCase> {};

// Per side, the child gets the larger of its own margin and the part of the parent's margin that
// reaches into its frame. With the setting off, its own margins stand alone.
TEST_P(PreservedMargins, TakeTheLargerOfItsOwnAndTheOverlappingPart) {
    const auto& c = GetParam();
    auto parent = std::make_shared<UIView>(CGRect(0, 0, 320, 200));
    parent->setLayoutMargins({10, 16, 10, 16});
    parent->setContainerSafeAreaInsets(c.parentSafeArea);
    auto child = std::make_shared<UIView>(c.frame);
    parent->addSubview(child);
    child->setLayoutMargins(c.own);
    child->setPreservesSuperviewLayoutMargins(c.preserves);
    EXPECT_EQ(child->preservesSuperviewLayoutMargins(), c.preserves);
    EXPECT_EQ(child->layoutMargins(), c.expected) << c.what;
}

// In the inset case the child starts at 6 and ends at 300 of 320: the left keeps 16 − 6 = 10 and
// the right gets 0, as the gap of 20 exceeds the margin of 16. With a left safe area of 44 the
// parent's content starts at 44 + 16 = 60. A child filling the parent has the 44 in its own safe
// area and reports 16, while one starting at 50 shares none of it and reports 60 − 50 = 10.
INSTANTIATE_TEST_SUITE_P(
    UILayoutGuide, PreservedMargins,
    testing::Values(
        PreservedMarginsCase{"off: own margins only", false, {0, 0, 320, 200}, {8, 8, 8, 8}, {}, {8, 8, 8, 8}},
        PreservedMarginsCase{"filling the superview", true, {0, 0, 320, 200}, {8, 8, 8, 8}, {}, {10, 16, 10, 16}},
        PreservedMarginsCase{
            "own margins larger on some sides", true, {0, 0, 320, 200}, {20, 4, 0, 30}, {}, {20, 16, 10, 30}},
        PreservedMarginsCase{
            "inset frame keeps only what reaches it", true, {6, 0, 294, 200}, {0, 0, 0, 0}, {}, {10, 10, 10, 0}},
        PreservedMarginsCase{
            "a row in the middle gets the sides only", true, {0, 80, 320, 40}, {0, 0, 0, 0}, {}, {0, 16, 0, 16}},
        PreservedMarginsCase{"measured past the safe area the child shares",
                             true,
                             {0, 0, 320, 200},
                             {0, 0, 0, 0},
                             {0, 44, 0, 0},
                             {10, 16, 10, 16}},
        PreservedMarginsCase{"a child beside the safe area gets the whole inset",
                             true,
                             {50, 0, 270, 200},
                             {0, 0, 0, 0},
                             {0, 44, 0, 0},
                             {10, 10, 10, 16}}));

// As a list cell and its content view do: both preserve, so a card pinned to the content's margins
// follows the list's side margins, and a later change of them at the next layout pass.
TEST(UILayoutGuide, PreservedMarginsReachThroughNestedViewsAndFollowChanges) {
    Dispatch::MainQueueTestScope scope;
    auto list = std::make_shared<UIView>(CGRect(0, 0, 320, 200));
    list->setLayoutMargins({0, 16, 0, 16});
    auto cell = std::make_shared<UIView>(CGRect(0, 40, 320, 52));
    auto content = std::make_shared<UIView>(CGRect(0, 0, 320, 52));
    list->addSubview(cell);
    cell->addSubview(content);
    cell->setPreservesSuperviewLayoutMargins(true);
    content->setPreservesSuperviewLayoutMargins(true);
    // With no margins of its own, whatever the content view reports has come from the cell.
    content->setLayoutMargins({0, 0, 0, 0});
    auto card = guideConstrainedChild(content);
    pin(card, content->layoutMarginsGuide());
    list->layoutIfNeeded();
    EXPECT_EQ(card->frame(), CGRect(16, 8, 288, 36));  // the cell's own 8 pt top and bottom

    // Two levels down, the card must move too: it starts at 24 and is 320 − 24 − 40 = 256 wide.
    list->setLayoutMargins({0, 24, 0, 40});
    scope.queue().runUntilIdle();
    EXPECT_EQ(card->frame(), CGRect(24, 8, 256, 36));
    // This cuts the chain at the cell. The content still preserves, but now gets the cell's own 8
    // points on each side: 320 − 16 = 304.
    cell->setPreservesSuperviewLayoutMargins(false);
    scope.queue().runUntilIdle();
    EXPECT_EQ(card->frame(), CGRect(8, 8, 304, 36));
}

}  // namespace

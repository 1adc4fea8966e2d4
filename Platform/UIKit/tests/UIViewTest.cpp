/*
 * Checks views by what can be read back from them: frames after constraint layout or autoresizing,
 * hit testing, subview and layer order, and the text of descriptions. Each test builds a small
 * tree with addSubview(), changes one thing and compares the result. Tests that watch queued
 * layout hold a main-queue scope, declared before the views, and either run its queue or force the
 * pass with layoutIfNeeded(). Autoresizing needs no such pass: frames are right as soon as the
 * superview's setFrame() returns. Hit-test points are given in the root's coordinates.
 */
#include "UIKit/UIView.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Dispatch/MainQueue.h"

using namespace UIKit;

namespace {

// Makes the child's frame depend on four edge constraints alone: with mask translation left on,
// its old frame would also count as constraints and compete with them. The child must already be
// under the parent, since constraints between two views need a common ancestor when they are
// activated.
void pinEdges(const std::shared_ptr<UIView>& child, const std::shared_ptr<UIView>& parent) {
    child->setTranslatesAutoresizingMaskIntoConstraints(false);
    NSLayoutConstraint::activate({
        child->topAnchor().constraint(parent->topAnchor()),
        child->leadingAnchor().constraint(parent->leadingAnchor()),
        child->trailingAnchor().constraint(parent->trailingAnchor()),
        child->bottomAnchor().constraint(parent->bottomAnchor()),
    });
}

TEST(UIView, EdgeConstraintsMakeTheSubviewFollowItsSuperviewAtTheQueuedLayoutPass) {
    Dispatch::MainQueueTestScope scope;
    auto parent = std::make_shared<UIView>(CGRect(0, 0, 200, 100));
    auto child = std::make_shared<UIView>();
    parent->addSubview(child);
    pinEdges(child, parent);
    // Activating constraints moves nothing yet; it leaves a layout pass waiting on the main queue,
    // which runUntilIdle() then performs.
    EXPECT_EQ(child->frame(), CGRect());
    scope.queue().runUntilIdle();
    EXPECT_EQ(child->frame(), CGRect(0, 0, 200, 100));

    parent->setFrame(CGRect(10, 10, 50, 40));
    // Forces the pass at once, so the queue need not run a second time.
    parent->layoutIfNeeded();
    // The size follows the parent but its origin (10, 10) does not show, because a frame is
    // measured in the superview's own coordinates.
    EXPECT_EQ(child->frame(), CGRect(0, 0, 50, 40));
}

TEST(UIView, ConstantsOffsetTheEdgesAndRemovalDropsTheConstraints) {
    Dispatch::MainQueueTestScope scope;
    auto parent = std::make_shared<UIView>(CGRect(0, 0, 100, 100));
    auto child = std::make_shared<UIView>();
    parent->addSubview(child);
    child->setTranslatesAutoresizingMaskIntoConstraints(false);
    // The trailing constant is negative because it is added to the parent's trailing edge: the
    // child runs from 8 to 100 - 8 = 92, a width of 84. Nothing is constrained vertically, so only
    // minX and width are checked.
    NSLayoutConstraint::activate({child->leadingAnchor().constraint(parent->leadingAnchor(), 8),
                                  child->trailingAnchor().constraint(parent->trailingAnchor(), -8)});
    parent->layoutIfNeeded();
    EXPECT_EQ(child->frame().minX(), 8);
    EXPECT_EQ(child->frame().width(), 84);

    child->removeFromSuperview();
    EXPECT_EQ(child->superview(), nullptr);
    EXPECT_TRUE(parent->subviews().empty());
    // The parent holds the constraints that tie the child to it, so they have to go when the child
    // leaves; otherwise later passes would lay out a view that is no longer there.
    EXPECT_TRUE(parent->constraints().empty());
}

TEST(UIView, AddingASubviewTakesItFromItsFormerSuperview) {
    auto a = std::make_shared<UIView>();
    auto b = std::make_shared<UIView>();
    auto child = std::make_shared<UIView>();
    a->addSubview(child);
    // There is no explicit removal from the first superview: adding the child elsewhere must do
    // that, or it would be listed under two parents.
    b->addSubview(child);
    EXPECT_TRUE(a->subviews().empty());
    ASSERT_EQ(b->subviews().size(), 1u);
    EXPECT_EQ(child->superview(), b);
}

TEST(UIView, PerformWithoutAnimationTurnsAnimationsOffForTheBlockOnly) {
    EXPECT_TRUE(UIView::areAnimationsEnabled());
    // Starts as true so that a block that was never run fails the test as well.
    bool inside = true;
    UIView::performWithoutAnimation([&] { inside = UIView::areAnimationsEnabled(); });
    EXPECT_FALSE(inside);
    EXPECT_TRUE(UIView::areAnimationsEnabled());
}

}  // namespace

namespace UIKit {
namespace {

// In root coordinates back spans 10 to 110, front 50 to 150 and inner, whose origin is relative to
// front, 60 to 80, on both axes. The point (70, 70) lies in all three and goes to the deepest view
// of the front-most branch; (100, 100) lies in back and front but misses inner.
TEST(UIViewHitTest, FindsTheFrontMostVisibleViewUnderThePoint) {
    auto root = std::make_shared<UIView>(CGRect{0, 0, 200, 200});
    auto back = std::make_shared<UIView>(CGRect{10, 10, 100, 100});
    auto front = std::make_shared<UIView>(CGRect{50, 50, 100, 100});
    auto inner = std::make_shared<UIView>(CGRect{10, 10, 20, 20});
    root->addSubview(back);
    root->addSubview(front);
    front->addSubview(inner);
    EXPECT_EQ(root->hitTest({20, 20}), back);
    EXPECT_EQ(root->hitTest({70, 70}), inner);
    EXPECT_EQ(root->hitTest({100, 100}), front);
    // No subview contains this point, so the root answers for itself; the next point is outside
    // the root too and finds nothing.
    EXPECT_EQ(root->hitTest({190, 20}), root);
    EXPECT_EQ(root->hitTest({250, 20}), nullptr);
    // Hiding front also takes inner out of the search, so the same point now falls through to
    // back.
    front->setHidden(true);
    EXPECT_EQ(root->hitTest({70, 70}), back);
}

}  // namespace
}  // namespace UIKit

namespace {

struct HitCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything; each works on
    // the child it is handed.
    void (*configure)(UIView& child);
    // True when the child should be found; false when the point should fall through to the root
    // behind it.
    bool hits;
};

class ExpandedHitArea : public UIView {
public:
    using UIView::UIView;
    // Answers for 10 points around the bounds too.
    bool pointInside(CGPoint p) const override { return bounds().insetBy(-10, -10).contains(p); }
};

}  // namespace

TEST(UIViewHitTest, HonoursHiddenAlphaInteractionAndOverrides) {
    // The two alpha rows lie on either side of the cut-off: at 0.005 a view no longer takes hits,
    // at 0.02 it still does.
    const HitCase cases[] = {
        {"visible", [](UIView&) {}, true},
        {"hidden", [](UIView& v) { v.setHidden(true); }, false},
        {"almostTransparent", [](UIView& v) { v.setAlpha(0.005); }, false},
        {"faint", [](UIView& v) { v.setAlpha(0.02); }, true},
        {"noInteraction", [](UIView& v) { v.setUserInteractionEnabled(false); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto root = std::make_shared<UIView>(CGRect(0, 0, 100, 100));
        auto child = std::make_shared<UIView>(CGRect(10, 10, 20, 20));
        root->addSubview(child);
        c.configure(*child);
        EXPECT_EQ(root->hitTest({15, 15}), c.hits ? child : root);
    }
    // A child taken out of interaction takes its subtree with it; an override grows the hit area.
    auto root = std::make_shared<UIView>(CGRect(0, 0, 100, 100));
    auto wide = std::make_shared<ExpandedHitArea>(CGRect(40, 40, 20, 20));
    root->addSubview(wide);
    // The view covers 40 to 60, so (35, 35) is (-5, -5) in its own coordinates and within the 10
    // extra points; (25, 25) becomes (-15, -15) and is not.
    EXPECT_EQ(root->hitTest({35, 35}), wide);
    EXPECT_EQ(root->hitTest({25, 25}), root);
    // The root is asked first, and a point outside it ends the search before any subview is
    // considered.
    EXPECT_EQ(root->hitTest({150, 50}), nullptr);
}

TEST(UIViewHitTest, FindsTheTopmostSubviewThroughTransforms) {
    auto root = std::make_shared<UIView>(CGRect(0, 0, 100, 100));
    auto below = std::make_shared<UIView>(CGRect(0, 0, 50, 50));
    auto above = std::make_shared<UIView>(CGRect(0, 0, 50, 50));
    root->addSubview(below);
    root->addSubview(above);
    EXPECT_EQ(root->hitTest({10, 10}), above);
    // Both views have the same frame, so their order alone decides which is hit.
    root->bringSubviewToFront(*below);
    EXPECT_EQ(root->hitTest({10, 10}), below);
    // A view scaled by 2 around its centre covers twice the area.
    auto scaled = std::make_shared<UIView>(CGRect(60, 60, 20, 20));
    // The centre stays at (70, 70) while each side grows from 20 to 40, so the view now spans 50
    // to 90. The point (55, 55) is outside the untransformed frame and is hit only if the
    // transform is taken into account.
    scaled->setTransform(CoreGraphics::CGAffineTransform::scale(2, 2));
    root->addSubview(scaled);
    EXPECT_EQ(root->hitTest({55, 55}), scaled);
    EXPECT_EQ(scaled->convert(CGPoint{0, 0}, root.get()), (CGPoint{50, 50}));
    // The way back undoes the scale: (90 - 50) / 2 = 20. Passing nullptr converts from the top of
    // the tree, which here matches the root's coordinates as its origin is (0, 0).
    EXPECT_EQ(scaled->convertFrom(CGPoint{90, 90}, nullptr), (CGPoint{20, 20}));
}

TEST(UIViewHierarchy, SubviewOrderKeepsTheLayersInStep) {
    auto root = std::make_shared<UIView>(CGRect(0, 0, 100, 100));
    auto a = std::make_shared<UIView>(), b = std::make_shared<UIView>(), c = std::make_shared<UIView>();
    auto gradient = std::make_shared<CAGradientLayer>();
    root->addSubview(a);
    root->addSubview(b);
    // A layer that belongs to no view shifts the positions: c goes in as subview 1 but as sublayer
    // 2. An index into subviews() therefore cannot be used on sublayers().
    root->layer()->insertSublayer(gradient, 0);
    root->insertSubviewBelow(c, *b);
    EXPECT_EQ(root->subviews(), (std::vector<std::shared_ptr<UIView>>{a, c, b}));
    std::vector<std::shared_ptr<CALayer>> expected{gradient, a->layer(), c->layer(), b->layer()};
    EXPECT_EQ(root->layer()->sublayers(), expected);
    // Back means behind the other subviews; the gradient keeps its place beneath the view layers.
    root->sendSubviewToBack(*b);
    expected = {gradient, b->layer(), a->layer(), c->layer()};
    EXPECT_EQ(root->layer()->sublayers(), expected);
    c->removeFromSuperview();
    EXPECT_EQ(root->layer()->sublayers().size(), 3u);
    EXPECT_EQ(c->layer()->superlayer(), nullptr);
    // A view never becomes a subview of itself or of its own subtree.
    a->addSubview(root);
    EXPECT_EQ(root->superview(), nullptr);
}

TEST(UIViewHierarchy, ViewStateLivesOnTheLayer) {
    auto v = std::make_shared<UIView>(CGRect(5, 6, 30, 40));
    v->setAlpha(0.4);
    v->setHidden(true);
    v->setClipsToBounds(true);
    v->setBackgroundColor(UIColor::white());
    v->setCenter({100, 100});
    // Setting the centre keeps the size, so the origin is (100 - 15, 100 - 20) = (85, 80).
    EXPECT_EQ(v->frame(), CGRect(85, 80, 30, 40));
    EXPECT_EQ(v->layer()->frame(), v->frame());
    EXPECT_EQ(v->layer()->opacity(), 0.4);
    EXPECT_TRUE(v->layer()->isHidden());
    EXPECT_TRUE(v->layer()->masksToBounds());
    EXPECT_EQ(v->layer()->backgroundColor(), UIColor::white());
    // The tint colour comes from the nearest superview that sets one.
    auto parent = std::make_shared<UIView>();
    parent->setTintColor(UIColor(1, 0, 0, 1));
    parent->addSubview(v);
    EXPECT_EQ(v->tintColor(), UIColor(1, 0, 0, 1));
    // With no superview and no tint of its own, a view falls back to the default blue.
    EXPECT_EQ(std::make_shared<UIView>()->tintColor(), UIColor(0, 122 / 255.0, 1, 1));
}

TEST(UIViewDescription, NamesTheClassFrameAndChangedState) {
    auto v = std::make_shared<UIView>(CGRect(0, 0, 320, 44.5));
    // MatchesRegex must match the whole string, so this also shows that state left at its defaults
    // is not mentioned.
    EXPECT_THAT(v->debugDescription(), ::testing::MatchesRegex("<UIView: 0x[0-9a-f]+; frame = \\(0 0; 320 44.5\\); "
                                                               "layer = <CALayer: 0x[0-9a-f]+>>"));
    v->setHidden(true);
    v->setAlpha(0.5);
    v->setUserInteractionEnabled(false);
    v->setAccessibilityIdentifier("header");
    const std::string d = v->debugDescription();
    EXPECT_NE(d.find("; hidden = YES; alpha = 0.5; userInteractionEnabled = NO; identifier = 'header'"),
              std::string::npos)
        << d;
    auto child = std::make_shared<UIView>();
    v->addSubview(child);
    const std::string tree = v->recursiveDescription();
    // A subview stands on a line of its own, with one level of indentation before its description.
    EXPECT_NE(tree.find("\n   | <UIView: "), std::string::npos) << tree;
}

TEST(UIView, TheAutoresizingMaskSharesASizeChangeAmongTheFlexibleParts) {
    struct Case {
        const char* name;
        UIViewAutoresizing mask;
        CGRect expected;  // a 30 x 30 view at (10, 10) after its 100 x 100 superview became 200 x 150
    };
    using M = UIViewAutoresizing;
    // The superview grows by 100 across and 50 down, and each axis is shared out by itself among
    // its flexible parts, by their old sizes. With both side margins flexible, the left one gets
    // 100 * 10 / 70, about 14.29; with top margin and height, 50 splits into 12.5 and 37.5.
    const std::vector<Case> cases = {
        {"none: the frame stays", M::none(), CGRect(10, 10, 30, 30)},
        {"flexible width", M::flexibleWidth(), CGRect(10, 10, 130, 30)},
        {"flexible left margin", M::flexibleLeftMargin(), CGRect(110, 10, 30, 30)},
        {"both margins, in proportion 10 : 60", M::flexibleLeftMargin() | M::flexibleRightMargin(),
         CGRect(10 + 100 * 10 / 70.0, 10, 30, 30)},
        {"width and height", M::flexibleWidth() | M::flexibleHeight(), CGRect(10, 10, 130, 80)},
        {"top margin and height, in proportion 10 : 30", M::flexibleTopMargin() | M::flexibleHeight(),
         CGRect(10, 22.5, 30, 67.5)},
        {"bottom margin only: the frame stays", M::flexibleBottomMargin(), CGRect(10, 10, 30, 30)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto parent = std::make_shared<UIView>(CGRect(0, 0, 100, 100));
        auto child = std::make_shared<UIView>(CGRect(10, 10, 30, 30));
        child->setAutoresizingMask(c.mask);
        // Added before the resize, since the change in the superview's size is what gets
        // distributed.
        parent->addSubview(child);
        parent->setFrame(CGRect(0, 0, 200, 150));
        // Compared with a tolerance because shares such as 1000 / 70 have no exact binary value.
        EXPECT_NEAR(child->frame().minX(), c.expected.minX(), 1e-9);
        EXPECT_NEAR(child->frame().minY(), c.expected.minY(), 1e-9);
        EXPECT_NEAR(child->frame().width(), c.expected.width(), 1e-9);
        EXPECT_NEAR(child->frame().height(), c.expected.height(), 1e-9);
    }
}

TEST(UIView, OnlyViewsThatTranslateTheirMaskAreAutoresized) {
    Dispatch::MainQueueTestScope scope;
    auto parent = std::make_shared<UIView>(CGRect(0, 0, 100, 100));
    auto fills = std::make_shared<UIView>(CGRect(0, 0, 100, 100));
    fills->setAutoresizingMask(UIViewAutoresizing::flexibleWidth() | UIViewAutoresizing::flexibleHeight());
    auto grandchild = std::make_shared<UIView>(CGRect(0, 90, 100, 10));
    grandchild->setAutoresizingMask(UIViewAutoresizing::flexibleWidth() | UIViewAutoresizing::flexibleTopMargin());
    fills->addSubview(grandchild);
    auto constrained = std::make_shared<UIView>(CGRect(0, 0, 10, 10));
    constrained->setAutoresizingMask(UIViewAutoresizing::flexibleWidth());
    parent->addSubview(fills);
    parent->addSubview(constrained);
    // Turns autoresizing off for this view although its mask is set: a flexible width would
    // otherwise take it from 10 to 210.
    constrained->setTranslatesAutoresizingMaskIntoConstraints(false);
    NSLayoutConstraint::activate({constrained->widthAnchor().constraintEqualToConstant(10),
                                  constrained->heightAnchor().constraintEqualToConstant(10)});

    parent->setFrame(CGRect(0, 0, 300, 200));
    parent->layoutIfNeeded();
    EXPECT_EQ(fills->frame(), CGRect(0, 0, 300, 200));
    // The top margin takes the full 100 points of extra height, 90 + 100 = 190, and the width
    // grows from 100 to 300.
    EXPECT_EQ(grandchild->frame(), CGRect(0, 190, 300, 10));  // resized in turn
    EXPECT_EQ(constrained->frame(), CGRect(0, 0, 10, 10));    // left to its constraints

    // Stops fills from resizing its subviews, not from being resized itself: it shrinks with its
    // parent while the grandchild keeps its last frame.
    fills->setAutoresizesSubviews(false);
    parent->setFrame(CGRect(0, 0, 100, 100));
    EXPECT_EQ(fills->frame(), CGRect(0, 0, 100, 100));
    EXPECT_EQ(grandchild->frame(), CGRect(0, 190, 300, 10));
}

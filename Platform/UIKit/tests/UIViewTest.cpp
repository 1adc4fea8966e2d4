#include "UIKit/UIView.h"

#include <gtest/gtest.h>

#include "Dispatch/MainQueue.h"

using namespace UIKit;

namespace {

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
    EXPECT_EQ(child->frame(), CGRect());
    scope.queue().runUntilIdle();
    EXPECT_EQ(child->frame(), CGRect(0, 0, 200, 100));

    parent->setFrame(CGRect(10, 10, 50, 40));
    parent->layoutIfNeeded();
    EXPECT_EQ(child->frame(), CGRect(0, 0, 50, 40));
}

TEST(UIView, ConstantsOffsetTheEdgesAndRemovalDropsTheConstraints) {
    Dispatch::MainQueueTestScope scope;
    auto parent = std::make_shared<UIView>(CGRect(0, 0, 100, 100));
    auto child = std::make_shared<UIView>();
    parent->addSubview(child);
    child->setTranslatesAutoresizingMaskIntoConstraints(false);
    NSLayoutConstraint::activate({child->leadingAnchor().constraint(parent->leadingAnchor(), 8),
                                  child->trailingAnchor().constraint(parent->trailingAnchor(), -8)});
    parent->layoutIfNeeded();
    EXPECT_EQ(child->frame().minX(), 8);
    EXPECT_EQ(child->frame().width(), 84);

    child->removeFromSuperview();
    EXPECT_EQ(child->superview(), nullptr);
    EXPECT_TRUE(parent->subviews().empty());
    EXPECT_TRUE(parent->constraints().empty());
}

TEST(UIView, AddingASubviewTakesItFromItsFormerSuperview) {
    auto a = std::make_shared<UIView>();
    auto b = std::make_shared<UIView>();
    auto child = std::make_shared<UIView>();
    a->addSubview(child);
    b->addSubview(child);
    EXPECT_TRUE(a->subviews().empty());
    ASSERT_EQ(b->subviews().size(), 1u);
    EXPECT_EQ(child->superview(), b);
}

TEST(UIView, PerformWithoutAnimationTurnsAnimationsOffForTheBlockOnly) {
    EXPECT_TRUE(UIView::areAnimationsEnabled());
    bool inside = true;
    UIView::performWithoutAnimation([&] { inside = UIView::areAnimationsEnabled(); });
    EXPECT_FALSE(inside);
    EXPECT_TRUE(UIView::areAnimationsEnabled());
}

}  // namespace

namespace UIKit {
namespace {

TEST(UIViewAnimation, AnimateRunsTheChangesAtOnceWithItsDurationVisibleInside) {
    auto view = std::make_shared<UIView>(CGRect{0, 0, 10, 10});
    double inside = -1;
    bool completed = false;
    UIView::animate(0.3, [&] {
        view->setFrame({20, 20, 40, 40});
        inside = UIView::inheritedAnimationDuration();
    }, [&](bool finished) { completed = finished; });
    EXPECT_EQ(view->frame(), (CGRect{20, 20, 40, 40}));
    EXPECT_EQ(view->center(), (CGPoint{40, 40}));
    EXPECT_EQ(inside, 0.3);
    EXPECT_TRUE(completed);
    EXPECT_EQ(UIView::inheritedAnimationDuration(), 0);
}

TEST(CALayer, KeepsAnimationsByKeyUntilRemoved) {
    CALayer layer;
    layer.add(CAAnimation::basic("opacity", 0, 1), "fade");
    layer.add(CAAnimation::basic("transform.scale", 2, 1), "grow");
    layer.add(CAAnimation::basic("opacity", 1, 0), "fade");
    EXPECT_EQ(layer.animationKeys(), (std::vector<std::string>{"grow", "fade"}));
    EXPECT_EQ(layer.animation("fade")->toValue, 0);
    layer.removeAllAnimations();
    EXPECT_TRUE(layer.animationKeys().empty());
    EXPECT_EQ(layer.animation("grow"), nullptr);
}

}  // namespace
}  // namespace UIKit

namespace UIKit {
namespace {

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
    EXPECT_EQ(root->hitTest({190, 20}), root);
    EXPECT_EQ(root->hitTest({250, 20}), nullptr);
    front->setHidden(true);
    EXPECT_EQ(root->hitTest({70, 70}), back);
}

}  // namespace
}  // namespace UIKit

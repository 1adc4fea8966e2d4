/*
 * Checks how constraints, content sizes and priorities become frames. A typical test builds a
 * small tree of content views, activates constraints, lays out the root and compares frames with
 * sums done by hand. Layout is run either directly with layoutIfNeeded or by letting the main
 * queue go idle, which shows that a change schedules its own layout. Other tests measure a tree
 * without laying it out, count constraint updates, or flip the layout direction and expect
 * mirrored frames.
 */
#include <gtest/gtest.h>

#include "Dispatch/MainQueue.h"
#include "UIKit/NSLayoutConstraint.h"
#include "UIKit/UIView.h"

using namespace UIKit;

namespace {

// A view with content of a given size, as a label has.
class ContentView : public UIView {
public:
    // Turned off so that the view's starting frame does not become constraints of its own, which
    // would compete with the content size.
    explicit ContentView(CGSize size) : size_(size) { setTranslatesAutoresizingMaskIntoConstraints(false); }
    CGSize intrinsicContentSize() const override { return size_; }
    // The new size is stored before the invalidation, so whatever reads it next gets the new
    // value.
    void setContentSize(CGSize size) {
        size_ = size;
        invalidateIntrinsicContentSize();
    }

private:
    CGSize size_;
};

// Adds the view to its parent before returning it, because a constraint between two views can be
// activated only once they share a tree.
std::shared_ptr<ContentView> content(const std::shared_ptr<UIView>& parent, CGSize size) {
    auto view = std::make_shared<ContentView>(size);
    parent->addSubview(view);
    return view;
}

TEST(UIViewAutoLayout, IntrinsicSizeSizesAViewPositionedByConstraintsAndFollowsInvalidation) {
    Dispatch::MainQueueTestScope scope;
    auto root = std::make_shared<UIView>(CGRect(0, 0, 300, 300));
    auto label = content(root, {100, 20});
    // Only the position is constrained; width and height come from the content size.
    NSLayoutConstraint::activate({label->leadingAnchor().constraint(root->leadingAnchor(), 16),
                                  label->topAnchor().constraint(root->topAnchor(), 8)});
    root->layoutIfNeeded();
    EXPECT_EQ(label->frame(), CGRect(16, 8, 100, 20));

    label->setContentSize({140, 40});
    // Nothing asks for layout here: invalidating the content size must have scheduled it on the
    // queue.
    scope.queue().runUntilIdle();
    EXPECT_EQ(label->frame(), CGRect(16, 8, 140, 40));
}

TEST(UIViewAutoLayout, ReorderingSiblingsKeepsTheirConstraints) {
    Dispatch::MainQueueTestScope scope;
    auto root = std::make_shared<UIView>(CGRect(0, 0, 300, 300));
    auto back = content(root, {100, 20});
    auto front = content(root, {50, 20});
    NSLayoutConstraint::activate({back->topAnchor().constraint(root->topAnchor(), 30),
                                  back->leadingAnchor().constraint(root->leadingAnchor(), 10),
                                  front->topAnchor().constraint(back->bottomAnchor(), 5)});
    // Three ways of moving a view that is already a child. Treating a move as a removal and a
    // fresh insertion would drop the constraints, so all three must still be on the root
    // afterwards.
    root->bringSubviewToFront(*back);
    root->sendSubviewToBack(*front);
    root->insertSubviewAbove(front, *back);
    root->layoutIfNeeded();
    EXPECT_EQ(root->constraints().size(), 3u);
    EXPECT_EQ(back->frame(), CGRect(10, 30, 100, 20));
    // The back view starts at 30 and is 20 high, and the gap is 5: 30 + 20 + 5 = 55.
    EXPECT_EQ(front->frame().origin.y, 55);
    EXPECT_EQ(root->subviews().back(), front);
}

// Two labels in a row between the container's edges: the one that hugs less stretches; when they do
// not fit, the one that resists compression less shrinks.
struct RowCase {
    // Also used as the name of the generated test, so it must be unique and made of letters,
    // digits or underscores.
    const char* name;
    CGFloat containerWidth;
    float titleHugging, detailHugging;
    float titleCompression, detailCompression;
    CGFloat titleWidth, detailWidth;
};

class HuggingAndCompressionTest : public testing::TestWithParam<RowCase> {};

TEST_P(HuggingAndCompressionTest, DecideWhichViewGivesWay) {
    Dispatch::MainQueueTestScope scope;
    const auto& c = GetParam();
    auto root = std::make_shared<UIView>(CGRect(0, 0, c.containerWidth, 50));
    auto title = content(root, {100, 20});
    auto detail = content(root, {60, 20});
    // The priorities are set for the horizontal axis only, so the height stays at the content's
    // 20.
    title->setContentHuggingPriority(UILayoutPriority(c.titleHugging), UILayoutConstraintAxis::horizontal);
    detail->setContentHuggingPriority(UILayoutPriority(c.detailHugging), UILayoutConstraintAxis::horizontal);
    title->setContentCompressionResistancePriority(UILayoutPriority(c.titleCompression),
                                                   UILayoutConstraintAxis::horizontal);
    detail->setContentCompressionResistancePriority(UILayoutPriority(c.detailCompression),
                                                    UILayoutConstraintAxis::horizontal);
    // The row is pinned at both ends with a fixed gap, so the two content widths cannot both hold
    // unless they happen to add up; the priorities decide which one gives.
    NSLayoutConstraint::activate({
        title->leadingAnchor().constraint(root->leadingAnchor()),
        detail->leadingAnchor().constraint(title->trailingAnchor(), 10),
        detail->trailingAnchor().constraint(root->trailingAnchor()),
        title->topAnchor().constraint(root->topAnchor()),
        detail->topAnchor().constraint(root->topAnchor()),
    });
    root->layoutIfNeeded();
    EXPECT_EQ(title->frame().width(), c.titleWidth);
    EXPECT_EQ(detail->frame().width(), c.detailWidth);
    EXPECT_EQ(title->frame().height(), 20);
}

// The gap takes 10, so a width of 300 leaves 290 for contents of 100 and 60: the stretched view
// gets 290 - 100 = 190 or 290 - 60 = 230. A width of 150 leaves 140, and the view that shrinks
// gets 140 - 100 = 40 or 140 - 60 = 80. Within each case a difference of one in priority is enough
// to decide.
INSTANTIATE_TEST_SUITE_P(UIViewAutoLayout, HuggingAndCompressionTest,
                         testing::Values(RowCase{"detailStretches", 300, 251, 250, 750, 750, 100, 190},
                                         RowCase{"titleStretches", 300, 250, 251, 750, 750, 230, 60},
                                         RowCase{"detailShrinks", 150, 250, 250, 751, 750, 100, 40},
                                         RowCase{"titleShrinks", 150, 250, 250, 750, 751, 80, 60}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(UIViewAutoLayout, FittingSizeOfAStackOfRowsWithInsets) {
    auto card = std::make_shared<UIView>(CGRect(0, 0, 10, 10));  // its own frame plays no part
    std::vector<std::shared_ptr<ContentView>> rows{content(card, {200, 44}), content(card, {120, 30}),
                                                   content(card, {80, 20})};
    std::vector<std::shared_ptr<NSLayoutConstraint>> constraints;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        constraints.push_back(rows[i]->leadingAnchor().constraint(card->leadingAnchor(), 16));
        // An upper limit and not an equality, so narrower rows keep their own width and the widest
        // one sets the card's. The constant is negative because it is measured inwards from the
        // trailing edge.
        constraints.push_back(rows[i]->trailingAnchor().constraintLessThanOrEqualTo(card->trailingAnchor(), -16));
        constraints.push_back(i == 0 ? rows[i]->topAnchor().constraint(card->topAnchor(), 16)
                                     : rows[i]->topAnchor().constraint(rows[i - 1]->bottomAnchor(), 8));
    }
    // Closes the chain from top to bottom; without it nothing would tie the card's height to its
    // rows.
    constraints.push_back(rows.back()->bottomAnchor().constraint(card->bottomAnchor(), -16));
    NSLayoutConstraint::activate(constraints);

    // The widest row gives 16 + 200 + 16 = 232. Down the card, 16 + 44 + 8 + 30 + 8 + 20 + 16 =
    // 142.
    EXPECT_EQ(card->systemLayoutSizeFitting(UIView::layoutFittingCompressedSize), (CGSize{232, 142}));
    // The width of 320 is required and the rows' limits leave room for it. The height of 0 is only
    // a weak wish, so the rows still decide it.
    EXPECT_EQ(
        card->systemLayoutSizeFitting({320, 0}, UILayoutPriority::required(), UILayoutPriority::fittingSizeLevel()),
        (CGSize{320, 142}));
    EXPECT_EQ(card->systemLayoutSizeFitting({320, 0}, UILayoutPriority::required(), UILayoutPriority(250)),
              (CGSize{320, 142}));
    // Measuring moves nothing.
    EXPECT_EQ(card->frame(), CGRect(0, 0, 10, 10));
    EXPECT_EQ(rows[0]->frame(), CGRect());
}

TEST(UIViewAutoLayout, FittingWithARequiredWidthNarrowerThanTheContentCompressesIt) {
    auto cell = std::make_shared<UIView>();
    auto label = content(cell, {300, 20});
    // Pinned on all four sides, the label must be exactly as wide as the cell, so a required 200
    // overrides its content width of 300.
    NSLayoutConstraint::activate({label->leadingAnchor().constraint(cell->leadingAnchor()),
                                  label->trailingAnchor().constraint(cell->trailingAnchor()),
                                  label->topAnchor().constraint(cell->topAnchor()),
                                  label->bottomAnchor().constraint(cell->bottomAnchor())});
    EXPECT_EQ(
        cell->systemLayoutSizeFitting({200, 0}, UILayoutPriority::required(), UILayoutPriority::fittingSizeLevel()),
        (CGSize{200, 20}));
    // A very large target does not stretch the cell: the label's own size wins.
    EXPECT_EQ(cell->systemLayoutSizeFitting(UIView::layoutFittingExpandedSize), (CGSize{300, 20}));
}

// Makes its height constraint in the first update and keeps it, so a later update adds no second
// one. The counter shows how often the update ran.
class UpdatingView : public UIView {
public:
    using UIView::UIView;
    int updates = 0;
    std::shared_ptr<NSLayoutConstraint> height;

protected:
    void updateConstraints() override {
        ++updates;
        if (!height) {
            height = heightAnchor().constraintEqualToConstant(33);
            height->setActive(true);
        }
        UIView::updateConstraints();
    }
};

TEST(UIViewAutoLayout, UpdateConstraintsRunsOnceBeforeTheNextLayout) {
    Dispatch::MainQueueTestScope scope;
    auto root = std::make_shared<UIView>(CGRect(0, 0, 100, 100));
    auto view = std::make_shared<UpdatingView>();
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    root->addSubview(view);
    view->setNeedsUpdateConstraints();
    EXPECT_TRUE(view->needsUpdateConstraints());
    // Marking the view only sets a flag; the update itself waits for the queue.
    EXPECT_EQ(view->updates, 0);
    scope.queue().runUntilIdle();
    EXPECT_EQ(view->updates, 1);
    EXPECT_FALSE(view->needsUpdateConstraints());
    // The constraint made during the update already counts in the layout that follows it in the
    // same turn.
    EXPECT_EQ(view->frame().height(), 33);
    // A new layout alone must not run the update again, as nothing has asked for one since.
    root->setNeedsLayout();
    root->layoutIfNeeded();
    EXPECT_EQ(view->updates, 1);
}

// With no constraint in the tree, layout must neither move the child nor add constraints on its
// behalf.
TEST(UIViewAutoLayout, ATreeWithoutConstraintsKeepsItsFrames) {
    auto root = std::make_shared<UIView>(CGRect(0, 0, 100, 100));
    auto child = std::make_shared<UIView>(CGRect(1, 2, 3, 4));
    root->addSubview(child);
    root->layoutIfNeeded();
    EXPECT_EQ(child->frame(), CGRect(1, 2, 3, 4));
    EXPECT_TRUE(root->constraints().empty());
}

}  // namespace

namespace {

// The expected frames are in the container's coordinates, with x counted from the left in both
// directions.
struct LayoutDirectionCase {
    const char* name;
    UITraitEnvironmentLayoutDirection traits;  // the root's layout direction
    UISemanticContentAttribute semantic;       // the container's
    CGRect first, second;                      // the two views' frames
};

// A 300-wide container holds two views: the first 16 from its leading edge, the second 8 after the
// first and at most 200 from the leading edge (an inequality along the reading direction).
TEST(UIViewAutoLayout, LeadingAndTrailingFollowTheLayoutDirectionOfTheArrangingView) {
    using D = UITraitEnvironmentLayoutDirection;
    using S = UISemanticContentAttribute;
    // Left to right, the first view starts at 16 and the second at 16 + 100 + 8 = 124. Right to
    // left, they start at 300 - 16 - 100 = 184 and 184 - 8 - 50 = 126. The container's own
    // attribute overrides the inherited direction in the last two cases.
    const LayoutDirectionCase cases[] = {
        {"unspecified", D::unspecified, S::unspecified, {16, 0, 100, 20}, {124, 0, 50, 20}},
        {"left to right", D::leftToRight, S::unspecified, {16, 0, 100, 20}, {124, 0, 50, 20}},
        {"right to left", D::rightToLeft, S::unspecified, {184, 0, 100, 20}, {126, 0, 50, 20}},
        {"playback controls stay left to right", D::rightToLeft, S::playback, {16, 0, 100, 20}, {124, 0, 50, 20}},
        {"forced right to left", D::leftToRight, S::forceRightToLeft, {184, 0, 100, 20}, {126, 0, 50, 20}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Dispatch::MainQueueTestScope scope;
        auto root = std::make_shared<UIView>(CGRect(0, 0, 300, 100));
        // Set above the container, so the direction reaches it only by inheritance.
        root->setTraitOverrides(UITraitCollection::withLayoutDirection(c.traits));
        auto container = std::make_shared<UIView>(CGRect(0, 0, 300, 100));
        container->setSemanticContentAttribute(c.semantic);
        root->addSubview(container);
        auto first = content(container, {100, 20});
        auto second = content(container, {50, 20});
        NSLayoutConstraint::activate(
            {first->leadingAnchor().constraint(container->leadingAnchor(), 16),
             second->leadingAnchor().constraint(first->trailingAnchor(), 8),
             second->trailingAnchor().constraintLessThanOrEqualTo(container->leadingAnchor(), 200),
             first->topAnchor().constraint(container->topAnchor()),
             second->topAnchor().constraint(container->topAnchor())});
        root->layoutIfNeeded();
        EXPECT_EQ(first->frame(), c.first);
        EXPECT_EQ(second->frame(), c.second);
    }
}

TEST(UIViewAutoLayout, ChangingTheLayoutDirectionLaysTheTreeOutAgain) {
    Dispatch::MainQueueTestScope scope;
    auto root = std::make_shared<UIView>(CGRect(0, 0, 300, 100));
    auto label = content(root, {100, 20});
    NSLayoutConstraint::activate({label->leadingAnchor().constraint(root->leadingAnchor(), 16),
                                  label->topAnchor().constraint(root->topAnchor())});
    root->layoutIfNeeded();
    EXPECT_EQ(label->frame(), CGRect(16, 0, 100, 20));
    // The label is told nothing directly; it reports the new direction at once, while its frame
    // changes only with the next layout: 300 - 16 - 100 = 184.
    root->setTraitOverrides(UITraitCollection::withLayoutDirection(UITraitEnvironmentLayoutDirection::rightToLeft));
    EXPECT_EQ(label->effectiveUserInterfaceLayoutDirection(), UIUserInterfaceLayoutDirection::rightToLeft);
    root->layoutIfNeeded();
    EXPECT_EQ(label->frame(), CGRect(184, 0, 100, 20));
    // The root's traits still say right to left, but its own attribute wins, and the label returns
    // to 16 without being changed itself.
    root->setSemanticContentAttribute(UISemanticContentAttribute::forceLeftToRight);
    root->layoutIfNeeded();
    EXPECT_EQ(label->frame(), CGRect(16, 0, 100, 20));
}

}  // namespace

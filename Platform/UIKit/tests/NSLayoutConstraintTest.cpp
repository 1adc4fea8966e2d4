/*
 * Checks layout constraints from their making to the frames they produce. A typical test builds a
 * small view tree, makes constraints from anchors or a visual format string, activates them, runs
 * a layout pass and compares frames worked out by hand. The pass is run either directly with
 * layoutIfNeeded or by draining the main queue of the test scope, which shows that a change
 * schedules its own pass. Other tests look at the bookkeeping instead: which view holds a
 * constraint, what deactivates it and how it describes itself. Misuse that must stop the program
 * is covered by death tests.
 */
#include "UIKit/NSLayoutConstraint.h"

#include <gtest/gtest.h>

#include "Dispatch/MainQueue.h"
#include "UIKit/UILayoutGuide.h"
#include "UIKit/UIView.h"

using namespace UIKit;

namespace {

using Views = std::vector<std::shared_ptr<UIView>>;

// Adds a child with a zero frame whose place is left to constraints. Mask translation has to be
// off: with it on, the child would hold on to its current frame against the constraints, as a
// later test shows.
std::shared_ptr<UIView> constrainedChild(const std::shared_ptr<UIView>& parent) {
    auto child = std::make_shared<UIView>();
    child->setTranslatesAutoresizingMaskIntoConstraints(false);
    parent->addSubview(child);
    return child;
}

// Changes the constraint it was given and hands the same one back, so a priority can be set inside
// an activation list, before the constraint becomes active.
std::shared_ptr<NSLayoutConstraint> withPriority(std::shared_ptr<NSLayoutConstraint> c, float priority) {
    c->setPriority(UILayoutPriority(priority));
    return c;
}

// A close button whose top sits 8 below the safe area but never above 20 from the screen's top, and
// a 68-high header whose top is the larger of the safe area's top and 20.
struct MaxOfTwoCase {
    // Becomes the last part of the test's name, so it may hold letters, digits and underscores but
    // no spaces.
    const char* name;
    CGFloat safeTop;
    // The larger of safeTop + 8 and 20: a safe top of 47 gives 55, while 0 gives 20.
    CGFloat buttonTop;
    // The larger of safeTop and 20, plus the header's height of 68: 47 gives 115, while 12 gives
    // 88.
    CGFloat headerBottom;
};

class MaxOfTwoTest : public testing::TestWithParam<MaxOfTwoCase> {};

TEST_P(MaxOfTwoTest, RequiredInequalitiesBeatALowPriorityPullUpward) {
    // Declared before the views, so it is destroyed after them.
    Dispatch::MainQueueTestScope scope;
    const auto& c = GetParam();
    auto screen = std::make_shared<UIView>(CGRect(0, 0, 390, 844));
    // The insets run top, left, bottom, right; the expected frames depend on the top one, as
    // nothing here is tied to the guide's other edges.
    screen->setContainerSafeAreaInsets({c.safeTop, 0, 34, 0});
    auto button = constrainedChild(screen);
    auto header = constrainedChild(screen);
    auto safe = screen->safeAreaLayoutGuide();
    // The inequalities alone would allow any top far enough down. The weaker equality with the
    // screen's top cannot be met, but it pulls each view up until the larger lower bound stops it.
    // With a safe top of 47 the button's bounds are 55 and 20, so it rests at 55. The header's
    // pull at 999 behaves the same way, since it still yields to required constraints.
    NSLayoutConstraint::activate({
        button->topAnchor().constraintGreaterThanOrEqualTo(safe->topAnchor(), 8),
        button->topAnchor().constraintGreaterThanOrEqualTo(screen->topAnchor(), 20),
        withPriority(button->topAnchor().constraint(screen->topAnchor()), 250),
        button->trailingAnchor().constraint(screen->trailingAnchor(), -16),
        button->widthAnchor().constraintEqualToConstant(44),
        button->heightAnchor().constraintEqualToConstant(44),
        header->topAnchor().constraintGreaterThanOrEqualTo(safe->topAnchor()),
        header->topAnchor().constraintGreaterThanOrEqualTo(screen->topAnchor(), 20),
        withPriority(header->topAnchor().constraint(screen->topAnchor()), 999),
        header->heightAnchor().constraintEqualToConstant(68),
        header->leadingAnchor().constraint(screen->leadingAnchor()),
        header->trailingAnchor().constraint(screen->trailingAnchor()),
    });
    screen->layoutIfNeeded();
    // The left edge follows from the trailing constraint and the width: 390 - 16 - 44 = 330.
    EXPECT_EQ(button->frame(), CGRect(330, c.buttonTop, 44, 44));
    EXPECT_EQ(header->frame().maxY(), c.headerBottom);
    EXPECT_EQ(header->frame().width(), 390);
}

// The shallow notch is the tie for the button: 12 + 8 equals the other bound of 20. The two taller
// insets let the safe area decide, the two smaller ones the fixed 20.
INSTANTIATE_TEST_SUITE_P(NSLayoutConstraint, MaxOfTwoTest,
                         testing::Values(MaxOfTwoCase{"noSafeArea", 0, 20, 88},
                                         MaxOfTwoCase{"shallowNotch", 12, 20, 88}, MaxOfTwoCase{"notch", 47, 55, 115},
                                         MaxOfTwoCase{"island", 59, 67, 127}),
                         [](const auto& info) { return std::string(info.param.name); });

// A bubble of intrinsic width centred under an anchor (priority 750) but kept 8 points inside its
// container by required inequalities.
class Bubble : public UIView {
public:
    Bubble() { setTranslatesAutoresizingMaskIntoConstraints(false); }
    // The test gives the bubble no width or height constraint, so its 120 by 40 size comes from
    // here.
    CGSize intrinsicContentSize() const override { return {120, 40}; }
};

TEST(NSLayoutConstraint, RequiredInequalitiesKeepACentredBubbleInsideItsContainer) {
    struct Case {
        const char* name;
        CGFloat anchorX;
        CGFloat bubbleX;
    };
    // The bubble is 120 wide, so centring puts its left edge at anchorX - 60. For 150 that is 90,
    // which fits. For 20 it would be -40, and the leading bound lifts it to 8. For 290 it would be
    // 230, but the right edge may reach no further than 292, which leaves 172.
    constexpr Case cases[] = {{"centred", 150, 90}, {"nearTheLeftEdge", 20, 8}, {"nearTheRightEdge", 290, 172}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Dispatch::MainQueueTestScope scope;
        auto container = std::make_shared<UIView>(CGRect(0, 0, 300, 400));
        // Twenty wide and starting 10 to the left, so its centre lies at anchorX. Its bottom is at
        // 120, and the gap of 6 puts the bubble's top at 126.
        auto anchor = std::make_shared<UIView>(CGRect(c.anchorX - 10, 100, 20, 20));
        container->addSubview(anchor);
        auto bubble = std::make_shared<Bubble>();
        container->addSubview(bubble);
        NSLayoutConstraint::activate({
            withPriority(bubble->centerXAnchor().constraint(anchor->centerXAnchor()), 750),
            bubble->leadingAnchor().constraintGreaterThanOrEqualTo(container->leadingAnchor(), 8),
            bubble->trailingAnchor().constraintLessThanOrEqualTo(container->trailingAnchor(), -8),
            bubble->topAnchor().constraint(anchor->bottomAnchor(), 6),
        });
        container->layoutIfNeeded();
        EXPECT_EQ(bubble->frame(), CGRect(c.bubbleX, 126, 120, 40));
    }
}

TEST(NSLayoutConstraint, AnchorsMakeInactiveConstraintsThatReportTheirParts) {
    auto parent = std::make_shared<UIView>(CGRect(0, 0, 100, 100));
    auto child = constrainedChild(parent);
    // The arguments after the anchor are the multiplier and then the constant: the child's width
    // is the parent's times 1, minus 32.
    auto c = child->widthAnchor().constraintEqualTo(parent->widthAnchor(), 1, -32);
    EXPECT_FALSE(c->isActive());
    EXPECT_TRUE(c->firstItem() == child);
    EXPECT_EQ(c->firstAttribute(), NSLayoutAttribute::width);
    EXPECT_TRUE(c->secondItem() == parent);
    EXPECT_EQ(c->secondAttribute(), NSLayoutAttribute::width);
    EXPECT_EQ(c->relation(), NSLayoutRelation::equal);
    EXPECT_EQ(c->multiplier(), 1);
    EXPECT_EQ(c->constant(), -32);
    // No priority was given, so the constraint is required.
    EXPECT_EQ(c->priority(), UILayoutPriority::required());
    EXPECT_EQ(c->firstAnchor(), child->widthAnchor());
    // Stops the test when there is no second anchor, because the next line dereferences it.
    ASSERT_TRUE(c->secondAnchor());
    EXPECT_EQ(*c->secondAnchor(), parent->widthAnchor());

    // A constraint against a plain number has no second side: the item is null, the attribute is
    // notAnAttribute and there is no second anchor.
    auto fixed = child->heightAnchor().constraintGreaterThanOrEqualToConstant(44);
    EXPECT_TRUE(fixed->secondItem().isNull());
    EXPECT_EQ(fixed->secondAttribute(), NSLayoutAttribute::notAnAttribute);
    EXPECT_FALSE(fixed->secondAnchor());
    EXPECT_EQ(fixed->relation(), NSLayoutRelation::greaterThanOrEqual);
}

TEST(NSLayoutConstraint, ActivationInstallsOnTheClosestCommonAncestorInOrder) {
    auto root = std::make_shared<UIView>(CGRect(0, 0, 300, 300));
    auto row = constrainedChild(root);
    auto a = constrainedChild(row);
    auto b = constrainedChild(row);
    // The three constraints differ in where their views meet: two siblings meet in row, a width
    // concerns a alone, and the third reaches from a past row up to root.
    auto siblings = a->trailingAnchor().constraint(b->leadingAnchor(), -8);
    auto own = a->widthAnchor().constraintEqualToConstant(10);
    auto across = a->topAnchor().constraint(root->topAnchor());
    NSLayoutConstraint::activate({siblings, own, across});
    // Each list must hold its one constraint and no other, so installing on an ancestor higher
    // than the closest one would fail here.
    EXPECT_EQ(row->constraints(), (std::vector{siblings}));
    EXPECT_EQ(a->constraints(), (std::vector{own}));
    EXPECT_EQ(root->constraints(), (std::vector{across}));
    EXPECT_EQ(siblings->installedOn(), row);

    NSLayoutConstraint::deactivate({siblings, own});
    EXPECT_FALSE(siblings->isActive());
    EXPECT_TRUE(row->constraints().empty());
    EXPECT_TRUE(a->constraints().empty());
    // Deactivating a list leaves constraints outside it in force.
    EXPECT_TRUE(across->isActive());
}

TEST(NSLayoutConstraint, RelationsMultipliersAndConstantsPlaceTheFrames) {
    Dispatch::MainQueueTestScope scope;
    auto root = std::make_shared<UIView>(CGRect(0, 0, 400, 200));
    auto half = constrainedChild(root);
    auto capped = constrainedChild(root);
    auto centred = constrainedChild(root);
    // On a root of 400 by 200, half is 0.5 * 400 = 200 wide. The capped view starts at 200 + 8 =
    // 208; reaching the right edge at 999 would make it 192 wide, so the required cap of 100 wins,
    // and its height is 2 * 10 + 1 = 21. The centred view has its centre at (200, 110), which puts
    // its origin at (175, 100).
    NSLayoutConstraint::activate({
        half->leadingAnchor().constraint(root->leadingAnchor()),
        half->topAnchor().constraint(root->topAnchor()),
        half->widthAnchor().constraintEqualTo(root->widthAnchor(), 0.5, 0),
        half->heightAnchor().constraintEqualToConstant(10),
        capped->leadingAnchor().constraint(half->trailingAnchor(), 8),
        capped->topAnchor().constraint(half->bottomAnchor()),
        capped->widthAnchor().constraintLessThanOrEqualToConstant(100),
        withPriority(capped->trailingAnchor().constraint(root->trailingAnchor()), 999),
        capped->heightAnchor().constraintEqualTo(half->heightAnchor(), 2, 1),
        centred->centerXAnchor().constraint(root->centerXAnchor()),
        centred->centerYAnchor().constraint(root->centerYAnchor(), 10),
        centred->widthAnchor().constraintEqualToConstant(50),
        centred->heightAnchor().constraintEqualToConstant(20),
    });
    root->layoutIfNeeded();
    EXPECT_EQ(half->frame(), CGRect(0, 0, 200, 10));
    EXPECT_EQ(capped->frame(), CGRect(208, 10, 100, 21));
    EXPECT_EQ(centred->frame(), CGRect(175, 100, 50, 20));
}

TEST(NSLayoutConstraint, ChangingConstantPriorityOrActivationMovesFramesAtTheNextPass) {
    Dispatch::MainQueueTestScope scope;
    auto root = std::make_shared<UIView>(CGRect(0, 0, 300, 300));
    auto child = constrainedChild(root);
    auto left = child->leadingAnchor().constraint(root->leadingAnchor(), 10);
    auto right = child->trailingAnchor().constraint(root->trailingAnchor(), -10);
    // Left and right are required and fix the width at 300 - 10 - 10 = 280, so this wish for 50
    // gives way until one of them is weakened.
    auto width = withPriority(child->widthAnchor().constraintEqualToConstant(50), 500);
    NSLayoutConstraint::activate({left, right, width, child->topAnchor().constraint(root->topAnchor()),
                                  child->heightAnchor().constraintEqualToConstant(5)});
    // No layout call is made here: activation has queued the pass, and draining the queue runs it.
    scope.queue().runUntilIdle();
    EXPECT_EQ(child->frame(), CGRect(10, 0, 280, 5));

    // Moves the left edge alone; the right one stays at 290, so the width becomes 290 - 40 = 250.
    left->setConstant(40);
    EXPECT_EQ(child->frame().minX(), 10);  // not before the pass
    scope.queue().runUntilIdle();
    EXPECT_EQ(child->frame(), CGRect(40, 0, 250, 5));

    // The priority drops from required to 250 while the constraint is active, below the width's
    // 500. The left edge still holds at 40, and the view is 50 wide.
    right->setPriority(UILayoutPriority(250));  // now the width wins
    root->layoutIfNeeded();
    EXPECT_EQ(child->frame(), CGRect(40, 0, 50, 5));

    // Left stays active through this, which is why the view keeps its x of 40 while the width
    // collapses.
    right->setActive(false);
    width->setActive(false);
    root->layoutIfNeeded();
    EXPECT_EQ(child->frame(), CGRect(40, 0, 0, 5));  // nothing decides the width any more
}

TEST(NSLayoutConstraint, AContradictoryRequiredConstraintIsReportedAndTheRestStillLaysOut) {
    Dispatch::MainQueueTestScope scope;
    auto root = std::make_shared<UIView>(CGRect(0, 0, 300, 300));
    auto child = constrainedChild(root);
    NSLayoutConstraint::activate({child->leadingAnchor().constraint(root->leadingAnchor(), 10),
                                  child->topAnchor().constraint(root->topAnchor(), 10),
                                  child->widthAnchor().constraintEqualToConstant(100),
                                  child->heightAnchor().constraintEqualToConstant(100)});
    // Settles the four consistent constraints first, so the contradiction meets a layout that
    // already stands.
    root->layoutIfNeeded();
    auto contradiction = child->widthAnchor().constraintEqualToConstant(200);
    contradiction->setIdentifier("too-wide");
    // Capturing starts before the activation, so the report is caught whether activating or laying
    // out writes it.
    testing::internal::CaptureStderr();
    contradiction->setActive(true);
    root->layoutIfNeeded();
    const std::string report = testing::internal::GetCapturedStderr();
    EXPECT_NE(report.find("Unable to simultaneously satisfy constraints."), std::string::npos);
    // The identifier set above stands in the description, which lets a reader of the report find
    // the constraint.
    EXPECT_NE(report.find("<NSLayoutConstraint 'too-wide' UIView.width == 200 (active)>"), std::string::npos) << report;
    // Being impossible to satisfy does not deactivate a constraint; it stays installed while the
    // earlier width of 100 decides the frame.
    EXPECT_TRUE(contradiction->isActive());
    EXPECT_EQ(child->frame(), CGRect(10, 10, 100, 100));
}

TEST(NSLayoutConstraint, AViewThatStillTranslatesItsMaskKeepsItsFrameAgainstConstraints) {
    Dispatch::MainQueueTestScope scope;
    auto root = std::make_shared<UIView>(CGRect(0, 0, 300, 300));
    // Made directly instead of through constrainedChild, so mask translation stays on and the
    // frame itself takes part in layout as something required.
    auto child = std::make_shared<UIView>(CGRect(5, 5, 20, 20));
    root->addSubview(child);
    testing::internal::CaptureStderr();
    // Asks for a left edge of 50 while the frame fixes it at 5, so the two cannot both hold.
    NSLayoutConstraint::activate({child->leadingAnchor().constraint(root->leadingAnchor(), 50)});
    root->layoutIfNeeded();
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Unable to simultaneously satisfy"), std::string::npos);
    EXPECT_EQ(child->frame(), CGRect(5, 5, 20, 20));

    // Once the frame no longer binds, the constraint that lost before takes effect without being
    // activated again. Nothing sets a width or height, so the left edge is what gets compared.
    child->setTranslatesAutoresizingMaskIntoConstraints(false);
    root->layoutIfNeeded();
    EXPECT_EQ(child->frame().minX(), 50);
}

TEST(NSLayoutConstraint, ConstraintsFollowAFrameSetOnATranslatingAncestor) {
    Dispatch::MainQueueTestScope scope;
    auto root = std::make_shared<UIView>(CGRect(0, 0, 300, 300));
    // Keeps its own frame, which the label inside it and, through the label, the badge outside it
    // depend on.
    auto card = std::make_shared<UIView>(CGRect(10, 20, 100, 50));
    root->addSubview(card);
    auto label = constrainedChild(card);
    auto badge = constrainedChild(root);
    NSLayoutConstraint::activate({
        label->leadingAnchor().constraint(card->leadingAnchor(), 4),
        label->trailingAnchor().constraint(card->trailingAnchor(), -4),
        label->topAnchor().constraint(card->topAnchor()),
        label->bottomAnchor().constraint(card->bottomAnchor()),
        badge->leadingAnchor().constraint(label->trailingAnchor()),
        badge->topAnchor().constraint(label->topAnchor()),
    });
    root->layoutIfNeeded();
    // The label's frame is in the card's coordinates: 100 - 4 - 4 = 92 wide. The badge sits in
    // root, so the card's origin is added: 10 + 4 + 92 = 106, and 20 down.
    EXPECT_EQ(label->frame(), CGRect(4, 0, 92, 50));
    EXPECT_EQ(badge->frame().origin, (CGPoint{106, 20}));

    // Setting a frame must schedule a pass as changing a constraint does. The label grows to 200 -
    // 8 = 192, and the badge moves to 30 + 4 + 192 = 226.
    card->setFrame(CGRect(30, 40, 200, 60));
    scope.queue().runUntilIdle();
    EXPECT_EQ(label->frame(), CGRect(4, 0, 192, 60));
    EXPECT_EQ(badge->frame().origin, (CGPoint{226, 40}));
}

TEST(NSLayoutConstraint, RemovingAViewDeactivatesTheConstraintsThatReachIntoIt) {
    Dispatch::MainQueueTestScope scope;
    auto root = std::make_shared<UIView>(CGRect(0, 0, 300, 300));
    auto box = constrainedChild(root);
    auto inner = constrainedChild(box);
    // The first two constraints tie something in box's tree to root and lose their common ancestor
    // when box leaves. The third lies wholly inside that tree, so it can live on.
    auto outer = box->leadingAnchor().constraint(root->leadingAnchor(), 5);
    auto deep = inner->topAnchor().constraint(root->topAnchor(), 7);
    auto kept = inner->widthAnchor().constraintEqualTo(box->widthAnchor());
    NSLayoutConstraint::activate({outer, deep, kept});
    root->layoutIfNeeded();
    // Removal alone must deactivate the two that cross the border; no deactivate call is made for
    // them.
    box->removeFromSuperview();
    EXPECT_FALSE(outer->isActive());
    EXPECT_FALSE(deep->isActive());
    EXPECT_TRUE(kept->isActive());
    EXPECT_TRUE(root->constraints().empty());

    // The detached tree lays out by its own constraints.
    box->setTranslatesAutoresizingMaskIntoConstraints(true);
    // With translation on again, box is held to this frame, so the kept equal-width constraint has
    // 60 to pass on to inner.
    box->setFrame(CGRect(0, 0, 60, 60));
    box->layoutIfNeeded();
    EXPECT_EQ(inner->frame().width(), 60);
}

TEST(NSLayoutConstraint, MovingAConstrainedTreeIntoAnotherKeepsItsConstraints) {
    Dispatch::MainQueueTestScope scope;
    auto card = std::make_shared<UIView>(CGRect(0, 0, 100, 40));
    auto label = constrainedChild(card);
    // Both are installed within the card's own tree, so adding the card to another view later does
    // not break them.
    NSLayoutConstraint::activate({label->leadingAnchor().constraint(card->leadingAnchor(), 12),
                                  label->widthAnchor().constraintEqualToConstant(30)});
    card->layoutIfNeeded();
    EXPECT_EQ(label->frame().minX(), 12);

    auto screen = std::make_shared<UIView>(CGRect(0, 0, 300, 300));
    screen->addSubview(card);
    card->setFrame(CGRect(50, 50, 100, 40));
    // Reaches from the label past the card to the screen, which is possible once the card has been
    // added there.
    NSLayoutConstraint::activate({label->topAnchor().constraint(screen->topAnchor(), 60)});
    screen->layoutIfNeeded();
    // The top is 60 in the screen and the card starts at 50, which leaves 10 in the card's
    // coordinates. The x of 12 and width of 30 come from the earlier constraints; the height is 0
    // because nothing sets it.
    EXPECT_EQ(label->frame(), CGRect(12, 10, 30, 0));
}

TEST(NSLayoutConstraint, DescriptionNamesItemsAttributesAndState) {
    auto parent = std::make_shared<UIView>();
    auto child = constrainedChild(parent);
    auto c = child->leadingAnchor().constraint(parent->leadingAnchor(), 8);
    // A multiplier of 1 and a required priority are left out of the text.
    EXPECT_EQ(c->description(), "<NSLayoutConstraint UIView.leading == UIView.leading + 8 (inactive)>");
    auto d = withPriority(child->widthAnchor().constraintLessThanOrEqualTo(parent->widthAnchor(), 0.5, -4), 999);
    d->setActive(true);
    // Here both differ from the defaults and are written, and a negative constant appears as a
    // subtraction.
    EXPECT_EQ(d->description(), "<NSLayoutConstraint UIView.width <= 0.5*UIView.width - 4 @999 (active)>");
    // A layout guide is described by its class and identifier, where a plain view shows its class
    // alone.
    auto guide = parent->safeAreaLayoutGuide();
    EXPECT_EQ(child->topAnchor().constraint(guide->topAnchor())->description(),
              "<NSLayoutConstraint UIView.top == UILayoutGuide:'UIViewSafeAreaLayoutGuide'.top (inactive)>");
}

TEST(NSLayoutConstraint, ConstraintsWhoseViewIsGoneDoNothing) {
    auto parent = std::make_shared<UIView>(CGRect(0, 0, 10, 10));
    std::shared_ptr<NSLayoutConstraint> c;
    {
        // Dies at the end of this block, while c lives on: a constraint does not keep its view
        // alive.
        auto gone = std::make_shared<UIView>();
        c = gone->widthAnchor().constraintEqualToConstant(5);
    }
    // Must be a quiet no-op, leaving the constraint inactive, rather than an error or a use of the
    // dead view.
    c->setActive(true);
    EXPECT_FALSE(c->isActive());
    EXPECT_TRUE(c->firstItem().isNull());
}

using NSLayoutConstraintDeathTest = testing::Test;

// The DeathTest ending makes GoogleTest run this suite ahead of the ordinary ones. Each statement
// runs in a child process, so one stop does not end the others.
TEST(NSLayoutConstraintDeathTest, MeaninglessOrUnrelatedConstraintsStop) {
    auto a = std::make_shared<UIView>();
    auto b = std::make_shared<UIView>();
    // Neither view has a superview, so there is no view that could hold the constraint.
    EXPECT_DEATH(a->leadingAnchor().constraint(b->leadingAnchor())->setActive(true),
                 "because they have no common ancestor");
    // An empty second item leaves a bare constant, which can give a size but not a position such
    // as top.
    EXPECT_DEATH(NSLayoutConstraint::make(a, NSLayoutAttribute::top, NSLayoutRelation::equal, NSLayoutItem(),
                                          NSLayoutAttribute::notAnAttribute, 1, 10),
                 "sets a location equal to a constant");
    EXPECT_DEATH(
        NSLayoutConstraint::make(a, NSLayoutAttribute::top, NSLayoutRelation::equal, b, NSLayoutAttribute::width, 1, 0),
        "Invalid pairing of layout attributes: top and width");
    // Leading depends on the reading direction and left does not, so the two may not be paired
    // even though both are horizontal edges.
    EXPECT_DEATH(NSLayoutConstraint::make(a, NSLayoutAttribute::leading, NSLayoutRelation::equal, b,
                                          NSLayoutAttribute::left, 1, 0),
                 "Use leading/trailing for both or neither");
    EXPECT_DEATH(a->widthAnchor().constraintEqualToConstant(1)->setPriority(UILayoutPriority(0)),
                 "It's illegal to set priority");
}

// ---- Visual format ----

struct VisualFormatCase {
    const char* name;
    const char* format;
    // Both frames are compared even where the format names a alone; b then stays at x 0 with no
    // width.
    std::vector<CGRect> expected;  // frames of a, b
};

class VisualFormatTest : public testing::TestWithParam<VisualFormatCase> {};

TEST_P(VisualFormatTest, LaysOutTheDescribedRow) {
    Dispatch::MainQueueTestScope scope;
    const auto& c = GetParam();
    auto root = std::make_shared<UIView>(CGRect(0, 0, 200, 100));
    auto a = constrainedChild(root);
    auto b = constrainedChild(root);
    // The keys are the names the format strings use in square brackets.
    const std::map<std::string, std::shared_ptr<UIView>> views{{"a", a}, {"b", b}};
    // The metrics are the same for each case; the formats that name gap get 12 from here.
    NSLayoutConstraint::activate(NSLayoutConstraint::constraintsWithVisualFormat(c.format, {{"gap", 12}}, views));
    // Fill in the other axis so that every frame is decided.
    NSLayoutConstraint::activate(NSLayoutConstraint::constraintsWithVisualFormat("V:|[a(10)]", {}, views));
    NSLayoutConstraint::activate(NSLayoutConstraint::constraintsWithVisualFormat("V:|[b(10)]", {}, views));
    root->layoutIfNeeded();
    EXPECT_EQ(a->frame(), c.expected[0]);
    EXPECT_EQ(b->frame(), c.expected[1]);
}

// Worked on a root 200 wide. The bare dash means 20 to the superview and 8 between views, so two
// equal widths share 200 - 20 - 8 - 20 = 152, giving 76 each. With the metric, a covers 12 to 62
// and b starts at 74, filling 126 up to the edge. In the last case the wish for 40 at 750 yields
// to the required limit of 30.
INSTANTIATE_TEST_SUITE_P(
    NSLayoutConstraint, VisualFormatTest,
    testing::Values(
        VisualFormatCase{"insetFromTheSuperview", "H:|-(16)-[a]", {CGRect(16, 0, 0, 10), CGRect(0, 0, 0, 10)}},
        VisualFormatCase{
            "standardSpacingAndEqualWidths", "H:|-[a]-[b(==a)]-|", {CGRect(20, 0, 76, 10), CGRect(104, 0, 76, 10)}},
        VisualFormatCase{"metricsAndFixedWidths",
                         "|-gap-[a(50)]-gap-[b(>=30)]-(0)-|",
                         {CGRect(12, 0, 50, 10), CGRect(74, 0, 126, 10)}},
        VisualFormatCase{
            "adjacentWithPriorities", "H:|[a(==40@750,<=30)][b(20)]", {CGRect(0, 0, 30, 10), CGRect(30, 0, 20, 10)}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NSLayoutConstraint, VisualFormatMakesTheExpectedConstraints) {
    auto root = std::make_shared<UIView>();
    auto text = constrainedChild(root);
    auto made = NSLayoutConstraint::constraintsWithVisualFormat("V:|-(5.0)-[text]", {}, {{"text", text}});
    // With no closing bar and no size in the format, the spacing before the view is the one thing
    // to constrain.
    ASSERT_EQ(made.size(), 1u);
    EXPECT_TRUE(made[0]->firstItem() == text);
    EXPECT_EQ(made[0]->firstAttribute(), NSLayoutAttribute::top);
    // The opening bar stands for the superview, which is taken from the view itself, as root is
    // not in the dictionary.
    EXPECT_TRUE(made[0]->secondItem() == root);
    EXPECT_EQ(made[0]->secondAttribute(), NSLayoutAttribute::top);
    EXPECT_EQ(made[0]->constant(), 5);
    EXPECT_FALSE(made[0]->isActive());
}

TEST(NSLayoutConstraintDeathTest, VisualFormatThatCannotBeReadStops) {
    auto root = std::make_shared<UIView>();
    auto text = constrainedChild(root);
    // Has no superview, so a bar beside it has nothing to stand for.
    auto orphan = std::make_shared<UIView>();
    // The metrics are empty on purpose: it makes gap an unknown name in the third case below.
    const auto parse = [&](const char* format) {
        NSLayoutConstraint::constraintsWithVisualFormat(format, {}, {{"text", text}, {"orphan", orphan}});
    };
    EXPECT_DEATH(parse("H:|-[missing]"), "missing is not a key in the views dictionary");
    EXPECT_DEATH(parse("H:|-(8-[text]"), "Unable to parse constraint format");
    EXPECT_DEATH(parse("H:|-(gap)-[text]"), "gap is not a key in the metrics dictionary");
    EXPECT_DEATH(parse("H:|-[orphan]"), "because the related view doesn't have a superview");
    // The closing bar must end the format, so the spacing and second bar after it are refused.
    EXPECT_DEATH(parse("H:[text]-|-"), "Nothing may follow the closing superview bar");
}

}  // namespace

/*
 * Checks two text controls against exact numbers. The label tests swap in a fixed text measurer,
 * so each expected size is the measured 40 × 20 plus the insets. The text view tests share a
 * fixture that makes a 300 × 200 view with a placeholder, then change its text, font, insets or
 * centring and read the result back from the placeholder label, its constraints or the content
 * inset. Where a result depends on layout, the test runs a layout pass before it reads frames.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Dispatch/MainQueue.h"
#include "Foundation/NSAttributedString.h"
#include "UIKit/UITextSizing.h"
#include "VurizUI/UIKitControls/InsetLabel.h"
#include "VurizUI/UIKitControls/PlaceholderTextView.h"

namespace VurizUI {
namespace {

using UIKit::CGRect;
using UIKit::CGSize;
using UIKit::UIEdgeInsets;
using UIKit::UIFont;

// Measures any text as 40 × 20, clipped to the width it is given.
struct InsetLabelTestSizing : UIKit::UITextSizing {
    // The height stays 20 even when the width is clipped, so a width limit can never look like
    // wrapping onto a second line.
    UIKit::UITextSizingResult size(const UIKit::UITextSizingRequest& request) const override {
        return {{std::min(40.0, request.maxWidth.value_or(40.0)), 20}, 1, false};
    }
};

TEST(InsetLabelTest, InsetsGrowTheNaturalSizeAndShrinkWhereTextIsDrawn) {
    InsetLabel label;
    label.setTextSizing(std::make_shared<InsetLabelTestSizing>());
    label.setText("Tag");
    EXPECT_EQ(label.intrinsicContentSize(), (CGSize{40, 20}));
    // The order is top, left, bottom, right. The width becomes 40 + 8 + 8 = 56 and the height 20 +
    // 4 + 4 = 28.
    label.setTextInsets({4, 8, 4, 8});
    EXPECT_EQ(label.intrinsicContentSize(), (CGSize{56, 28}));
    EXPECT_EQ(label.sizeThatFits({}), (CGSize{56, 28}));
    // The text rectangle keeps the origin of the bounds it is given and takes the inset size, not
    // the full 100 × 50.
    EXPECT_EQ(label.textRect(CGRect(10, 10, 100, 50), 1), CGRect(10, 10, 56, 28));
    // Drawing goes the other way: 56 × 28 loses the insets again, which leaves the measured 40 ×
    // 20 starting at (8, 4).
    EXPECT_EQ(label.textDrawingRect(CGRect(0, 0, 56, 28)), CGRect(8, 4, 40, 20));
}

TEST(InsetLabelTest, EachSideChangesOnlyItsOwnInset) {
    struct Case {
        const char* side;
        // A pointer to the setter lets one loop drive all four sides.
        void (InsetLabel::*set)(double);
        UIEdgeInsets expected;
    };
    const std::vector<Case> cases{
        {"top", &InsetLabel::setTopTextInset, {3, 1, 1, 1}},
        {"left", &InsetLabel::setLeftTextInset, {1, 3, 1, 1}},
        {"bottom", &InsetLabel::setBottomTextInset, {1, 1, 3, 1}},
        {"right", &InsetLabel::setRightTextInset, {1, 1, 1, 3}},
    };
    for (const auto& c : cases) {
        // Built through the coder here, while the test above uses the default constructor, so both
        // ways of making a label are exercised.
        InsetLabel label(UIKit::NSCoder{"SettingsItemCell", ""});
        label.setTextSizing(std::make_shared<InsetLabelTestSizing>());
        label.setText("Tag");
        // Starting from 1 on every side shows up a setter that resets its neighbours. With top set
        // to 3, the size must be 40 + 1 + 1 = 42 by 20 + 3 + 1 = 24.
        label.setTextInsets({1, 1, 1, 1});
        (label.*c.set)(3);
        EXPECT_EQ(label.textInsets(), c.expected) << c.side;
        EXPECT_EQ(label.intrinsicContentSize(),
                  (CGSize{40 + c.expected.left + c.expected.right, 20 + c.expected.top + c.expected.bottom}))
            << c.side;
    }
}

struct PlaceholderTextViewFixture : testing::Test {
    // Declared before the view, so it is set up first and outlives the view when the members are
    // destroyed in reverse order.
    Dispatch::MainQueueTestScope scope;
    std::shared_ptr<PlaceholderTextView> view = PlaceholderTextView::make(CGRect(0, 0, 300, 200));
    PlaceholderTextViewFixture() { view->setPlaceholder("Tell us more"); }

    bool placeholderShown() const { return !view->placeholderLabel()->isHidden(); }
};

TEST_F(PlaceholderTextViewFixture, ThePlaceholderShowsExactlyWhileTheTextIsEmpty) {
    EXPECT_TRUE(placeholderShown());
    EXPECT_EQ(view->placeholderLabel()->text(), "Tell us more");
    EXPECT_EQ(view->placeholderLabel()->numberOfLines(), 0);

    view->simulateTyping("H");
    EXPECT_FALSE(placeholderShown());
    // Deleting the only letter must bring the placeholder back, just as clearing the text from
    // code does below.
    view->simulateDeleteBackward();
    EXPECT_EQ(view->text(), "");
    EXPECT_TRUE(placeholderShown());

    view->setAttributedText(Foundation::NSAttributedString("Notes"));
    EXPECT_FALSE(placeholderShown());
    view->setText("");
    EXPECT_TRUE(placeholderShown());
    // No attributed text at all counts as empty too.
    view->setAttributedText(std::nullopt);
    EXPECT_TRUE(placeholderShown());
}

TEST_F(PlaceholderTextViewFixture, AnotherViewsChangeMakesItLookAtItsOwnText) {
    // Both views are alive while the other one changes, so a view that reacted to the change
    // without checking its own text would hide its placeholder here.
    auto other = PlaceholderTextView::make(CGRect(0, 0, 300, 200));
    other->simulateTyping("Elsewhere");
    EXPECT_TRUE(placeholderShown());
    EXPECT_TRUE(other->placeholderLabel()->isHidden());
}

TEST_F(PlaceholderTextViewFixture, TheLabelFollowsTheViewsFontUnlessItHasItsOwn) {
    view->setFont(UIFont::systemFont(17));
    EXPECT_EQ(view->placeholderLabel()->font(), UIFont::systemFont(17));
    view->setPlaceholderFont(UIFont::systemFont(13, UIFont::Weight::semibold));
    // The view's font changes while the placeholder has its own, and the label must not follow.
    view->setFont(UIFont::systemFont(20));
    EXPECT_EQ(view->placeholderLabel()->font(), UIFont::systemFont(13, UIFont::Weight::semibold));
    // Dropping the own font falls back to the view's current size of 20, not to the 17 that the
    // label last followed.
    view->setPlaceholderFont(std::nullopt);
    EXPECT_EQ(view->placeholderLabel()->font(), UIFont::systemFont(20));

    view->setTextAlignment(UIKit::NSTextAlignment::center);
    EXPECT_EQ(view->placeholderLabel()->textAlignment(), UIKit::NSTextAlignment::center);
    view->setPlaceholderColor(UIKit::UIColor(1, 0, 0, 1));
    EXPECT_EQ(view->placeholderLabel()->textColor().rgba(), (UIKit::UIColor::RGBA{1, 0, 0, 1}));
    EXPECT_EQ(PlaceholderTextView::make()->placeholderColor(), UIKit::UIColor::placeholderText());
}

TEST_F(PlaceholderTextViewFixture, ThePlaceholderSitsWhereTypedTextStartsAndMovesWithTheContainerInset) {
    view->layoutIfNeeded();
    // Default container inset (8, 0, 8, 0) and line padding 5.
    EXPECT_EQ(view->placeholderLabel()->frame().origin, (UIKit::CGPoint{5, 8}));
    // 300 less the line padding on both sides: 300 − 2 × 5 = 290.
    EXPECT_EQ(view->placeholderLabel()->frame().size.width, 290);
    EXPECT_EQ(view->placeholderLabel()->preferredMaxLayoutWidth(), 290);
    EXPECT_EQ(view->placeholderLabelConstraints().size(), 3u);

    // A copy of the list, taken before the inset changes, so the replaced constraints can still be
    // examined afterwards.
    const auto old = view->placeholderLabelConstraints();
    view->setTextContainerInset({12, 10, 4, 6});
    view->layoutIfNeeded();
    // Left inset 10 plus padding 5 gives x = 15, and the top inset gives y = 12. The width is 300
    // − 10 − 6 − 2 × 5 = 274.
    EXPECT_EQ(view->placeholderLabel()->frame().origin, (UIKit::CGPoint{15, 12}));
    EXPECT_EQ(view->placeholderLabel()->frame().size.width, 274);
    for (const auto& constraint : old) EXPECT_FALSE(constraint->isActive());
    for (const auto& constraint : view->placeholderLabelConstraints()) EXPECT_TRUE(constraint->isActive());
    // Each constraint that names the label on either side adds one, even if it names it on both.
    int held = 0;
    for (const auto& constraint : view->constraints())
        held += constraint->firstItem().view() == view->placeholderLabel() ||
                constraint->secondItem().view() == view->placeholderLabel();
    EXPECT_EQ(held, 3);  // no duplicates left behind
}

TEST_F(PlaceholderTextViewFixture, ShortContentIsCentredVerticallyAndTallContentIsNot) {
    view->setFont(UIFont::systemFont(20));
    view->setCenterTextVertically(true);  // lays out at once
    const double content = view->contentSize().height;
    // The free height is split evenly: content 40 high would leave 160, so 80 above and 80 below.
    EXPECT_DOUBLE_EQ(view->contentInset().top, (200 - content) / 2);
    EXPECT_DOUBLE_EQ(view->contentInset().bottom, (200 - content) / 2);

    // Enough text to outgrow the 200-point height. The insets must then drop to zero rather than
    // go negative.
    view->setText(std::string(400, 'x'));
    view->setNeedsLayout();
    view->layoutIfNeeded();
    EXPECT_EQ(view->contentInset().top, 0);
    EXPECT_EQ(view->contentInset().bottom, 0);
}

TEST_F(PlaceholderTextViewFixture, ARemovedViewStopsObservingAndNothingIsCalledOnIt) {
    // The weak pointer does not keep the view alive, so it expires only if the fixture held the
    // last strong reference and no observer kept another.
    std::weak_ptr<PlaceholderTextView> weak = view;
    view.reset();
    EXPECT_TRUE(weak.expired());
    auto other = PlaceholderTextView::make();
    other->simulateTyping("still fine");
    EXPECT_TRUE(other->placeholderLabel()->isHidden());
}

}  // namespace
}  // namespace VurizUI

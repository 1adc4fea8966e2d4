#include "UIKit/UILabel.h"

#include <gtest/gtest.h>

#include <cmath>

#include "Dispatch/MainQueue.h"
#include "UIKit/NSLayoutConstraint.h"
#include "UIKit/NSParagraphStyle.h"
#include "UIKit/UIButton.h"
#include "UIKit/UITextField.h"
#include "UIKit/UITextView.h"

using namespace UIKit;

namespace {

// The same text is measured under different limits, so each expectation depends on the line limit
// and width set just before it. At 30 points a line holds six characters, so the text breaks into
// "Hello" and "world": 25 points wide and 2 × 12.102 = 24.204, rounded up to 25, high.
TEST(UILabel, SizesWithTheFixedMetricAndWrapsUnderALineLimit) {
    auto label = std::make_shared<UILabel>();
    label->setFont(UIFont::systemFont(10));
    label->setText("Hello world");
    // 11 characters × 5 points, one line of 12.102 points (rounded up).
    EXPECT_EQ(label->intrinsicContentSize(), (CGSize{55, 13}));
    label->setNumberOfLines(0);
    label->setPreferredMaxLayoutWidth(30);
    EXPECT_EQ(label->intrinsicContentSize(), (CGSize{25, 25}));
    // With a limit of one line the text stays whole at 55 points, even though the preferred width
    // of 30 is still set.
    label->setNumberOfLines(1);
    label->sizeToFit();
    EXPECT_EQ(label->frame().size, (CGSize{55, 13}));
    // The line limit passed here, 0, takes the place of the label's own limit of 1, so the text
    // wraps again within the 30-point rectangle.
    EXPECT_EQ(label->textRect(CGRect(0, 0, 30, 100), 0), CGRect(0, 0, 25, 25));
    label->setText(std::nullopt);
    EXPECT_EQ(label->intrinsicContentSize(), (CGSize{0, 0}));
}

// The constraints give only a position, so the label's width and height have to come from its
// intrinsic size: "Hi" gives 2 × 5 = 10 by 13.
TEST(UILabel, AutoLayoutFollowsTheTextAsItChanges) {
    Dispatch::MainQueueTestScope scope;
    auto root = std::make_shared<UIView>(CGRect(0, 0, 300, 100));
    auto label = std::make_shared<UILabel>();
    label->setFont(UIFont::systemFont(10));
    label->setText("Hi");
    label->setTranslatesAutoresizingMaskIntoConstraints(false);
    root->addSubview(label);
    NSLayoutConstraint::activate({label->leadingAnchor().constraint(root->leadingAnchor(), 16),
                                  label->topAnchor().constraint(root->topAnchor(), 8)});
    root->layoutIfNeeded();
    EXPECT_EQ(label->frame(), CGRect(16, 8, 10, 13));
    // Nothing marks the layout as dirty by hand here. Setting the text must do so itself, or the
    // next pass would keep the old width of 10 instead of 11 × 5 = 55.
    label->setText("Hello there");
    root->layoutIfNeeded();
    EXPECT_EQ(label->frame(), CGRect(16, 8, 55, 13));
}

// A button measures its title through its title label, which is outside the layout tree: a new
// font on the label must still resize the button (a bolder selected tab was cut short otherwise).
TEST(UILabel, ATitleLabelsNewFontResizesItsButton) {
    Dispatch::MainQueueTestScope scope;
    auto root = std::make_shared<UIView>(CGRect(0, 0, 300, 100));
    auto button = UIButton::create(UIButton::Type::custom);
    button->setTitle("Leagues", UIControlState::normal());
    button->titleLabel()->setFont(UIFont::systemFont(10));
    button->setTranslatesAutoresizingMaskIntoConstraints(false);
    root->addSubview(button);
    NSLayoutConstraint::activate(
        {button->leadingAnchor().constraint(root->leadingAnchor()), button->topAnchor().constraint(root->topAnchor())});
    root->layoutIfNeeded();
    EXPECT_EQ(button->frame().size.width, 35);  // 7 characters × 5 points
    // Doubling the font size doubles the character width to 10 points, so the seven letters need
    // 70.
    button->titleLabel()->setFont(UIFont::systemFont(20));
    root->layoutIfNeeded();
    EXPECT_EQ(button->frame().size.width, 70);

    std::shared_ptr<UILabel> label = button->titleLabel();
    // The root also holds the button as its subview, so both references have to go before the
    // button can. The label lives on through the pointer taken above.
    button.reset();
    root.reset();
    label->setFont(UIFont::systemFont(12));  // the label outlives its button: nothing to tell
}

// Measures every character 8 points wide and every line 20 points high.
class UILabelTestWideSizing final : public UITextSizing {
public:
    // Ignores the font and any width limit in the request, so a result of 8 points per character
    // can't be mistaken for the fixed metric's 5 at font size 10.
    UITextSizingResult size(const UITextSizingRequest& r) const override {
        return {.size = {8.0 * static_cast<double>(r.text.size()), 20}, .lineCount = 1};
    }
};

// A view keeps the sizing that was standard when it was made, not the one in force when it is
// measured. All texts are therefore set after the scopes have closed: the button and field still
// measure wide, while the three labels use the fixed metric.
TEST(UITextSizing, TextViewsMadeInAStandardScopeMeasureWithItsSizing) {
    const auto wide = std::make_shared<UILabelTestWideSizing>();
    auto label = std::make_shared<UILabel>();
    std::shared_ptr<UIButton> button;
    std::shared_ptr<UITextField> field;
    std::shared_ptr<UILabel> nestedLabel, madeAfter;
    {
        UITextSizing::StandardScope scope(wide);
        EXPECT_EQ(UITextSizing::standard(), wide);
        button = UIButton::create(UIButton::Type::system);
        field = std::make_shared<UITextField>();
        {
            // A null sizing in a nested scope brings back the fixed metric for views made inside
            // it. When the scope ends, the outer scope's sizing is standard again.
            UITextSizing::StandardScope inner(nullptr);
            nestedLabel = std::make_shared<UILabel>();
        }
        EXPECT_EQ(UITextSizing::standard(), wide);
    }
    madeAfter = std::make_shared<UILabel>();
    EXPECT_EQ(UITextSizing::standard(), UITextSizing::fixedMetric());

    // A button's title, outside the view tree, is measured as its title label measures.
    button->setTitle("Leagues", UIControlState::normal());
    // The wide sizing takes no notice of this font: 7 characters × 8 points = 56, by the fixed 20
    // points of height.
    button->titleLabel()->setFont(UIFont::systemFont(10));
    EXPECT_EQ(button->intrinsicContentSize(), (CGSize{56, 20}));
    field->setText("abc");
    EXPECT_EQ(field->intrinsicContentSize().width, 24);
    // Made before the scope, inside the null scope and after both, these three must agree.
    for (const auto& fixed : {label, nestedLabel, madeAfter}) {
        fixed->setFont(UIFont::systemFont(10));
        fixed->setText("abc");
        EXPECT_EQ(fixed->intrinsicContentSize().width, 15);  // 3 characters × 5 points
    }
}

// The attributes cover only the first four characters, "Bold". The label still reports that font
// and colour as its effective ones, since it reads them from the first run.
TEST(UILabel, AttributedTextSetsTheTextAndItsFirstRunStyles) {
    auto label = std::make_shared<UILabel>();
    Foundation::NSMutableAttributedString text("Bold start");
    text.addAttribute(std::string(Foundation::NSAttributedStringKey::font), UIFont::boldSystemFont(20), {0, 4});
    text.addAttribute(std::string(Foundation::NSAttributedStringKey::foregroundColor), UIColor::white(), {0, 4});
    label->setAttributedText(text);
    EXPECT_EQ(label->text(), "Bold start");
    EXPECT_EQ(label->effectiveFont(), UIFont::boldSystemFont(20));
    EXPECT_EQ(label->effectiveTextColor(), UIColor::white());
    // Plain text replaces the attributed text together with its styles, so the effective font
    // falls back to the 17-point system font.
    label->setText("plain");
    EXPECT_FALSE(label->attributedText());
    EXPECT_EQ(label->effectiveFont(), UIFont::systemFont(17));
    EXPECT_NE(label->debugDescription().find("text = 'plain'"), std::string::npos);
}

// Rounding happens once, on the total. Two lines give 2 × 12.102 + 6 = 30.204, so 31; rounding
// each line first would give 32. Three lines have two gaps: 36.306 + 12 = 48.306, so 49.
TEST(UILabel, AttributedLineSpacingAddsSpaceBetweenLinesOnly) {
    struct Case {
        const char* name;
        const char* text;
        double height;  // lines of 12.102 points, rounded up, plus 6 between every two
    };
    const Case cases[] = {
        {"oneLine", "one", 13},
        {"twoLines", "one\ntwo", 31},
        {"threeLines", "one\ntwo\nsix", 49},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto label = std::make_shared<UILabel>();
        // Lifts the line limit, so that the cases with line breaks are measured at their full
        // height.
        label->setNumberOfLines(0);
        label->setAttributedText(Foundation::NSAttributedString(
            c.text,
            {{std::string(Foundation::NSAttributedStringKey::font), UIFont::systemFont(10)},
             {std::string(Foundation::NSAttributedStringKey::paragraphStyle), NSParagraphStyle{.lineSpacing = 6}}}));
        EXPECT_EQ(label->intrinsicContentSize().height, c.height);
    }
}

TEST(UILabel, AnAttachmentTakesItsImagesRoomOnTheLine) {
    Foundation::NSMutableAttributedString text(
        "AB", {{std::string(Foundation::NSAttributedStringKey::font), UIFont::systemFont(10)}});
    // A range of length zero inserts without removing anything, which puts the attachment's
    // placeholder character between "A" and "B".
    text.replaceCharacters(
        {1, 0},
        Foundation::NSAttributedString(
            "\xEF\xBF\xBC", {{std::string(Foundation::NSAttributedStringKey::font), UIFont::systemFont(10)},
                             {std::string(Foundation::NSAttributedStringKey::attachment),
                              NSTextAttachment{UIImage(UIImagePixels::transparent(40, 30), 1), std::nullopt}}}));
    auto label = std::make_shared<UILabel>();
    label->setAttributedText(text);
    // Two characters of 5 points and the 40-point image; the line as tall as the image standing on
    // the baseline, with the font's descent below it.
    const CGSize size = label->intrinsicContentSize();
    EXPECT_EQ(size.width, 50);
    // The descender is a negative number, so subtracting it adds the descent to the image's 30
    // points.
    EXPECT_EQ(size.height, std::ceil(30 - UIFont::systemFont(10).descender()));
}

// Insets of 8 points above and below add 16 to the text height: 12.102 + 16 = 28.102, rounded up
// to 29. The result keeps the width that was passed in.
TEST(UITextView, FitsItsTextInsideTheInsets) {
    auto view = std::make_shared<UITextView>(CGRect(0, 0, 110, 10));
    view->setFont(UIFont::systemFont(10));
    view->setText("aaaa bbbb cccc");
    // 100 points of line (110 − 2 × 5 padding) hold 20 characters: one line.
    EXPECT_EQ(view->sizeThatFits({110, 0}), (CGSize{110, 29}));
    // 60 − 10 leaves 50 points, or ten characters. "aaaa bbbb" takes nine of them and "cccc" moves
    // to a second line: 24.204 + 16 = 40.204, so 41.
    EXPECT_EQ(view->sizeThatFits({60, 0}), (CGSize{60, 41}));
    // The view is 10 points high, less than its 16 points of insets, so the text height stops at 0
    // instead of going negative.
    EXPECT_EQ(view->textFrame(), CGRect(5, 8, 100, 0));
}

// The real text stays readable through text(), while the display and both descriptions must hide
// it as long as secure entry is on.
TEST(UITextField, SecureTextNeverAppearsInDescriptions) {
    auto field = std::make_shared<UITextField>(CGRect(0, 0, 200, 44));
    int changes = 0;
    field->addTarget(nullptr, [&](UIControl&) { ++changes; }, UIControlEvents::editingChanged());
    field->setSecureTextEntry(true);
    field->simulateTyping("hunter2");
    // This letter takes two bytes in UTF-8 but must show as one bullet: 7 + 1 = 8 bullets, not 9.
    field->simulateTyping("é");
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(field->text(), "hunter2é");
    EXPECT_EQ(field->displayedText(), "••••••••");
    const std::string described = field->debugDescription() + field->recursiveDescription();
    EXPECT_EQ(described.find("hunter"), std::string::npos) << described;
    EXPECT_NE(described.find("secureTextEntry = YES"), std::string::npos);
    // Hiding depends on the current setting, so the same stored text shows up in the description
    // once secure entry is off.
    field->setSecureTextEntry(false);
    EXPECT_NE(field->debugDescription().find("text = 'hunter2é'"), std::string::npos);
}

}  // namespace

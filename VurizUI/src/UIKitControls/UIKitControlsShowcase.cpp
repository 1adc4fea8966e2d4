/*
 * Builds three sample view trees with fixed frames: buttons, list rows and text views. Each
 * function creates a root, fills it from top to bottom and hands it to the caller. Labels and text
 * views share one text sizing. States such as pressed, disabled and highlighted are set in code,
 * so the order of calls matters: colours and text come before the states and layout passes that
 * build on them.
 */
#include "VurizUI/UIKitControls/UIKitControlsShowcase.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "DeclarativeUI/TextMeasurer.h"
#include "DeclarativeUI/UIKitTextSizing.h"
#include "UIKit/UIFont.h"
#include "UIKit/UILabel.h"
#include "VurizDesignTokens/VurizColor.h"
#include "VurizUI/AssetCatalog.h"
#include "VurizUI/UIKitControls/InsetLabel.h"
#include "VurizUI/UIKitControls/ListItemCorners.h"
#include "VurizUI/UIKitControls/ListItemHighlighting.h"
#include "VurizUI/UIKitControls/LoginButton.h"
#include "VurizUI/UIKitControls/PlaceholderTextView.h"
#include "VurizUI/UIKitControls/ResponsiveButton.h"
#include "VurizUI/UIKitControls/SeparatorView.h"

namespace VurizUI {

namespace {

using UIKit::CGRect;
using VurizDesignTokens::VurizColor;

// Measures with the fonts the pictures are drawn with, so titles fit where they are drawn. Kept for
// the life of the process and never destroyed (the font machinery may be gone at exit).
const std::shared_ptr<const UIKit::UITextSizing>& controlsShowcaseSizing() {
    // Set up by the first call and only once, even if several threads arrive together. The static
    // is a plain pointer, so no destructor runs for the object behind it.
    static const auto* sizing =
        new std::shared_ptr<const UIKit::UITextSizing>(DeclarativeUI::uiTextSizing(DeclarativeUI::makePangoTextMeasurer()));
    return *sizing;
}

std::shared_ptr<UIKit::UILabel> controlsPreviewCaption(const std::string& text, CGRect frame) {
    auto label = std::make_shared<UIKit::UILabel>(frame);
    label->setTextSizing(controlsShowcaseSizing());
    label->setText(text);
    label->setFont(UIKit::UIFont::systemFont(13));
    label->setTextColor(VurizColor::light090A0BDarkFFFFFFAlt3().uiColor());
    return label;
}

// A card row as the kit's list cells are.
class ControlsPreviewRow : public UIKit::UIView, public SectionListItem, public HighlightableItemProtocol {
public:
    // Only sets the frame. setUp has to follow before the row is configured, since the corner mask
    // is built from the card's bounds.
    explicit ControlsPreviewRow(CGRect frame) : UIKit::UIView(frame) {}
    // The caption keeps 16 free on either side: a row 288 wide leaves 256 for the text.
    void setUp(const std::string& title) {
        card_->setFrame(bounds());
        card_->setBackgroundColor(VurizColor::lightFFFFFFDark21252C().uiColor());
        addSubview(card_);
        card_->addSubview(controlsPreviewCaption(title, CGRect(16, 0, bounds().size.width - 32, bounds().size.height)));
    }
    std::shared_ptr<UIKit::UIView> cardView() const override { return card_; }
    std::shared_ptr<UIKit::CAShapeLayer> cardViewRoundCornersShapeLayer() const override { return mask_; }
    void setCardViewRoundCornersShapeLayer(std::shared_ptr<UIKit::CAShapeLayer> layer) override {
        mask_ = std::move(layer);
    }
    std::shared_ptr<UIKit::UIView> separatorView() const override { return separator_; }
    void setSeparatorView(std::shared_ptr<UIKit::UIView> view) override { separator_ = std::move(view); }
    // The same view as the card, so the highlight colour is cut by the corner mask too.
    std::shared_ptr<UIKit::UIView> highlightableView() const override { return card_; }

private:
    std::shared_ptr<UIKit::UIView> card_ = std::make_shared<UIKit::UIView>();
    // Null until applyRoundCorners first needs a mask; a row that has only been a middle one
    // leaves it so.
    std::shared_ptr<UIKit::CAShapeLayer> mask_;
    // Null means no separator, which is how addSeparatorViewIfNeeded knows to make one.
    std::shared_ptr<UIKit::UIView> separator_;
};

}  // namespace

std::shared_ptr<UIKit::UIView> UIKitControlsShowcase::buttons() {
    auto root = std::make_shared<UIKit::UIView>(CGRect(0, 0, 320, 290));
    const auto brand = VurizColor::light1C49FFDark5E7BFF().uiColor();
    const std::vector<std::pair<std::string, int>> states{{"Resting", 0}, {"Pressed", 1}, {"Disabled", 2}};
    // Buttons 44 high with gaps of 10 start at 0, 54 and 108 and leave y at 162. The login button
    // then starts at 166, the separator at 238 and the last caption at 246, which ends at 266
    // inside the root's 290.
    double y = 0;
    for (const auto& [title, state] : states) {
        auto button = ResponsiveButton::make(CGRect(0, y, 200, 44));
        button->titleLabel()->setTextSizing(controlsShowcaseSizing());
        button->setBackgroundColor(brand);
        button->setTitle(title, UIKit::UIControlState::normal());
        button->layer()->setCornerRadius(12);
        root->addSubview(button);
        // Comes after setBackgroundColor, which records the resting colour to mix from and would
        // overwrite the highlight if called later.
        if (state == 1) button->setHighlighted(true);
        if (state == 2) button->setEnabled(false);
        y += 54;
    }
    auto login = LoginButton::make(CGRect(0, y + 4, 300, 52));
    login->titleLabel()->setTextSizing(controlsShowcaseSizing());
    login->setBackgroundColor(VurizColor::lightFFFFFFDark21252C().uiColor());
    login->setImage(ImageResource::chatModeIcon().uiImage(), UIKit::UIControlState::normal());
    login->setTitle("Continue with email", UIKit::UIControlState::normal());
    login->setTitleColor(VurizColor::light090A0BDarkFFFFFFAlt3().uiColor(), UIKit::UIControlState::normal());
    root->addSubview(login);
    auto separator = SeparatorView::make();
    // Uses the same height as the view's own constraint, so frame and layout agree.
    separator->setFrame(CGRect(0, y + 76, 300, SeparatorView::height));
    separator->setBackgroundColor(ColorResource::customSeparator().uiColor());
    root->addSubview(separator);
    root->addSubview(controlsPreviewCaption("SeparatorView above (0.5 pt)", CGRect(0, y + 84, 300, 20)));
    return root;
}

std::shared_ptr<UIKit::UIView> UIKitControlsShowcase::listRows() {
    auto root = std::make_shared<UIKit::UIView>(CGRect(0, 0, 320, 262));
    root->setBackgroundColor(VurizColor::lightF4F6F9Dark090A0BAlt2().uiColor());
    const std::vector<std::string> titles{"Notifications (first row)", "Sound effects (highlighted)", "Language (last row)"};
    // The three rows touch, so they read as one card: they start at 16, 68 and 120 and leave y at
    // 172. The single row stands apart, from 196 to 248, inside the root's 262.
    double y = 16;
    for (std::size_t i = 0; i < titles.size(); ++i) {
        auto row = std::make_shared<ControlsPreviewRow>(CGRect(16, y, 288, 52));
        row->setUp(titles[i]);
        root->addSubview(row);
        configureSectionListItem(*row, static_cast<int>(titles.size()), static_cast<int>(i));
        // The first highlight captures the card's colour as the resting one, so setUp must have
        // set it by now.
        if (i == 1) row->HighlightableItemProtocol::setHighlighted(true);
        y += 52;
    }
    auto single = std::make_shared<ControlsPreviewRow>(CGRect(16, y + 24, 288, 52));
    single->setUp("Sign out (the only row)");
    root->addSubview(single);
    configureSectionListItem(*single, 1, 0);
    // The separators are placed by constraints alone and get their frames in this pass.
    root->layoutIfNeeded();
    return root;
}

std::shared_ptr<UIKit::UIView> UIKitControlsShowcase::text() {
    auto root = std::make_shared<UIKit::UIView>(CGRect(0, 0, 320, 330));
    auto tag = std::make_shared<InsetLabel>();
    tag->setTextSizing(controlsShowcaseSizing());
    tag->setText("NEW");
    tag->setFont(UIKit::UIFont::systemFont(11, UIKit::UIFont::Weight::bold));
    tag->setTextColor(UIKit::UIColor::white());
    tag->setTextAlignment(UIKit::NSTextAlignment::center);
    tag->setBackgroundColor(VurizColor::light1C49FFDark5E7BFF().uiColor());
    tag->layer()->setCornerRadius(6);
    // The order is top, left, bottom, right, so the tag grows by 16 in width and 6 in height.
    tag->setTextInsets({3, 8, 3, 8});
    // Measures with the text, font and insets set above, so it comes after them; the caption then
    // takes its position and height from the result.
    tag->sizeToFit();
    root->addSubview(tag);
    root->addSubview(controlsPreviewCaption("InsetLabel, insets 3 / 8", CGRect(tag->frame().maxX() + 12, 0, 200, tag->frame().size.height)));

    const auto field = [&](CGRect frame, const std::string& text, bool centred) {
        auto view = PlaceholderTextView::make(frame);
        view->setTextSizing(controlsShowcaseSizing());
        // The placeholder is a label of its own, so it needs the sizing as well as the text view
        // does.
        view->placeholderLabel()->setTextSizing(controlsShowcaseSizing());
        // No placeholder font is set, so this one reaches the placeholder too.
        view->setFont(UIKit::UIFont::systemFont(15));
        view->setTextColor(VurizColor::light090A0BDarkFFFFFFAlt3().uiColor());
        view->setBackgroundColor(VurizColor::lightF4F6F9Dark090A0BAlt2().uiColor());
        view->layer()->setCornerRadius(12);
        view->setTextContainerInset({12, 8, 12, 8});
        view->setPlaceholder("Tell us what you would like to practise");
        view->setText(text);
        // Set before the layout pass below, because layoutSubviews works out the centring.
        view->setCenterTextVertically(centred);
        root->addSubview(view);
        view->layoutIfNeeded();
    };
    // Gaps of 12 separate the fields, which span 40 to 120, 132 to 212 and 224 to 320. The first
    // and last have no text, so their placeholder shows; the second hides it.
    field(CGRect(0, 40, 320, 80), "", false);
    field(CGRect(0, 132, 320, 80), "Ordering food in a restaurant", false);
    field(CGRect(0, 224, 320, 96), "", true);
    return root;
}

}  // namespace VurizUI

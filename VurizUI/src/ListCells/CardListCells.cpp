/*
 * Builds two table rows drawn as cards: one hosts a declarative view, the other shows a settings
 * item with an icon, texts and a tag. The settings row's views come from a builder registered
 * under the cell's nib name, which assembles them in code and hands them to the cell's outlets;
 * setModel then fills those outlets. The hosting row makes its card in the constructor, and
 * configure puts a hosted view into it until the next configure or prepareForReuse takes it out.
 * Both rows pass highlight and selection to the base cell first and then to
 * HighlightableItemProtocol.
 */
#include "VurizUI/ListCells/CardListCells.h"

#include <vector>

#include "DeclarativeUI/Views.h"
#include "Foundation/Bundle.h"
#include "Foundation/FatalError.h"
#include "UIKit/NSLayoutConstraint.h"
#include "UIKit/UILayoutGuide.h"
#include "UIKit/UIFont.h"
#include "UIKit/UINib.h"
#include "UIKit/UIStackView.h"
#include "VurizDesignTokens/VurizColor.h"
#include "VurizLocalization/VurizLocalizationKey.h"
#include "VurizUI/Images/UIImageViewExt.h"
#include "VurizUI/ResourceBundle.h"
#include "VurizUI/UIKitExtensions/UIViewExt.h"

namespace VurizUI {
namespace {

// The settings card keeps this colour from its builder; the hosting card has it only until
// configure sets another.
UIKit::UIColor cardListCardColor() { return VurizDesignTokens::VurizColor::lightFFFFFFDark21252C().uiColor(); }

// The settings row: a card inside the content's side margins holding a 28-point icon in the brand
// colour, the title with the subtitle under it centred beside the icon (a hidden subtitle takes no
// room, so a lone title is centred too) and the "new" tag after the title. The texts and the tag keep
// 16 points from the card's trailing edge; a long title gives way first.
std::vector<std::shared_ptr<UIKit::UIView>> settingsItemCellNib(const UIKit::NibOwner&) {
    using UIKit::NSLayoutConstraint;
    auto cell = std::make_shared<SettingsItemCell>(UIKit::NSCoder{SettingsItemCell::nibName, ""});
    // This is only a starting frame. The icon and the texts are centred vertically and push on
    // neither the top nor the bottom of the card, so the row's height has to come from outside
    // these constraints.
    cell->setFrame({0, 0, 375, 64});
    cell->setBackgroundColor(UIKit::UIColor::clear());
    cell->setSelectionStyle(UIKit::UITableViewCellSelectionStyle::none);
    const auto& content = cell->contentView();
    auto card = std::make_shared<UIKit::UIView>();
    card->setBackgroundColor(cardListCardColor());
    auto icon = std::make_shared<UIKit::UIImageView>();
    icon->setTintColor(VurizDesignTokens::VurizColor::light1C49FFDark5E7BFF().uiColor());
    auto title = std::make_shared<UIKit::UILabel>();
    title->setFont(UIKit::UIFont::systemFont(17));
    title->setTextColor(VurizDesignTokens::VurizColor::light090A0BDarkFFFFFFAlt3().uiColor());
    // One below UIKit's default of 750 for labels, so when the row is too narrow the title is
    // truncated before the tag is squeezed.
    title->setContentCompressionResistancePriority(UIKit::UILayoutPriority(749),
                                                   UIKit::UILayoutConstraintAxis::horizontal);
    auto subtitle = std::make_shared<UIKit::UILabel>();
    subtitle->setFont(UIKit::UIFont::systemFont(13));
    subtitle->setTextColor(VurizDesignTokens::VurizColor::light626E82DarkB5C0D1Alt2().uiColor());
    auto tag = std::make_shared<InsetLabel>();
    tag->setFont(UIKit::UIFont::systemFont(11, UIKit::UIFont::Weight::semibold));
    // The order is top, left, bottom, right: 2 points above and below the text, 6 at its sides.
    tag->setTextInsets({2, 6, 2, 6});
    tag->setTextColor(UIKit::UIColor::white());
    tag->setBackgroundColor(VurizDesignTokens::VurizColor::light1C49FFDark5E7BFF().uiColor());
    // Stacks, so that a hidden tag or subtitle gives its room back.
    auto titleRow = UIKit::UIStackView::withArrangedSubviews({title, tag});
    // No axis is set here, so this row keeps the stack view's default, horizontal; the outer stack
    // has to ask for vertical.
    titleRow->setAlignment(UIKit::UIStackViewAlignment::center);
    titleRow->setSpacing(8);
    auto texts = UIKit::UIStackView::withArrangedSubviews({titleRow, subtitle});
    texts->setAxis(UIKit::UILayoutConstraintAxis::vertical);
    texts->setAlignment(UIKit::UIStackViewAlignment::leading);
    texts->setSpacing(2);
    // The title, subtitle and tag need no entry here: a stack view switches this flag off for its
    // arranged subviews itself.
    for (const auto& view : std::vector<std::shared_ptr<UIKit::UIView>>{card, icon, texts}) {
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
    }
    content->addSubview(card);
    for (const auto& view : std::vector<std::shared_ptr<UIKit::UIView>>{icon, texts}) card->addSubview(view);
    // Activation has to follow the addSubview calls, because UIKit raises an exception for a
    // constraint between views without a common ancestor. The trailing constraints run from the
    // outer view to the inner one, which keeps their constants positive. In a content view 375
    // points wide the card spans 16 to 359, the icon 32 to 60, and the texts start at 72 and may
    // reach 343, which leaves them 271 points.
    NSLayoutConstraint::activate({
        card->topAnchor().constraint(content->topAnchor()),
        card->bottomAnchor().constraint(content->bottomAnchor()),
        card->leadingAnchor().constraint(content->leadingAnchor(), 16),
        content->trailingAnchor().constraint(card->trailingAnchor(), 16),
        icon->leadingAnchor().constraint(card->leadingAnchor(), 16),
        icon->centerYAnchor().constraint(card->centerYAnchor()),
        icon->widthAnchor().constraintEqualToConstant(28),
        icon->heightAnchor().constraintEqualToConstant(28),
        texts->leadingAnchor().constraint(icon->trailingAnchor(), 12),
        texts->centerYAnchor().constraint(card->centerYAnchor()),
        card->trailingAnchor().constraintGreaterThanOrEqualTo(texts->trailingAnchor(), 16),
    });
    // The image and label outlets are weak, as the lock() calls in setModel show. What keeps those
    // views alive is the hierarchy built above, from the content view through the card and its
    // stacks.
    cell->cardViewOutlet = card;
    cell->itemImageView = icon;
    cell->titleLabel = title;
    cell->secondaryLabel = subtitle;
    cell->tagLabel = tag;
    return {cell};
}

}  // namespace

// The static's initializer runs on the first call only, even if several threads arrive together,
// so repeated calls do not register the builder again.
void registerCardListCellNibs() {
    static const bool registered = [] {
        UIKit::UINib::registerNib(SettingsItemCell::nibName,
                                  Foundation::Bundle::atPath(BundleExt::vurizUI().bundlePath()), settingsItemCellNib);
        return true;
    }();
    (void)registered;
}

// Hosting cell.

SUIHostingSectionListCell::SUIHostingSectionListCell(UIKit::UITableViewCellStyle style, std::string reuseIdentifier)
    : UITableViewCell(style, std::move(reuseIdentifier)) {
    // The cell itself paints nothing, so the space beside the card shows what lies behind the row.
    // With the selection style off as well, press feedback is left to the setHighlighted and
    // setSelected overrides.
    setBackgroundColor(UIKit::UIColor::clear());
    setSelectionStyle(UIKit::UITableViewCellSelectionStyle::none);
    // The card follows the list's side margins down through the cell and its content.
    setPreservesSuperviewLayoutMargins(true);
    const auto& content = contentView();
    content->setPreservesSuperviewLayoutMargins(true);
    // The card exists from the start: a host may shape the row for its place in its section before
    // it configures it.
    cardView_ = std::make_shared<UIKit::UIView>();
    cardView_->setBackgroundColor(cardListCardColor());
    cardView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    content->addSubview(cardView_);
    // The sides follow the margins guide while top and bottom follow the content view itself, so
    // the cell adds no gap above or below its card.
    const auto margins = content->layoutMarginsGuide();
    UIKit::NSLayoutConstraint::activate({
        cardView_->topAnchor().constraint(content->topAnchor()),
        cardView_->bottomAnchor().constraint(content->bottomAnchor()),
        cardView_->leadingAnchor().constraint(margins->leadingAnchor()),
        cardView_->trailingAnchor().constraint(margins->trailingAnchor()),
    });
}

// This cell can be created in code only; decoding it from an archive ends the program.
SUIHostingSectionListCell::SUIHostingSectionListCell(const UIKit::NSCoder&) {
    Foundation::fatalError("init(coder:) has not been implemented");
}

// Swaps the hosted view: the old one leaves the card, the card takes the new colour, and the new
// view is pinned to the card's four edges. It may be called again without prepareForReuse in
// between, since it does the removal itself.
void SUIHostingSectionListCell::configure(DeclarativeUI::View view, UIKit::UIColor backgroundColor) {
    // Asking whether the view is loaded comes first because view() would load one just to have it
    // removed.
    if (hostingController_ && hostingController_->isViewLoaded())
        hostingController_->viewIfLoaded()->removeFromSuperview();
    if (cardView_) {
        // The stored default and the card's visible colour are set as a pair, so they agree after
        // each configure.
        storeDefaultBackgroundColor(backgroundColor);
        cardView_->setBackgroundColor(backgroundColor);
    }
    auto controller = std::make_shared<DeclarativeUI::UIHostingController>(DeclarativeUI::AnyView(std::move(view)));
    // The hosted view now reports its content's size as its intrinsic size. Together with the edge
    // constraints below, this lets the content determine the height of the card and so of the row.
    controller->setSizingOptions(DeclarativeUI::UIHostingControllerSizingOptions::intrinsicContentSize);
    const auto& hosted = controller->view();
    // A hosting view brings a background of its own; clearing it lets the card's colour show
    // through.
    hosted->setBackgroundColor(UIKit::UIColor::clear());
    hosted->setTranslatesAutoresizingMaskIntoConstraints(false);
    if (!cardView_) return;
    cardView_->addSubview(hosted);
    UIKit::NSLayoutConstraint::activate({
        hosted->topAnchor().constraint(cardView_->topAnchor()),
        hosted->bottomAnchor().constraint(cardView_->bottomAnchor()),
        hosted->leadingAnchor().constraint(cardView_->leadingAnchor()),
        hosted->trailingAnchor().constraint(cardView_->trailingAnchor()),
    });
    // The card holds the view but not its controller, so the cell has to keep the controller while
    // the view is shown. The assignment also lets go of the previous one, whose view has already
    // left the card.
    hostingController_ = std::move(controller);
}

// Clipping is switched off at each level from the cell to the hosted view, since one clipping
// ancestor is enough to cut whatever is drawn past the bounds. The card's mask goes too, because a
// layer mask cuts regardless of clipsToBounds. A hosted view is reached only if it is already
// there, so call this after configure.
void SUIHostingSectionListCell::disableClipping() {
    setClipsToBounds(false);
    contentView()->setClipsToBounds(false);
    if (cardView_) {
        cardView_->setClipsToBounds(false);
        cardView_->layer()->setMask(nullptr);
    }
    if (hostingController_ && hostingController_->isViewLoaded())
        hostingController_->viewIfLoaded()->setClipsToBounds(false);
}

// Only the hosted view and its controller go. The card stays with its constraints and last colour,
// ready for the next configure.
void SUIHostingSectionListCell::prepareForReuse() {
    UITableViewCell::prepareForReuse();
    if (hostingController_ && hostingController_->isViewLoaded())
        hostingController_->viewIfLoaded()->removeFromSuperview();
    hostingController_ = nullptr;
}

void SUIHostingSectionListCell::setHighlighted(bool highlighted, bool animated) {
    UITableViewCell::setHighlighted(highlighted, animated);
    HighlightableItemProtocol::setHighlighted(highlighted);
}

// Selection and touch end in the same protocol call, so the later of the two decides:
// setHighlighted(false) after setSelected(true) passes false.
void SUIHostingSectionListCell::setSelected(bool selected, bool animated) {
    UITableViewCell::setSelected(selected, animated);
    HighlightableItemProtocol::setHighlighted(selected);
}

// Settings cell.

SettingsItemCell::Model::Model(std::optional<VIZImageResource> image, Foundation::NSAttributedString title,
                               std::optional<Foundation::NSAttributedString> subtitle, bool showsNewBadge)
    : image(std::move(image)), title(std::move(title)), subtitle(std::move(subtitle)), showsNewBadge(showsNewBadge) {}

// A missing subtitle stays missing instead of turning into empty text. The difference matters in
// setModel, which hides the label only when there is no subtitle; an empty string would leave it
// in the stack with its 2-point spacing.
SettingsItemCell::Model::Model(std::optional<VIZImageResource> image, const std::string& title,
                               const std::optional<std::string>& subtitle, bool showsNewBadge)
    : Model(std::move(image), Foundation::NSAttributedString(title),
            subtitle ? std::optional(Foundation::NSAttributedString(*subtitle)) : std::nullopt, showsNewBadge) {}

SettingsItemCell::Model::Model(std::optional<UIKit::UIImage> image, const std::string& title,
                               const std::optional<std::string>& subtitle, bool showsNewBadge)
    : Model(VIZImageResource::withImage(std::move(image)), title, subtitle, showsNewBadge) {}

// Stores the model, then writes to the outlets that are still alive and skips the rest. Without a
// model the icon and tag are hidden and both texts cleared, so a reused row shows nothing of its
// former item.
void SettingsItemCell::setModel(std::optional<Model> model) {
    model_ = std::move(model);
    const auto image = itemImageView.lock();
    const auto title = titleLabel.lock();
    const auto secondary = secondaryLabel.lock();
    const auto tag = tagLabel.lock();
    if (!model_) {
        if (image) image->setHidden(true);
        if (title) title->setText(std::nullopt);
        if (secondary) secondary->setText(std::nullopt);
        if (tag) tag->setHidden(true);
        return;
    }
    if (image) {
        // A model after none shows the icon again.
        image->setHidden(false);
        UIImageViewExt::setImage(image, model_->image, UIImageViewExt::ImageColorMode::original, nullptr);
    }
    if (title) title->setAttributedText(model_->title);
    if (secondary) {
        secondary->setAttributedText(model_->subtitle);
        // Written for each model, not just to hide the label: a reused cell may come from an item
        // without a subtitle and has to show it again.
        secondary->setHidden(!model_->subtitle);
    }
    if (tag) {
        tag->setHidden(!model_->showsNewBadge);
        tag->setText(VurizLocalization::VurizLocalizationKey::myQuestionsNewIndicator.localized());
    }
}

void SettingsItemCell::setHighlighted(bool highlighted, bool animated) {
    UITableViewCell::setHighlighted(highlighted, animated);
    HighlightableItemProtocol::setHighlighted(highlighted);
}

void SettingsItemCell::setSelected(bool selected, bool animated) {
    UITableViewCell::setSelected(selected, animated);
    HighlightableItemProtocol::setHighlighted(selected);
}

// The tag's size can change with its text, so its corners are worked out anew on each layout pass.
void SettingsItemCell::layoutSubviews() {
    UITableViewCell::layoutSubviews();
    if (auto tag = tagLabel.lock()) {
        // The card places the tag: lay it out first, so the capsule is cut at the tag's final size.
        contentView()->layoutIfNeeded();
        // A label's background is cut to a corner radius only while clipping is on.
        tag->setClipsToBounds(true);
        // layoutIfNeeded skips a view that is not marked, so the mark makes the tag lay itself out
        // now even if its frame has not changed.
        tag->setNeedsLayout();
        tag->layoutIfNeeded();
        UIViewExt::applyCapsuleCornerRadius(*tag);
    }
}

}  // namespace VurizUI

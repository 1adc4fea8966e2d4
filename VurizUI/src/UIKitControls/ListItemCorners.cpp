/*
 * Shapes the rows of a section into one rounded card. configureSectionListItem decides from a
 * row's place which corners are rounded and whether it has a separator, and the item's own methods
 * carry that out. The mask layer and the separator are stored by the item through its accessors,
 * so configuring a reused cell again works on what it already has.
 */
#include "VurizUI/UIKitControls/ListItemCorners.h"

#include "UIKit/NSLayoutConstraint.h"
#include "UIKit/UIBezierPath.h"
#include "VurizUI/AssetCatalog.h"

namespace VurizUI {

UIKit::UIRectCorner rectCorners(CardViewRoundCornerOptions option) {
    using UIKit::UIRectCorner;
    switch (option) {
        case CardViewRoundCornerOptions::top:
            return UIRectCorner::topLeft() | UIRectCorner::topRight();
        case CardViewRoundCornerOptions::bottom:
            return UIRectCorner::bottomLeft() | UIRectCorner::bottomRight();
        case CardViewRoundCornerOptions::all:
            return UIRectCorner::allCorners();
        case CardViewRoundCornerOptions::none:
            break;
    }
    return UIRectCorner{0};
}

// Cuts the card to its bounds as they are during the call, so it has to be called again after the
// card changes size. An empty option counts as none, which takes the mask off but leaves the
// stored shape layer for later use.
void CardViewRoundCornersProtocol::applyRoundCorners(std::optional<CardViewRoundCornerOptions> option) {
    const auto card = cardView();
    if (!card) return;
    const auto chosen = option.value_or(CardViewRoundCornerOptions::none);
    if (chosen == CardViewRoundCornerOptions::none) {
        card->layer()->setMask(nullptr);
        return;
    }
    // Pending layout is done first, because the mask is built from the card's bounds and would
    // otherwise get an outdated size.
    card->setNeedsLayout();
    card->layoutIfNeeded();
    auto mask = cardViewRoundCornersShapeLayer();
    if (!mask) {
        mask = std::make_shared<UIKit::CAShapeLayer>();
        setCardViewRoundCornersShapeLayer(mask);
    }
    const UIKit::CGRect bounds = card->bounds();
    const double radius = cardViewCornerRadius();
    mask->setFrame(bounds);
    mask->setPath(UIKit::UIBezierPath::roundedRect(bounds, rectCorners(chosen), {radius, radius}).cgPath());
    card->layer()->setMask(mask);
}

void SectionListItem::addSeparatorViewIfNeeded() {
    // A row that already has a separator keeps it, so repeated calls don't stack up views.
    if (separatorView()) return;
    const auto card = cardView();
    if (!card) return;
    auto separator = std::make_shared<UIKit::UIView>();
    separator->setBackgroundColor(ColorResource::customSeparator().uiColor());
    separator->setTranslatesAutoresizingMaskIntoConstraints(false);
    // The separator has to be inside the card before the constraints are activated, as they need a
    // common ancestor.
    card->addSubview(separator);
    UIKit::NSLayoutConstraint::activate({
        separator->bottomAnchor().constraint(card->bottomAnchor()),
        separator->leftAnchor().constraint(card->leftAnchor()),
        separator->rightAnchor().constraint(card->rightAnchor()),
        separator->heightAnchor().constraintEqualToConstant(separatorHeight),
    });
    setSeparatorView(std::move(separator));
}

void SectionListItem::removeSeparatorView() {
    if (const auto separator = separatorView()) separator->removeFromSuperview();
    setSeparatorView(nullptr);
}

void configureSectionListItem(UIKit::UIView& cell, int numberOfRows, int row) {
    auto* item = dynamic_cast<SectionListItem*>(&cell);
    if (!item) return;
    // Tested before the first-row case, because a single row is both first and last. With 3 rows,
    // row 0 gets the top corners, row 1 none and row 2 the bottom ones, with separators in rows 0
    // and 1.
    if (numberOfRows <= 1) {
        item->applyRoundCorners(CardViewRoundCornerOptions::all);
        item->removeSeparatorView();
    } else if (row == 0) {
        item->applyRoundCorners(CardViewRoundCornerOptions::top);
        item->addSeparatorViewIfNeeded();
    } else if (row == numberOfRows - 1) {
        item->applyRoundCorners(CardViewRoundCornerOptions::bottom);
        item->removeSeparatorView();
    } else {
        item->applyRoundCorners(CardViewRoundCornerOptions::none);
        item->addSeparatorViewIfNeeded();
    }
}

void configureSectionListItem(UIKit::UIView& cell, UIKit::UICollectionView& collectionView,
                              const UIKit::IndexPath& indexPath) {
    if (!dynamic_cast<SectionListItem*>(&cell)) return;
    configureSectionListItem(cell, collectionView.numberOfItemsInSection(indexPath.section), indexPath.item);
}

void CellSeparable::updateSeparatorVisibility(const UIKit::IndexPath& indexPath,
                                              UIKit::UICollectionView& collectionView) {
    const auto separator = cellSeparatorView();
    if (!separator) return;
    // Hidden for the last item: in a section of 3, item 2 gives 3 == 2 + 1.
    separator->setHidden(collectionView.numberOfItemsInSection(indexPath.section) == indexPath.item + 1);
}

}  // namespace VurizUI

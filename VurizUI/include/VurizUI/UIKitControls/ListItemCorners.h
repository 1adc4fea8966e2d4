// List-item corners and separators: how rows of a grouped list look like one card. The first row of
// a section rounds its top corners, the last its bottom corners, a single row all four; every row
// but the last draws a 0.5 pt separator along its card's bottom edge.
//
// - `CardViewRoundCornersProtocol`: a row with a card view, shaped by a mask layer the row keeps.
// - `SectionListItem`: a card row that also keeps the separator it is given.
// - `configureSectionListItem`: shapes a row for its place in its section (rows that are no
//   `SectionListItem` are left alone); for table views (anything with `numberOfRowsInSection`) and
//   collection views.
// - `CellSeparable`: a collection cell whose own separator hides on the last item of its section.
// Every operation does nothing when the view it works on is absent. Main-thread only.
//   cell = tableView.dequeue...; VurizUI::configureSectionListItem(*cell, tableView, indexPath);
#pragma once

#include <concepts>
#include <memory>
#include <optional>

#include "UIKit/CALayer.h"
#include "UIKit/IndexPath.h"
#include "UIKit/UICollectionView.h"
#include "UIKit/UIRectCorner.h"
#include "UIKit/UIView.h"

namespace VurizUI {

// Which corners of a card are rounded.
enum class CardViewRoundCornerOptions {
    top,     // top left and top right
    bottom,  // bottom left and bottom right
    all,     // all four
    none,    // none: the card has no mask
};

// Returns the UIKit corners an option stands for.
UIKit::UIRectCorner rectCorners(CardViewRoundCornerOptions option);

class CardViewRoundCornersProtocol {
public:
    static constexpr double defaultCornerRadius = 16;

    virtual ~CardViewRoundCornersProtocol() = default;

    // The view shaped as a card (none: nothing is shaped).
    virtual std::shared_ptr<UIKit::UIView> cardView() const = 0;
    // The mask layer, made on first use and kept by the adopter.
    virtual std::shared_ptr<UIKit::CAShapeLayer> cardViewRoundCornersShapeLayer() const = 0;
    virtual void setCardViewRoundCornersShapeLayer(std::shared_ptr<UIKit::CAShapeLayer> layer) = 0;
    virtual double cardViewCornerRadius() const { return defaultCornerRadius; }

    // Lays the card out and masks it to a rounded rectangle of its current bounds that rounds the
    // option's corners; `none` (or no option) removes the mask. The mask keeps its path until this
    // runs again, also when the card's size changes.
    void applyRoundCorners(std::optional<CardViewRoundCornerOptions> option);

protected:
    CardViewRoundCornersProtocol() = default;
    CardViewRoundCornersProtocol(const CardViewRoundCornersProtocol&) = default;
    CardViewRoundCornersProtocol& operator=(const CardViewRoundCornersProtocol&) = default;
};

class SectionListItem : public virtual CardViewRoundCornersProtocol {
public:
    static constexpr double separatorHeight = 0.5;

    // The row separator the item adds and removes.
    virtual std::shared_ptr<UIKit::UIView> separatorView() const = 0;
    virtual void setSeparatorView(std::shared_ptr<UIKit::UIView> view) = 0;

    // Adds a separator in the kit's "custom-separator" colour along the card's bottom edge, full
    // width, 0.5 pt high, unless the item has one already (or no card).
    void addSeparatorViewIfNeeded();
    // Takes the separator out of its superview and forgets it.
    void removeSeparatorView();
};

// Shapes `cell` for row `row` of a section of `numberOfRows`, when it is a `SectionListItem`:
// several rows: the first rounds its top and has a separator, middle rows round nothing and have
// one, the last rounds its bottom and has none; a single row rounds all four and has none.
void configureSectionListItem(UIKit::UIView& cell, int numberOfRows, int row);
// The same for the item at `indexPath` of a collection view.
void configureSectionListItem(UIKit::UIView& cell, UIKit::UICollectionView& collectionView,
                              const UIKit::IndexPath& indexPath);
// The same for the row at `indexPath` of a table view.
template <class TableView>
    requires requires(TableView& table, int section) {
        { table.numberOfRowsInSection(section) } -> std::convertible_to<int>;
    }
void configureSectionListItem(UIKit::UIView& cell, TableView& tableView, const UIKit::IndexPath& indexPath) {
    if (!dynamic_cast<SectionListItem*>(&cell)) return;
    configureSectionListItem(cell, static_cast<int>(tableView.numberOfRowsInSection(indexPath.section)),
                             indexPath.item);
}

// A collection cell with a separator of its own.
class CellSeparable {
public:
    virtual ~CellSeparable() = default;
    virtual std::shared_ptr<UIKit::UIView> cellSeparatorView() const = 0;
    // Hides the separator on the last item of the section, shows it on every other.
    void updateSeparatorVisibility(const UIKit::IndexPath& indexPath, UIKit::UICollectionView& collectionView);

protected:
    CellSeparable() = default;
    CellSeparable(const CellSeparable&) = default;
    CellSeparable& operator=(const CellSeparable&) = default;
};

}  // namespace VurizUI

/*
 * Provides two plain table rows, a section title and a separator line. Two builder functions
 * assemble their views in code, and registerListCellNibs ties each builder to its cell's nib name
 * in the kit's bundle. The builders also fill the cells' outlets, through which awakeFromNib,
 * setModel and setColor later reach the views, skipping one that is gone.
 */
#include "VurizUI/ListCells/ListCells.h"

#include <vector>

#include "Foundation/Bundle.h"
#include "UIKit/UIFont.h"
#include "UIKit/UINib.h"
#include "VurizDesignTokens/VurizColor.h"
#include "VurizUI/AssetCatalog.h"
#include "VurizUI/ResourceBundle.h"

namespace VurizUI {
namespace {

std::shared_ptr<Foundation::Bundle> listCellsKitBundle() {
    return Foundation::Bundle::atPath(BundleExt::vurizUI().bundlePath());
}

// The title row: a 13-point semibold label inset 20 points at the sides, 8 above and below.
std::vector<std::shared_ptr<UIKit::UIView>> listSectionTitleNib(const UIKit::NibOwner&) {
    auto cell = std::make_shared<ListSectionTitleCell>(UIKit::NSCoder{ListSectionTitleCell::nibName, ""});
    cell->setFrame({0, 0, 375, 36});
    const auto& content = cell->contentView();
    auto label = std::make_shared<UIKit::UILabel>();
    label->setFont(UIKit::UIFont::systemFont(13, UIKit::UIFont::Weight::semibold));
    label->setTranslatesAutoresizingMaskIntoConstraints(false);
    content->addSubview(label);
    // The label is pinned at top and bottom, so its height determines the row's: a label 20 points
    // tall asks for 20 + 8 + 8 = 36, the height of the starting frame.
    UIKit::NSLayoutConstraint::activate({
        label->leadingAnchor().constraint(content->leadingAnchor(), 20),
        content->trailingAnchor().constraint(label->trailingAnchor(), 20),
        label->topAnchor().constraint(content->topAnchor(), 8),
        content->bottomAnchor().constraint(label->bottomAnchor(), 8),
    });
    cell->titleLabel = label;
    return {cell};
}

// The separator row: a 0.5-point line inset 20 points at the sides, centred vertically.
std::vector<std::shared_ptr<UIKit::UIView>> separatorCellNib(const UIKit::NibOwner&) {
    auto cell = std::make_shared<SeparatorCell>(UIKit::NSCoder{SeparatorCell::nibName, ""});
    // Nothing ties the line's height to the row's, so the row's height has to be given from
    // outside. At 1 point the centred line covers 0.25 to 0.75.
    cell->setFrame({0, 0, 375, 1});
    const auto& content = cell->contentView();
    auto line = std::make_shared<UIKit::UIView>();
    line->setBackgroundColor(ColorResource::customSeparator().uiColor());
    line->setTranslatesAutoresizingMaskIntoConstraints(false);
    content->addSubview(line);
    // These two are named because the cell receives them as outlets, through which the side insets
    // can be changed later. The trailing one runs from the content to the line, so a larger
    // constant means a larger inset on both sides.
    auto leading = line->leadingAnchor().constraint(content->leadingAnchor(), 20);
    auto trailing = content->trailingAnchor().constraint(line->trailingAnchor(), 20);
    UIKit::NSLayoutConstraint::activate({
        leading,
        trailing,
        line->heightAnchor().constraintEqualToConstant(0.5),
        line->centerYAnchor().constraint(content->centerYAnchor()),
    });
    cell->separatorView = line;
    cell->leadingConstraint = leading;
    cell->trailingConstraint = trailing;
    return {cell};
}

}  // namespace

// Both builders are registered together on the first call; later calls find the static already set
// and do nothing.
void registerListCellNibs() {
    static const bool registered = [] {
        const auto bundle = listCellsKitBundle();
        UIKit::UINib::registerNib(ListSectionTitleCell::nibName, bundle, listSectionTitleNib);
        UIKit::UINib::registerNib(SeparatorCell::nibName, bundle, separatorCellNib);
        return true;
    }();
    (void)registered;
}

// A missing model clears the label, so a reused row does not keep its former title. The model is
// stored even when the label is gone.
void ListSectionTitleCell::setModel(std::optional<Model> model) {
    model_ = std::move(model);
    if (auto label = titleLabel.lock()) {
        label->setText(model_ ? std::optional<std::string>(model_->title) : std::nullopt);
    }
}

// Sets what the builder leaves open: the text colour, and no text at all until setModel supplies a
// title.
void ListSectionTitleCell::awakeFromNib() {
    UITableViewCell::awakeFromNib();
    if (auto label = titleLabel.lock()) {
        label->setTextColor(VurizDesignTokens::VurizColor::light363C4ADarkD1D8E4Alt3().uiColor());
        label->setText(std::nullopt);
    }
}

// The kit's bundle always holds "custom-separator"; a build without it stops here.
SeparatorCell::SeparatorCell(UIKit::UITableViewCellStyle style, std::string reuseIdentifier)
    : UITableViewCell(style, std::move(reuseIdentifier)), color_(ColorResource::customSeparator().uiColor()) {}

// Both constructors start from the catalogue colour that the builder also paints on the line, so
// color_ matches what is shown until setColor changes the two together.
SeparatorCell::SeparatorCell(const UIKit::NSCoder& coder)
    : UITableViewCell(coder), color_(ColorResource::customSeparator().uiColor()) {}

void SeparatorCell::setColor(UIKit::UIColor color) {
    color_ = std::move(color);
    if (auto view = separatorView.lock()) view->setBackgroundColor(color_);
}

}  // namespace VurizUI

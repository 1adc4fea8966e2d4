// The plain cells of the kit's UIKit lists: two empty cells (a collection and a table one) that show
// nothing, the section-title row and the separator row. The title and separator rows come from nibs
// of the kit's resource bundle, registered under their class names by `registerListCellNibs()`; the
// separator row can also be made in code.
//
// Reference objects; main-thread only. Outlets are held weakly, as a nib connects them: the views
// belong to the cell's content view.
//   ListCells::registerListCellNibs();
//   tableView.registerNib(UIKit::UINib::nibWithName(ListSectionTitleCell::nibName, kitBundle), ...);
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "UIKit/NSCoder.h"
#include "UIKit/NSLayoutConstraint.h"
#include "UIKit/UICollectionView.h"
#include "UIKit/UIColor.h"
#include "UIKit/UILabel.h"
#include "UIKit/UITableViewCell.h"

namespace VurizUI {

// Registers the nibs "ListSectionTitleCell" and "SeparatorCell" in the kit's bundle (once).
void registerListCellNibs();

// A collection cell that shows nothing (a spacer item).
class EmptyCollectionCell : public UIKit::UICollectionViewCell {
public:
    using UICollectionViewCell::UICollectionViewCell;
    std::string className() const override { return "EmptyCollectionCell"; }
};

// A table row that shows nothing (a spacer row).
class EmptySpaceCell : public UIKit::UITableViewCell {
public:
    using UITableViewCell::UITableViewCell;
    std::string className() const override { return "EmptySpaceCell"; }
};

// The title row above a section.
class ListSectionTitleCell : public UIKit::UITableViewCell {
public:
    static constexpr const char* nibName = "ListSectionTitleCell";
    struct Model {
        std::string title;
        friend bool operator==(const Model&, const Model&) = default;
    };

    using UITableViewCell::UITableViewCell;
    std::string className() const override { return "ListSectionTitleCell"; }

    // Outlet.
    std::weak_ptr<UIKit::UILabel> titleLabel;

    const std::optional<Model>& model() const { return model_; }
    // Shows the model's title (no model: no text).
    void setModel(std::optional<Model> model);

    // Colours the title in the secondary text colour and clears it.
    void awakeFromNib() override;

private:
    std::optional<Model> model_;
};

// A row holding a hairline separator whose insets the owner may change.
class SeparatorCell : public UIKit::UITableViewCell {
public:
    static constexpr const char* nibName = "SeparatorCell";

    explicit SeparatorCell(UIKit::UITableViewCellStyle style = UIKit::UITableViewCellStyle::defaultStyle,
                           std::string reuseIdentifier = {});
    explicit SeparatorCell(const UIKit::NSCoder& coder);
    std::string className() const override { return "SeparatorCell"; }

    // Outlets.
    std::weak_ptr<UIKit::NSLayoutConstraint> leadingConstraint;
    std::weak_ptr<UIKit::NSLayoutConstraint> trailingConstraint;
    std::weak_ptr<UIKit::UIView> separatorView;

    // The separator's colour: the kit's "custom-separator" at first.
    const UIKit::UIColor& color() const { return color_; }
    // Colours the separator view.
    void setColor(UIKit::UIColor color);

private:
    UIKit::UIColor color_;
};

}  // namespace VurizUI

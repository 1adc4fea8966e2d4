// UITableViewCell: one row of a table: a content view that fills the cell, a reuse identifier, a
// selection style, and the highlight and selection the table gives it (each change may be animated).
//
// A reference object (make it with `std::make_shared`); main-thread only. The content view is made on
// first use. Subclasses override `setHighlighted` / `setSelected` (calling the base first) to show the
// state, and `prepareForReuse` to clear what they showed.
//   auto cell = std::make_shared<UIKit::UITableViewCell>(UIKit::UITableViewCellStyle::defaultStyle, "Row");
//   cell->contentView()->addSubview(label);
#pragma once

#include <memory>
#include <string>

#include "UIKit/NSCoder.h"
#include "UIKit/UIView.h"

namespace UIKit {

// The built-in layouts of a cell. Raw values as the platform numbers them.
enum class UITableViewCellStyle {
    defaultStyle = 0,  // a label and an optional image
    value1 = 1,        // a label and a right-aligned detail label
    value2 = 2,        // a right-aligned label and a left-aligned detail label
    subtitle = 3,      // a label above a detail label
};

// How a selected cell shows its selection. Raw values as the platform numbers them.
enum class UITableViewCellSelectionStyle {
    none = 0,          // no selection background
    blue = 1,          // the platform's default background
    gray = 2,          // the platform's default background
    defaultStyle = 3,  // the platform's default background
};

class UITableViewCell : public UIView {
public:
    explicit UITableViewCell(UITableViewCellStyle style = UITableViewCellStyle::defaultStyle,
                             std::string reuseIdentifier = {});
    explicit UITableViewCell(const NSCoder& coder);
    ~UITableViewCell() override;
    std::string className() const override { return "UITableViewCell"; }

    // Returns the view that holds the cell's content (made on first use; it fills the cell). Asked
    // for while the cell is being made, it joins the cell at the first call, layout, highlight or
    // selection once the cell is shared.
    const std::shared_ptr<UIView>& contentView();
    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    UITableViewCellStyle style() const { return style_; }
    UITableViewCellSelectionStyle selectionStyle() const { return selectionStyle_; }
    void setSelectionStyle(UITableViewCellSelectionStyle style) { selectionStyle_ = style; }

    // Called when the cell is taken from the reuse pool, before it is handed out again.
    virtual void prepareForReuse() {}

    bool isHighlighted() const { return highlighted_; }
    // Sets the highlight (overrides call the base first).
    virtual void setHighlighted(bool highlighted, bool animated);
    bool isSelected() const { return selected_; }
    // Sets the selection (overrides call the base first).
    virtual void setSelected(bool selected, bool animated);

protected:
    void layoutSubviews() override;

private:
    friend class UITableView;
    void attachContentViewIfNeeded();
    UITableViewCellStyle style_;
    std::string reuseIdentifier_;
    std::shared_ptr<UIView> contentView_;
    UITableViewCellSelectionStyle selectionStyle_ = UITableViewCellSelectionStyle::defaultStyle;
    bool contentViewAttached_ = false;
    bool highlighted_ = false;
    bool selected_ = false;
};

}  // namespace UIKit

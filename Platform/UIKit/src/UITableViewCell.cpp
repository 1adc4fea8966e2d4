#include "UIKit/UITableViewCell.h"

namespace UIKit {

UITableViewCell::UITableViewCell(UITableViewCellStyle style, std::string reuseIdentifier)
    : UIView(CGRect(0, 0, 320, 44)), style_(style), reuseIdentifier_(std::move(reuseIdentifier)) {}

UITableViewCell::UITableViewCell(const NSCoder& coder)
    : UIView(CGRect(0, 0, 320, 44)), style_(UITableViewCellStyle::defaultStyle), reuseIdentifier_(coder.identifier) {}

UITableViewCell::~UITableViewCell() = default;

const std::shared_ptr<UIView>& UITableViewCell::contentView() {
    if (!contentView_) contentView_ = std::make_shared<UIView>(bounds());
    attachContentViewIfNeeded();
    return contentView_;
}

void UITableViewCell::attachContentViewIfNeeded() {
    // While a cell is being made nothing can refer to it yet: a subclass builds its content in the
    // content view then, and the content view joins the cell as soon as the cell is shared.
    if (!contentView_ || contentViewAttached_ || weak_from_this().expired()) return;
    contentViewAttached_ = true;
    insertSubview(contentView_, 0);
}

void UITableViewCell::setHighlighted(bool highlighted, bool) {
    attachContentViewIfNeeded();
    highlighted_ = highlighted;
}

void UITableViewCell::setSelected(bool selected, bool) {
    attachContentViewIfNeeded();
    selected_ = selected;
}

void UITableViewCell::layoutSubviews() {
    attachContentViewIfNeeded();
    UIView::layoutSubviews();
    if (contentView_) contentView_->setFrame(bounds());
}

}  // namespace UIKit

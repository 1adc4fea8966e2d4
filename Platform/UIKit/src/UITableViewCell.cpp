#include "UIKit/UITableViewCell.h"

namespace UIKit {

UITableViewCell::UITableViewCell(UITableViewCellStyle style, std::string reuseIdentifier)
    : UIView(CGRect(0, 0, 320, 44)), style_(style), reuseIdentifier_(std::move(reuseIdentifier)) {}

UITableViewCell::UITableViewCell(const NSCoder& coder)
    : UIView(CGRect(0, 0, 320, 44)), style_(UITableViewCellStyle::defaultStyle), reuseIdentifier_(coder.identifier) {}

UITableViewCell::~UITableViewCell() = default;

const std::shared_ptr<UIView>& UITableViewCell::contentView() {
    if (!contentView_) {
        contentView_ = std::make_shared<UIView>(bounds());
        addSubview(contentView_);
    }
    return contentView_;
}

void UITableViewCell::setHighlighted(bool highlighted, bool) { highlighted_ = highlighted; }

void UITableViewCell::setSelected(bool selected, bool) { selected_ = selected; }

void UITableViewCell::layoutSubviews() {
    UIView::layoutSubviews();
    if (contentView_) contentView_->setFrame(bounds());
}

}  // namespace UIKit

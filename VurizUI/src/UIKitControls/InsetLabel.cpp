#include "VurizUI/UIKitControls/InsetLabel.h"

namespace VurizUI {

void InsetLabel::setTextInsets(UIKit::UIEdgeInsets insets) {
    textInsets_ = insets;
    invalidateIntrinsicContentSize();
}

void InsetLabel::setTopTextInset(double inset) {
    auto insets = textInsets_;
    insets.top = inset;
    setTextInsets(insets);
}

void InsetLabel::setLeftTextInset(double inset) {
    auto insets = textInsets_;
    insets.left = inset;
    setTextInsets(insets);
}

void InsetLabel::setBottomTextInset(double inset) {
    auto insets = textInsets_;
    insets.bottom = inset;
    setTextInsets(insets);
}

void InsetLabel::setRightTextInset(double inset) {
    auto insets = textInsets_;
    insets.right = inset;
    setTextInsets(insets);
}

UIKit::CGRect InsetLabel::textRect(const UIKit::CGRect& bounds, int lines) const {
    const auto& i = textInsets_;
    const UIKit::CGRect inner(bounds.origin.x + i.left, bounds.origin.y + i.top, bounds.size.width - (i.left + i.right),
                              bounds.size.height - (i.top + i.bottom));
    const UIKit::CGRect text = UIKit::UILabel::textRect(inner, lines);
    return {text.origin.x - i.left, text.origin.y - i.top, text.size.width + i.left + i.right,
            text.size.height + i.top + i.bottom};
}

UIKit::CGRect InsetLabel::textDrawingRect(const UIKit::CGRect& rect) const {
    const auto& i = textInsets_;
    return {rect.origin.x + i.left, rect.origin.y + i.top, rect.size.width - (i.left + i.right),
            rect.size.height - (i.top + i.bottom)};
}

}  // namespace VurizUI

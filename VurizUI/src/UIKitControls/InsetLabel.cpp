/*
 * Pads a label's text: the insets shrink the area in which the text is measured and drawn, and the
 * measured result is grown back by the same amount. The setters all end in setTextInsets, so a
 * change of one side also invalidates the intrinsic size.
 */
#include "VurizUI/UIKitControls/InsetLabel.h"

namespace VurizUI {

void InsetLabel::setTextInsets(UIKit::UIEdgeInsets insets) {
    textInsets_ = insets;
    invalidateIntrinsicContentSize();
}

void InsetLabel::setTextInset(double UIKit::UIEdgeInsets::* side, double inset) {
    auto insets = textInsets_;
    insets.*side = inset;
    setTextInsets(insets);
}

void InsetLabel::setTopTextInset(double inset) { setTextInset(&UIKit::UIEdgeInsets::top, inset); }
void InsetLabel::setLeftTextInset(double inset) { setTextInset(&UIKit::UIEdgeInsets::left, inset); }
void InsetLabel::setBottomTextInset(double inset) { setTextInset(&UIKit::UIEdgeInsets::bottom, inset); }
void InsetLabel::setRightTextInset(double inset) { setTextInset(&UIKit::UIEdgeInsets::right, inset); }

UIKit::CGRect InsetLabel::textRect(const UIKit::CGRect& bounds, int lines) const {
    const auto& i = textInsets_;
    // Negated insets enlarge: with 8 on the left and right, bounds 100 wide are measured as 84,
    // and text 40 wide comes back as 56.
    const UIKit::UIEdgeInsets outward{-i.top, -i.left, -i.bottom, -i.right};
    return UIKit::inset(UIKit::UILabel::textRect(UIKit::inset(bounds, i), lines), outward);
}

UIKit::CGRect InsetLabel::textDrawingRect(const UIKit::CGRect& rect) const { return UIKit::inset(rect, textInsets_); }

}  // namespace VurizUI

// InsetLabel: a label that keeps space free around its text. The text is measured and drawn inside
// the bounds less `textInsets()`, and the label's natural size grows by the insets.
//
// Every change of the insets, whole or one side at a time (the four sides are what a storyboard
// sets), invalidates the intrinsic size. Main-thread only; made in code or from a nib.
//   auto tag = std::make_shared<VurizUI::InsetLabel>();
//   tag->setTextInsets({4, 8, 4, 8});
//   tag->setText("NEW");
#pragma once

#include <string>

#include "UIKit/NSCoder.h"
#include "UIKit/UIEdgeInsets.h"
#include "UIKit/UILabel.h"

namespace VurizUI {

class InsetLabel : public UIKit::UILabel {
public:
    explicit InsetLabel(UIKit::CGRect frame = {}) : UIKit::UILabel(frame) {}
    explicit InsetLabel(const UIKit::NSCoder&) {}
    std::string className() const override { return "InsetLabel"; }

    const UIKit::UIEdgeInsets& textInsets() const { return textInsets_; }
    void setTextInsets(UIKit::UIEdgeInsets insets);
    double topTextInset() const { return textInsets_.top; }
    void setTopTextInset(double inset);
    double leftTextInset() const { return textInsets_.left; }
    void setLeftTextInset(double inset);
    double bottomTextInset() const { return textInsets_.bottom; }
    void setBottomTextInset(double inset);
    double rightTextInset() const { return textInsets_.right; }
    void setRightTextInset(double inset);

    // The text's rectangle measured inside the inset bounds, grown back by the insets.
    UIKit::CGRect textRect(const UIKit::CGRect& bounds, int lines) const override;
    // The text is drawn inside `rect` less the insets.
    UIKit::CGRect textDrawingRect(const UIKit::CGRect& rect) const override;

private:
    void setTextInset(double UIKit::UIEdgeInsets::* side, double inset);

    UIKit::UIEdgeInsets textInsets_;
};

}  // namespace VurizUI

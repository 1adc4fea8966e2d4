// SeparatorView: a hairline: a view that holds itself 0.5 pt high by a constraint on its own height.
// Its colour and width are the owner's.
//
// A reference object made with `make` (the constraint refers to the view, which needs it shared);
// main-thread only; made in code or from a nib.
//   auto line = VurizUI::SeparatorView::make();
//   line->setBackgroundColor(VurizUI::ColorResource::customSeparator().uiColor());
#pragma once

#include <memory>
#include <string>

#include "UIKit/NSCoder.h"
#include "UIKit/UIView.h"

namespace VurizUI {

class SeparatorView : public UIKit::UIView {
    struct Passkey {};

public:
    static constexpr double height = 0.5;

    static std::shared_ptr<SeparatorView> make(UIKit::CGRect frame = {});
    static std::shared_ptr<SeparatorView> make(const UIKit::NSCoder& coder);
    SeparatorView(Passkey, UIKit::CGRect frame) : UIKit::UIView(frame) {}
    std::string className() const override { return "SeparatorView"; }

    // The constraint that holds the height.
    const std::shared_ptr<UIKit::NSLayoutConstraint>& heightConstraint() const { return heightConstraint_; }

private:
    static std::shared_ptr<SeparatorView> makeHeldToHeight(UIKit::CGRect frame);
    std::shared_ptr<UIKit::NSLayoutConstraint> heightConstraint_;
};

}  // namespace VurizUI

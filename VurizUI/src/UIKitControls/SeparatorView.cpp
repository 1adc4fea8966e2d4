/*
 * Makes a view held to a fixed height by a constraint of its own, which is added right after
 * construction. Both make functions share this path; the coder one starts from an empty frame.
 */
#include "VurizUI/UIKitControls/SeparatorView.h"

namespace VurizUI {

std::shared_ptr<SeparatorView> SeparatorView::makeHeldToHeight(UIKit::CGRect frame) {
    auto view = std::make_shared<SeparatorView>(Passkey{}, frame);
    view->heightConstraint_ = view->heightAnchor().constraintEqualToConstant(height);
    view->addConstraint(view->heightConstraint_);
    return view;
}

std::shared_ptr<SeparatorView> SeparatorView::make(UIKit::CGRect frame) { return makeHeldToHeight(frame); }

std::shared_ptr<SeparatorView> SeparatorView::make(const UIKit::NSCoder&) { return makeHeldToHeight({}); }

}  // namespace VurizUI

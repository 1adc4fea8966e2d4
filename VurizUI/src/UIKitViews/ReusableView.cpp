/*
 * Fills a view with content loaded from a nib that bears the name of its class. setupView loads
 * the content, stores it, pins it to all four edges and calls didLoadContentView last, so that
 * hook can count on finished content.
 */
#include "VurizUI/UIKitViews/ReusableView.h"

#include <typeinfo>

#include "Foundation/Bundle.h"
#include "Foundation/FatalError.h"
#include "UIKit/NSLayoutConstraint.h"
#include "UIKit/UINib.h"

namespace VurizUI {

std::shared_ptr<Foundation::Bundle> ReusableView::nibBundle() const {
    // The type information of a class lives in the library that defines it.
    return Foundation::Bundle::containingAddress(&typeid(*this));
}

void ReusableView::setupView() {
    setBackgroundColor(UIKit::UIColor::clear());
    auto view = loadViewFromNib();
    setContentView(view);
    addSubview(view);
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    UIKit::NSLayoutConstraint::activate({
        view->leadingAnchor().constraint(leadingAnchor()),
        view->trailingAnchor().constraint(trailingAnchor()),
        view->topAnchor().constraint(topAnchor()),
        view->bottomAnchor().constraint(bottomAnchor()),
    });
    didLoadContentView();
}

std::shared_ptr<UIKit::UIView> ReusableView::loadViewFromNib() {
    const auto nib = UIKit::UINib::nibWithName(className(), nibBundle());
    // The view is passed as the nib's owner through shared_from_this, so setup cannot run from a
    // constructor, before a shared_ptr owns the view. The first top-level object becomes the
    // content.
    const auto views = nib->instantiate(UIKit::NibOwner(shared_from_this()));
    if (views.empty() || !views.front()) {
        Foundation::fatalError("The nib " + className() + " has no view as its first object");
    }
    return views.front();
}

}  // namespace VurizUI

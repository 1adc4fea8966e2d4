/*
 * Hosts one child view controller at a time and pins its view to all four edges. embed() first
 * takes out the current child through removeCurrentController(), then attaches the new one in the
 * order UIKit containment expects: add the child, add its view, report the move. The current
 * controller and the added constraints are remembered so that removal can undo them.
 */
#include "VurizUI/ViewControllers/ContentContainerView.h"

namespace VurizUI {

ContentContainerView::ContentContainerView(UIKit::CGRect frame) : UIView(frame) {}

ContentContainerView::ContentContainerView(const UIKit::NSCoder&) {}

void ContentContainerView::embed(const std::shared_ptr<UIKit::UIViewController>& child,
                                 const std::shared_ptr<UIKit::UIViewController>& parent,
                                 const std::optional<UIKit::UITraitCollection>& traitCollection) {
    if (!child || !parent) return;
    // Embedding the child already shown changes nothing, which spares it a needless removal and
    // new move callbacks.
    if (currentController_ && currentController_->viewIfLoaded() == child->view()) return;
    const auto& childView = child->view();
    if (!currentController_ && !childView) return;
    removeCurrentController();

    // Adding the child tells it first that it will move to the parent.
    parent->addChild(child);
    // The override is set on the parent for one of its children, so it has to follow addChild.
    if (traitCollection) parent->setOverrideTraitCollection(*traitCollection, child);

    childView->setTranslatesAutoresizingMaskIntoConstraints(false);
    addSubview(childView);
    const auto self = shared_from_this();
    using UIKit::NSLayoutAttribute;
    for (auto attribute :
         {NSLayoutAttribute::left, NSLayoutAttribute::right, NSLayoutAttribute::top, NSLayoutAttribute::bottom}) {
        addedConstraints_.push_back(UIKit::NSLayoutConstraint::make(self, attribute, UIKit::NSLayoutRelation::equal,
                                                                    childView, attribute, 1, 0));
    }
    addConstraints(addedConstraints_);

    childView->setNeedsLayout();
    setNeedsLayout();
    child->didMoveToParentViewController(parent);
    currentController_ = child;
}

void ContentContainerView::removeCurrentController() {
    if (const auto current = currentController_) {
        current->willMoveToParentViewController(nullptr);
        // The view may have been moved to another superview meanwhile; in that case it is left
        // there.
        if (const auto& view = current->viewIfLoaded(); view && view->superview().get() == this)
            view->removeFromSuperview();
        current->didMoveToParentViewController(nullptr);
    }
    removeConstraints(addedConstraints_);
    addedConstraints_.clear();
    if (currentController_) currentController_->removeFromParent();
    currentController_ = nullptr;
}

}  // namespace VurizUI

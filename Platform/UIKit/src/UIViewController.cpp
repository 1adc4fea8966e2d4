#include "UIKit/UIViewController.h"

#include <algorithm>

namespace UIKit {

UIViewController::UIViewController() = default;
UIViewController::~UIViewController() = default;

const std::shared_ptr<UIView>& UIViewController::view() {
    if (!view_) {
        view_ = loadView();
        viewDidLoad();
    }
    return view_;
}

std::shared_ptr<UIView> UIViewController::loadView() { return std::make_shared<UIView>(); }

void UIViewController::addChildViewController(const std::shared_ptr<UIViewController>& child) {
    if (!child || child.get() == this) return;
    if (child->parentViewController().get() == this) return;
    child->willMoveToParentViewController(shared_from_this());
    if (child->parentViewController()) {
        auto& siblings = child->parentViewController()->children_;
        std::erase(siblings, child);
    }
    child->parent_ = weak_from_this();
    children_.push_back(child);
}

void UIViewController::removeFromParentViewController() {
    auto parent = parent_.lock();
    if (!parent) return;
    auto keep = shared_from_this();
    parent_.reset();
    std::erase(parent->children_, keep);
    didMoveToParentViewController(nullptr);
}

void UIViewController::willMoveToParentViewController(const std::shared_ptr<UIViewController>&) {}
void UIViewController::didMoveToParentViewController(const std::shared_ptr<UIViewController>&) {}

}  // namespace UIKit

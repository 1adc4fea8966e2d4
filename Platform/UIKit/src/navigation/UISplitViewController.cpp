/*
 * Lays child controllers out side by side in columns of equal width, or shows just the first when
 * the horizontal size class is not regular. setViewControllers() rebuilds columns_, which
 * loadView() and placeViews() read. A new list and a layout pass both go through placeViews(),
 * which brings frames and superviews in line with the current size class once the view is loaded.
 */
#include "UIKit/UISplitViewController.h"

#include <algorithm>

namespace UIKit {

UISplitViewController::UISplitViewController() = default;
UISplitViewController::~UISplitViewController() = default;

bool UISplitViewController::isCollapsed() const {
    return traitCollection().horizontalSizeClass != UIUserInterfaceSizeClass::regular;
}

std::shared_ptr<UIView> UISplitViewController::loadView() {
    auto view = UIViewController::loadView();
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        if (i > 0 && isCollapsed()) break;
        view->addSubview(columns_[i]->view());
    }
    return view;
}

void UISplitViewController::setViewControllers(std::vector<std::shared_ptr<UIViewController>> controllers) {
    auto self = shared_from_this();
    std::vector<std::shared_ptr<UIViewController>> unique;
    for (auto& c : controllers) {
        // Null entries and repeats are dropped and the first occurrence keeps its place, so [a,
        // null, b, a] becomes [a, b].
        if (c && std::find(unique.begin(), unique.end(), c) == unique.end()) unique.push_back(std::move(c));
    }
    for (const auto& c : columns_) {
        if (std::find(unique.begin(), unique.end(), c) != unique.end()) continue;
        c->willMoveToParentViewController(nullptr);
        if (c->isViewLoaded()) c->viewIfLoaded()->removeFromSuperview();
        c->removeFromParent();
    }
    std::vector<std::shared_ptr<UIViewController>> arriving;
    for (const auto& c : unique) {
        if (std::find(columns_.begin(), columns_.end(), c) == columns_.end()) {
            // A controller that was already a column gets no containment calls; a new one gets
            // didMove only after columns_ and the views are up to date.
            addChild(c);
            arriving.push_back(c);
        }
    }
    columns_ = std::move(unique);
    placeViews();
    for (const auto& c : arriving) c->didMoveToParentViewController(self);
}

void UISplitViewController::viewWillLayoutSubviews() {
    UIViewController::viewWillLayoutSubviews();
    placeViews();
}

void UISplitViewController::placeViews() {
    if (!isViewLoaded()) return;
    auto container = viewIfLoaded();
    const bool collapsed = isCollapsed();
    // With no columns this is 0, but then the loop below does not run, so nothing is divided by
    // it.
    const std::size_t shownCount = collapsed ? std::min<std::size_t>(1, columns_.size()) : columns_.size();
    const CGRect bounds = container->bounds();
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        auto view = columns_[i]->view();
        if (i >= shownCount) {
            if (view->superview() == container) view->removeFromSuperview();
            continue;
        }
        // Three columns in a container 900 wide get 300 each, at offsets 0, 300 and 600 from minX;
        // collapsed, the first takes all 900.
        const CGFloat width = bounds.width() / static_cast<CGFloat>(shownCount);
        view->setFrame(CGRect(bounds.minX() + width * static_cast<CGFloat>(i), bounds.minY(), width, bounds.height()));
        if (view->superview() != container) container->addSubview(view);
    }
}

}  // namespace UIKit

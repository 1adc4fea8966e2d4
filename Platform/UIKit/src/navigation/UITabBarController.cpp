/*
 * Holds a list of child controllers and shows the view of one, tabs_[selected_], across its own
 * bounds. A selected_ at or past the end of tabs_ means that nothing is selected. The setters and
 * simulated taps change tabs through select(), which swaps the views and sends the appearance
 * calls. A simulated tap asks the delegate first and reports to it afterwards; the setters do
 * neither.
 */
#include "UIKit/UITabBarController.h"

#include <algorithm>

#include "UIKit/UINavigationController.h"

namespace UIKit {

UITabBarController::UITabBarController() = default;
UITabBarController::~UITabBarController() = default;

std::shared_ptr<UIView> UITabBarController::loadView() {
    auto view = UIViewController::loadView();
    // select() leaves views alone until this controller's view is loaded, so a tab chosen before
    // that is put on screen here.
    if (selected_ < tabs_.size()) {
        auto child = tabs_[selected_]->view();
        child->setFrame(view->bounds());
        view->addSubview(child);
    }
    return view;
}

void UITabBarController::setViewControllers(std::vector<std::shared_ptr<UIViewController>> controllers, Animated) {
    auto self = shared_from_this();
    auto former = selectedViewController();
    std::vector<std::shared_ptr<UIViewController>> unique;
    for (auto& c : controllers) {
        if (c && std::find(unique.begin(), unique.end(), c) == unique.end()) unique.push_back(std::move(c));
    }
    for (const auto& c : tabs_) {
        if (std::find(unique.begin(), unique.end(), c) != unique.end()) continue;
        c->willMoveToParentViewController(nullptr);
        // A tab's view can be loaded without being on show, so only one that sits in this
        // container is taken out.
        if (c->isViewLoaded() && c->viewIfLoaded()->superview() == viewIfLoaded())
            c->viewIfLoaded()->removeFromSuperview();
        c->removeFromParent();
    }
    std::vector<std::shared_ptr<UIViewController>> arriving;
    for (const auto& c : unique) {
        if (std::find(tabs_.begin(), tabs_.end(), c) == tabs_.end()) {
            addChild(c);
            arriving.push_back(c);
        }
    }
    tabs_ = std::move(unique);
    // tabs_ holds no nulls, so with no former selection nothing is found and index falls back to
    // 0.
    auto kept = std::find(tabs_.begin(), tabs_.end(), former);
    const std::size_t index = kept == tabs_.end() ? 0 : static_cast<std::size_t>(kept - tabs_.begin());
    selected_ = tabs_.size();  // nothing shown until select() below
    // Going from [A, B, C] with C selected to [C, D] sets selected_ to 0 and skips select(), as
    // C's view is already in place. Going to [D, E] leaves selected_ at 2, so select(0) runs and
    // shows D.
    if (former && kept != tabs_.end()) selected_ = index;
    if (!tabs_.empty() && selected_ != index) select(index);
    for (const auto& c : arriving) c->didMoveToParentViewController(self);
}

std::shared_ptr<UIViewController> UITabBarController::selectedViewController() const {
    return selected_ < tabs_.size() ? tabs_[selected_] : nullptr;
}

std::optional<std::size_t> UITabBarController::selectedIndex() const {
    if (selected_ < tabs_.size()) return selected_;
    return std::nullopt;
}

void UITabBarController::setSelectedViewController(const std::shared_ptr<UIViewController>& controller) {
    // A controller that is not a tab, null included, leaves the selection as it is.
    auto it = std::find(tabs_.begin(), tabs_.end(), controller);
    if (it != tabs_.end()) select(static_cast<std::size_t>(it - tabs_.begin()));
}

void UITabBarController::setSelectedIndex(std::size_t index) {
    if (index < tabs_.size()) select(index);
}

void UITabBarController::select(std::size_t index) {
    if (index == selected_ || index >= tabs_.size()) return;
    auto former = selectedViewController();
    auto next = tabs_[index];
    const bool shown = appearanceState() == UIViewControllerAppearanceState::appeared;
    // Appearance calls go out only while this controller has itself appeared. They begin before
    // the views are swapped and end after selected_ has changed, so code run by the end calls
    // reads the new selection.
    if (shown && former) former->beginAppearanceTransition(false, Animated::no);
    if (shown) next->beginAppearanceTransition(true, Animated::no);
    if (isViewLoaded()) {
        if (former && former->isViewLoaded() && former->viewIfLoaded()->superview() == viewIfLoaded()) {
            former->viewIfLoaded()->removeFromSuperview();
        }
        auto view = next->view();
        view->setFrame(this->view()->bounds());
        this->view()->addSubview(view);
    }
    selected_ = index;
    if (shown && former) former->endAppearanceTransition();
    if (shown) next->endAppearanceTransition();
}

void UITabBarController::simulateTabTap(std::size_t index) {
    if (index >= tabs_.size()) return;
    // This copy keeps the tab alive for didSelect() even if the delegate replaces the tabs in
    // between.
    auto target = tabs_[index];
    if (auto d = delegate(); d && !d->shouldSelect(*this, target)) return;
    // Tapping the current tab does not reselect it; a navigation controller goes back to its root
    // instead.
    if (index == selected_) {
        if (auto nav = std::dynamic_pointer_cast<UINavigationController>(target)) {
            nav->popToRootViewController(Animated::yes);
        }
    } else {
        select(index);
    }
    if (auto d = delegate()) d->didSelect(*this, target);
}

}  // namespace UIKit

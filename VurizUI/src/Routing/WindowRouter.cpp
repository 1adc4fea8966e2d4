/*
 * Replaces the root controller of a window and tells the registered observers about it. Without a
 * window, setRoot changes nothing but still runs its completion.
 */
#include "VurizUI/Routing/WindowRouter.h"

#include "VurizUI/UIKitExtensions/UIViewControllerVisibility.h"
#include "VurizUI/UIKitExtensions/UIViewExt.h"

namespace VurizUI {

void WindowRouter::detachWindow(const std::shared_ptr<UIKit::UIWindow>& window) {
    // Only the window in use is cleared, so a late detach of an earlier window leaves its
    // successor attached.
    if (window && window_.lock() == window) window_.reset();
}

std::shared_ptr<UIKit::UIViewController> WindowRouter::topViewController() const {
    auto w = window();
    return w ? UIViewControllerExt::topMostViewController(w->rootViewController()) : nullptr;
}

void WindowRouter::setUserInterfaceStyle(UIKit::UIUserInterfaceStyle style) {
    auto w = window();
    if (!w) return;
    w->setOverrideUserInterfaceStyle(style);
    if (onUserInterfaceStyleChange_) onUserInterfaceStyleChange_();
}

void WindowRouter::addRootChangeObserver(RootChangeObserver observer) {
    rootChangeObservers_.push_back(std::move(observer));
}

void WindowRouter::setRoot(const std::shared_ptr<UIKit::UIViewController>& root, UIKit::Animated animated,
                           std::function<void()> completion) {
    auto w = window();
    if (!w) {
        if (completion) completion();
        return;
    }
    if (auto old = w->rootViewController()) {
        // Whatever the old root presents is dismissed first and without animation, so it does not
        // linger over the new root.
        if (old->presentedViewController()) old->dismiss(UIKit::Animated::no, nullptr);
    }
    w->setRootViewController(root);
    std::weak_ptr<UIKit::UIWindow> weakWindow = w;
    // The observer list is copied now: observers added during the fade are not told of this
    // change, and adding one from inside an observer does not disturb the loop.
    auto tell = [weakWindow, root, observers = rootChangeObservers_] {
        auto current = weakWindow.lock();
        // If another root was set during the fade, this one is out of date and the observers are
        // skipped; the completion still runs.
        if (!current || current->rootViewController() != root) return;
        for (const auto& observer : observers) observer(root);
    };
    if (animated == UIKit::Animated::yes) {
        UIViewExt::fadeTransition(*w, 0.2, [tell, completion = std::move(completion)] {
            tell();
            if (completion) completion();
        });
        return;
    }
    tell();
    if (completion) completion();
}

}  // namespace VurizUI

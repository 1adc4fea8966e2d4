/*
 * Keeps the windows of a scene, which one is key, and the traits and status bar that follow from
 * them. Windows are held weakly, so listing one does not keep it alive; expired entries are
 * skipped on reading and cleared out when a window is added or removed. A change of key window
 * runs the resign and become callbacks and then works out the status bar again from the new
 * window's controllers.
 */
#include "UIKit/UIScene.h"

#include <algorithm>

#include "UIKit/UIWindow.h"
#include "window/ScreenTraits.h"

namespace UIKit {

UIScene::UIScene() = default;
UIScene::~UIScene() = default;

UIWindowScene::UIWindowScene() = default;
UIWindowScene::~UIWindowScene() = default;

std::vector<std::shared_ptr<UIWindow>> UIWindowScene::windows() const {
    std::vector<std::shared_ptr<UIWindow>> out;
    for (const auto& weak : windows_) {
        if (auto w = weak.lock()) out.push_back(std::move(w));
    }
    return out;
}

// A window that is already listed keeps its place, so callers may register the same one
// repeatedly.
void UIWindowScene::addWindow(const std::shared_ptr<UIWindow>& window) {
    std::erase_if(windows_, [](const auto& w) { return w.expired(); });
    for (const auto& w : windows_) {
        if (w.lock() == window) return;
    }
    windows_.push_back(window);
}

void UIWindowScene::removeWindow(const UIWindow* window) {
    std::erase_if(windows_, [window](const auto& w) {
        auto locked = w.lock();
        return !locked || locked.get() == window;
    });
    if (keyWindow_.lock().get() == window) keyWindow_.reset();
}

void UIWindowScene::setKeyWindow(const std::shared_ptr<UIWindow>& window) {
    auto former = keyWindow_.lock();
    if (former == window) return;
    // Recorded before the callbacks run, so code called from resignKeyWindow already finds the new
    // key window.
    keyWindow_ = window;
    if (former) former->resignKeyWindow();
    if (window) window->becomeKeyWindow();
    updateStatusBarAppearance();
}

CGRect UIWindowScene::screenBounds() const { return screenBounds_.value_or(UIScreen::main().bounds()); }

UITraitCollection UIWindowScene::traitCollection() const {
    // Later collections win, so the scene's overrides replace the screen's values where they are
    // set.
    return UITraitCollection::fromCollections({detail::screenTraits(), traitOverrides_});
}

void UIWindowScene::setTraitOverrides(UITraitCollection traits) {
    traitOverrides_ = traits;
    // windows() hands out a separate list of strong references, so a trait callback that adds or
    // removes windows does not disturb this loop.
    for (const auto& window : windows()) window->updateTraitsIfNeeded();
}

namespace {

// Follows the controllers that decide the status bar: the top of the presented chain (a controller
// presented without capturing the status bar leaves it to its presenter), then each
// `childForStatusBarStyle`.
std::shared_ptr<UIViewController> statusBarController(const std::shared_ptr<UIViewController>& root) {
    auto decider = root;
    // A controller that does not capture is passed over without ending the walk: a sheet above the
    // root leaves the root in charge, but a full-screen controller above that sheet takes over.
    for (auto c = root ? root->presentedViewController() : nullptr; c; c = c->presentedViewController()) {
        const auto style = c->modalPresentationStyle();
        const bool fullScreen = style == UIModalPresentationStyle::fullScreen ||
                                style == UIModalPresentationStyle::overFullScreen ||
                                style == UIModalPresentationStyle::custom;
        if (fullScreen || c->modalPresentationCapturesStatusBarAppearance()) decider = c;
    }
    // The limit of 64 steps ends the search even if controllers name each other in a circle.
    for (int depth = 0; decider && depth < 64; ++depth) {
        auto child = decider->childForStatusBarStyle();
        if (!child) break;
        decider = child;
    }
    return decider;
}

}  // namespace

void UIWindowScene::updateStatusBarAppearance() {
    ++statusBar_.updates_;
    auto window = keyWindow();
    auto decider = window ? statusBarController(window->rootViewController()) : nullptr;
    statusBar_.style_ = decider ? decider->preferredStatusBarStyle() : UIStatusBarStyle::defaultStyle;
    statusBar_.hidden_ = decider ? decider->prefersStatusBarHidden() : false;
    const CGFloat top = window ? window->safeAreaInsets().top : 0;
    // A visible bar spans the screen's width and is as high as the window's top inset, so an inset
    // of 47 on a width of 390 gives (0, 0, 390, 47). Without a key window the height is 0.
    statusBar_.frame_ = statusBar_.hidden_ ? CGRect() : CGRect(0, 0, screenBounds().width(), top);
}

}  // namespace UIKit

/*
 * Runs a window as the root of a view tree: the scene that lists it, its visibility, its root
 * controller and the height a keyboard covers. A window starts hidden; showing it registers it
 * with its scene, refreshes the traits and then runs the appearance calls of the root and of
 * whatever the root presents. Traits enter the tree here, from the scene or else the screen, and
 * views below inherit them through their superviews.
 */
#include "UIKit/UIWindow.h"

#include <algorithm>

#include "UIKit/UIScene.h"
#include "window/ScreenTraits.h"

namespace UIKit {

// Calls the base version on purpose: it marks the view hidden without running this class's
// appearance work during construction.
UIWindow::UIWindow() : UIView(UIScreen::main().bounds()) { UIView::setHidden(true); }
UIWindow::UIWindow(CGRect frame) : UIView(frame) { UIView::setHidden(true); }
UIWindow::UIWindow(const std::shared_ptr<UIWindowScene>& scene)
    : UIView(scene ? scene->screenBounds() : UIScreen::main().bounds()), scene_(scene) {
    // The scene lists the window once it is shown or made key (it needs the window's shared_ptr).
    UIView::setHidden(true);
}

UIWindow::~UIWindow() = default;

// Passing the present scene again lists the window there without touching its frame, which
// setHidden and makeKey rely on. A different scene also resizes the window to its screen, and null
// leaves the frame as it was.
void UIWindow::setWindowScene(const std::shared_ptr<UIWindowScene>& scene) {
    auto former = scene_.lock();
    if (former && former != scene) former->removeWindow(this);
    scene_ = scene;
    if (scene) {
        scene->addWindow(std::static_pointer_cast<UIWindow>(shared_from_this()));
        if (former != scene) setFrame(scene->screenBounds());
    }
    updateTraitsIfNeeded();
}

// While the window is hidden the controllers are swapped without appearance calls; showRoot makes
// them once the window is shown.
void UIWindow::setRootViewController(const std::shared_ptr<UIViewController>& controller) {
    if (controller == root_) return;
    auto former = root_;
    root_ = controller;
    // The platform's order: the old root's will-disappear, the new root's will-appear, then the
    // two did-calls.
    if (former && !hidden_) former->beginAppearanceTransition(false, Animated::no);
    if (controller) {
        auto view = controller->view();
        view->setFrame(bounds());
        if (!hidden_) controller->beginAppearanceTransition(true, Animated::no);
    }
    // The old view may never have been loaded or may have moved to another parent, so it is taken
    // out only if it still sits in this window.
    if (former && former->isViewLoaded() && former->viewIfLoaded()->superview().get() == this) {
        former->viewIfLoaded()->removeFromSuperview();
    }
    if (controller) {
        addSubview(controller->view());
        controller->layoutViewIfNeeded();
    }
    if (former && !hidden_) former->endAppearanceTransition();
    if (controller && !hidden_) controller->endAppearanceTransition();
}

void UIWindow::showRoot(bool appearing) {
    if (!root_) return;
    root_->beginAppearanceTransition(appearing, Animated::no);
    // Laid out between the two appearance calls, so the root has its final layout by the time it
    // is told that it did appear.
    if (appearing) root_->layoutViewIfNeeded();
    root_->endAppearanceTransition();
    // What the root presents appears and disappears with the window.
    for (auto c = root_->presentedViewController(); c; c = c->presentedViewController()) {
        c->beginAppearanceTransition(appearing, Animated::no);
        c->endAppearanceTransition();
    }
}

void UIWindow::setHidden(bool hidden) {
    if (hidden == hidden_) return;
    // Set before the scene and trait work, whose callbacks may ask for the state or call back
    // here; a repeated call then returns at once.
    hidden_ = hidden;
    UIView::setHidden(hidden);
    if (!hidden) {
        if (auto scene = scene_.lock()) setWindowScene(scene);
        updateTraitsIfNeeded();
    }
    showRoot(!hidden);
}

void UIWindow::makeKey() {
    auto scene = scene_.lock();
    if (!scene) return;
    // Puts the window in the scene's list before it becomes key. A window without a scene has
    // returned above and cannot become key.
    setWindowScene(scene);
    scene->setKeyWindow(std::static_pointer_cast<UIWindow>(shared_from_this()));
}

void UIWindow::makeKeyAndVisible() {
    setHidden(false);
    makeKey();
}

bool UIWindow::isKeyWindow() const {
    auto scene = scene_.lock();
    return scene && scene->keyWindow().get() == this;
}

UITraitCollection UIWindow::traitCollection() const {
    auto scene = scene_.lock();
    auto traits = scene ? scene->traitCollection() : detail::screenTraits();
    if (overrideUserInterfaceStyle() != UIUserInterfaceStyle::unspecified) {
        traits.userInterfaceStyle = overrideUserInterfaceStyle();
    }
    // Traits set on the window itself override the scene's, for the window and everything it holds.
    if (traitOverrides() != UITraitCollection{})
        traits = UITraitCollection::fromCollections({traits, traitOverrides()});
    return traits;
}

void UIWindow::setKeyboardFrame(std::optional<CGRect> frame) {
    keyboardFrame_ = frame;
    CGFloat covered = 0;
    if (frame && frame->height() > 0) {
        // The window's frame is in screen coordinates too; only the part over the window counts.
        covered = std::clamp<CGFloat>(this->frame().maxY() - frame->minY(), 0, bounds().height());
    }
    setContainerKeyboardHeight(covered);
}

// Gives the root itself if nothing is presented, and null without a root.
std::shared_ptr<UIViewController> UIWindow::topmostPresentedViewController() const {
    auto top = root_;
    while (top && top->presentedViewController()) top = top->presentedViewController();
    return top;
}

}  // namespace UIKit

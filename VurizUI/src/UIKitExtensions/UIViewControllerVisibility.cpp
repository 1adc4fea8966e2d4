/*
 * Finds the view controller that is in front and takes down stacks of presented ones. The lookups
 * descend from a controller through navigation, tab, split and ContainerVC containers, then along
 * presentations, until nothing lies further in. The dismissals are asynchronous chains in which
 * each step starts from the completion of the one before, and the shared pointers captured in
 * those closures keep the controllers alive in between. Where several screens must go or the next
 * one is still to come, a still image covers the unanimated steps.
 */
#include "VurizUI/UIKitExtensions/UIViewControllerVisibility.h"

#include "UIKit/UIImageView.h"
#include "UIKit/UINavigationController.h"
#include "UIKit/UISplitViewController.h"
#include "UIKit/UITabBarController.h"
#include "UIKit/UIWindow.h"
#include "VurizUI/UIKitExtensions/UIViewExt.h"

namespace VurizUI::UIViewControllerExt {

using UIKit::Animated;
using UIKit::UIViewController;

// Containers are tested before the controller's own presentation, so for a container the answer
// comes from its child alone. A container without a current child passes null down, and the result
// is null.
std::shared_ptr<UIViewController> topMostViewController(const std::shared_ptr<UIViewController>& controller) {
    if (!controller) return nullptr;
    if (auto navigation = std::dynamic_pointer_cast<UIKit::UINavigationController>(controller)) {
        return topMostViewController(navigation->visibleViewController());
    }
    if (auto tabs = std::dynamic_pointer_cast<UIKit::UITabBarController>(controller)) {
        return topMostViewController(tabs->selectedViewController());
    }
    if (auto split = std::dynamic_pointer_cast<UIKit::UISplitViewController>(controller)) {
        const auto& children = split->viewControllers();
        return topMostViewController(children.empty() ? nullptr : children.front());
    }
    if (auto container = std::dynamic_pointer_cast<ContainerVC>(controller)) {
        return topMostViewController(container->currentViewController());
    }
    if (auto presented = controller->presentedViewController()) return topMostViewController(presented);
    return controller;
}

// Reads viewIfLoaded so that asking does not load the view. A view that is in a window but covered
// by another screen still counts as visible here.
bool isViewVisible(const UIViewController& controller) {
    const auto& view = controller.viewIfLoaded();
    return view && view->window();
}

// A ContainerVC parent decides alone. After it come a split controller whose last child is a
// navigation controller, then the navigation and the tab controller; with none of these, being in
// a window is enough.
bool isTopmostInContainer(UIViewController& controller) {
    if (controller.presentedViewController()) return false;
    if (dynamic_cast<ContainerVC*>(&controller)) return false;
    if (auto parent = controller.parent()) {
        if (auto container = std::dynamic_pointer_cast<ContainerVC>(parent)) {
            return container->currentViewController().get() == &controller;
        }
    }
    if (auto split = controller.splitViewController()) {
        const auto& children = split->viewControllers();
        if (!children.empty()) {
            if (auto navigation = std::dynamic_pointer_cast<UIKit::UINavigationController>(children.back())) {
                auto top = navigation->topViewController();
                return top && top.get() == &controller;
            }
        }
    }
    if (auto navigation = controller.navigationController())
        return navigation->topViewController().get() == &controller;
    if (auto tabs = controller.tabBarController()) return tabs->selectedViewController().get() == &controller;
    return isViewVisible(controller);
}

// The walk starts at the controller itself, so it ends there only if the controller is no
// container and presents nothing. It must be owned by a shared pointer for shared_from_this to
// work.
bool isVisibleTopMost(UIViewController& controller) {
    if (!isViewVisible(controller)) return false;
    return topMostViewController(controller.shared_from_this()).get() == &controller;
}

// Asks again for a presented controller after each dismissal and ends when there is none, so
// completion runs once, at once if nothing was presented.
void dismissAllPresented(UIViewController& controller, std::function<void()> completion) {
    auto presented = controller.presentedViewController();
    if (!presented) {
        if (completion) completion();
        return;
    }
    auto self = controller.shared_from_this();
    presented->dismiss(Animated::yes,
                       [self, completion = std::move(completion)] { dismissAllPresented(*self, completion); });
}

namespace {

// A still image of `view` in an image view of the same frame size.
std::shared_ptr<UIKit::UIImageView> visibilitySnapshotView(UIKit::UIView& view) {
    auto imageView = std::make_shared<UIKit::UIImageView>(UIViewExt::snapshotImage(view));
    imageView->setFrame(view.bounds());
    return imageView;
}

// Dismisses `current` and the controllers below it down to (not including) `stop`, without animation,
// then runs `done`.
void dismissChainDown(const std::shared_ptr<UIViewController>& current, const std::shared_ptr<UIViewController>& stop,
                      std::function<void()> done) {
    // A null current ends the chain too, so done runs even when stop is not among the presenters.
    if (!current || current == stop) {
        done();
        return;
    }
    // Read before the dismissal, because a dismissed controller no longer has a presenter.
    auto next = current->presentingViewController();
    current->dismiss(Animated::no, [next, stop, done = std::move(done)] { dismissChainDown(next, stop, done); });
}

}  // namespace

void dismissWithPresentedStack(UIViewController& controller, Animated animated, std::function<void()> completion) {
    if (!controller.presentedViewController()) {
        controller.dismiss(animated, std::move(completion));
        return;
    }
    auto self = controller.shared_from_this();
    // If self presents A and A presents B, top becomes B; B and A then go unanimated, and self
    // goes last with the requested animation.
    auto top = self;
    while (auto presented = top->presentedViewController()) top = presented;
    auto image = visibilitySnapshotView(*top->view());
    if (auto window = top->view()->window()) window->addSubview(image);
    dismissChainDown(top, self, [self, image, animated, completion = std::move(completion)] {
        // Adding the image here takes it out of the window, so it now moves with self during the
        // final dismissal.
        self->view()->addSubview(image);
        self->dismiss(animated, [image, completion] {
            image->removeFromSuperview();
            if (completion) completion();
        });
    });
}

void dismissPresentedBehindSnapshot(UIViewController& controller, const std::shared_ptr<UIViewController>& presented,
                                    std::function<void()> completion) {
    // Guards against a stale request: if another controller, or none, is presented by now, nothing
    // is dismissed and completion still runs.
    if (!presented || controller.presentedViewController() != presented) {
        if (completion) completion();
        return;
    }
    auto image = visibilitySnapshotView(*presented->view());
    controller.view()->addSubview(image);
    // The image stays where the presented screen was: the caller shows what comes next over it and
    // removes it when it is no longer needed.
    presented->dismiss(Animated::no, [completion = std::move(completion)] {
        if (completion) completion();
    });
}

}  // namespace VurizUI::UIViewControllerExt

/*
 * Runs a view controller's life: it makes the view on first use, moves the appearance state, keeps
 * the parent and child links, resolves traits and hands modal presentation to a driver. Appearance
 * changes come as a begin and end pair, and each half updates this controller first and then
 * passes down to its children. The containment calls use the same pair to bring a child in line
 * with its parent. Much of this relies on shared_from_this, so a controller has to be owned by a
 * shared_ptr before it is contained or shown.
 */
#include "UIKit/UIViewController.h"

#include <algorithm>

#include "UIKit/UINavigationController.h"
#include "UIKit/UINavigationItem.h"
#include "UIKit/UIPresentationController.h"
#include "UIKit/UIScene.h"
#include "UIKit/UISheetPresentationController.h"
#include "UIKit/UISplitViewController.h"
#include "UIKit/UITabBarController.h"
#include "UIKit/UIWindow.h"
#include "nib/NibLoading.h"
#include "transition/PresentationDriver.h"
#include "window/ScreenTraits.h"

namespace UIKit {

using State = UIViewControllerAppearanceState;

UIViewController::UIViewController() = default;

UIViewController::UIViewController(std::string nibName, std::shared_ptr<Foundation::Bundle> bundle)
    : nibName_(std::move(nibName)), nibBundle_(std::move(bundle)) {}

UIViewController::~UIViewController() {
    // By now the last shared owner is gone, so weak links to this controller have expired and the
    // callback must not rely on shared_from_this.
    if (onDeinit) onDeinit();
}

// Loads on first call. A loadView override that calls view() would come back here with view_ still
// null and load again without end.
const std::shared_ptr<UIView>& UIViewController::view() {
    if (!view_) {
        auto view = loadView();
        if (!view) view = std::make_shared<UIView>();
        // The link back is weak because the controller owns the view; a strong one would keep both
        // alive.
        view->owningController_ = weak_from_this();
        // Stored before viewDidLoad, so a hook that calls view() gets this view and does not start
        // a second load.
        view_ = std::move(view);
        viewDidLoad();
    }
    return view_;
}

std::shared_ptr<UIView> UIViewController::loadView() {
    // The loader set for a scene wins over a nib name; a controller with neither gets a plain
    // empty view.
    if (sceneViewLoader_) return sceneViewLoader_(*this);
    if (!nibName_.empty()) return detail::loadNibView(nibName_, nibBundle_, *this);
    return std::make_shared<UIView>();
}

void UIViewController::setTitle(std::optional<std::string> title) {
    title_ = std::move(title);
    // An item that does not exist yet is not created for the title; navigationItem() copies title_
    // when it makes one.
    if (navigationItem_) navigationItem_->setTitle(title_);
}

const std::shared_ptr<UINavigationItem>& UIViewController::navigationItem() {
    if (!navigationItem_) {
        navigationItem_ = std::make_shared<UINavigationItem>();
        navigationItem_->setTitle(title_);
    }
    return navigationItem_;
}

void UIViewController::viewWillAppear(Animated) {}
void UIViewController::viewDidAppear(Animated) {}
void UIViewController::viewWillDisappear(Animated) {}
void UIViewController::viewDidDisappear(Animated) {}
void UIViewController::traitCollectionDidChange(const std::optional<UITraitCollection>&) {}

void UIViewController::layoutViewIfNeeded() {
    // Layout must not be the reason a view gets loaded, so a controller without one is left alone.
    if (!view_) return;
    // The view's pass calls the hooks around its own layout.
    view_->setNeedsLayout();
    view_->layoutIfNeeded();
}

void UIViewController::simulateMemoryWarning() {
    // The hook may release the last outside reference to this controller, and the members are
    // still read after it.
    auto keep = shared_from_this();
    didReceiveMemoryWarning();
    // Iterates over a copy because a child's handler may add or remove children, which would
    // invalidate the loop.
    const auto children = children_;
    for (const auto& child : children) child->simulateMemoryWarning();
    if (presented_) presented_->simulateMemoryWarning();
}

// ---- Appearance --------------------------------------------------------------------------------

bool UIViewController::childIsShownInView(const UIViewController& child) const {
    if (!view_ || !child.view_) return false;
    // The walk starts at the child's superview and goes to the root, so a child view nested inside
    // wrapper views still counts.
    for (auto v = child.view_->superview(); v; v = v->superview()) {
        if (v == view_) return true;
    }
    return false;
}

// A repeated begin in the same direction does nothing. A begin in the other direction is accepted
// midway: from appearing, a false call sends viewWillDisappear although viewDidAppear never came.
void UIViewController::beginAppearanceTransition(bool isAppearing, Animated animated) {
    auto keep = shared_from_this();
    if (isAppearing) {
        if (appearance_ == State::appeared || appearance_ == State::appearing) return;
        // Forces the load before the state changes, so viewDidLoad comes before viewWillAppear.
        view();
        appearance_ = State::appearing;
        viewWillAppear(animated);
    } else {
        if (appearance_ == State::disappeared || appearance_ == State::disappearing) return;
        appearance_ = State::disappearing;
        viewWillDisappear(animated);
    }
    // Kept for endAppearanceTransition, which takes no argument but must pass the same flag to the
    // did hooks.
    lastAnimated_ = animated;
    forwardAppearance(true, isAppearing, animated);
}

// Completes whichever direction is under way. The state is set before the hook, so the hook
// already sees the final one.
void UIViewController::endAppearanceTransition() {
    auto keep = shared_from_this();
    bool appearing;
    if (appearance_ == State::appearing) {
        appearance_ = State::appeared;
        appearing = true;
        viewDidAppear(lastAnimated_);
    } else if (appearance_ == State::disappearing) {
        appearance_ = State::disappeared;
        appearing = false;
        viewDidDisappear(lastAnimated_);
    } else {
        // An end without a matching begin is ignored, and the children are not told either.
        return;
    }
    forwardAppearance(false, appearing, lastAnimated_);
}

void UIViewController::forwardAppearance(bool begin, bool isAppearing, Animated animated) {
    // The hooks may change the containment, so the loop works on a copy that also keeps the
    // children alive.
    const auto children = children_;
    for (const auto& child : children) {
        if (begin) {
            // A child appears with its container only when its view is shown in the container's view;
            // every shown child disappears with it.
            if (isAppearing && !childIsShownInView(*child)) continue;
            child->beginAppearanceTransition(isAppearing, animated);
        } else {
            // Ends just the children that are midway in the same direction. A child skipped at the
            // begin because its view was not shown is still disappeared and so gets no stray
            // viewDidAppear.
            const bool pending =
                isAppearing ? child->appearance_ == State::appearing : child->appearance_ == State::disappearing;
            if (pending) child->endAppearanceTransition();
        }
    }
}

// ---- Containment -------------------------------------------------------------------------------

void UIViewController::addChild(const std::shared_ptr<UIViewController>& child) {
    if (!child || child.get() == this) return;
    // Adding a child to its present parent again is a no-op, so it keeps its position and gets no
    // hooks.
    if (child->parent().get() == this) return;
    // Stays set until didMoveToParentViewController, which the container has to call to finish the
    // move.
    child->movingToParent_ = true;
    // The hook runs before the links change, so inside it the child still has its former parent.
    child->willMoveToParentViewController(shared_from_this());
    if (auto former = child->parent()) std::erase(former->children_, child);
    child->parent_ = weak_from_this();
    children_.push_back(child);
}

void UIViewController::removeFromParent() {
    auto parent = parent_.lock();
    if (!parent) return;
    // The parent's list may hold the last reference, and the erase below would then destroy this
    // object in the middle of the call.
    auto keep = shared_from_this();
    movingFromParent_ = true;
    // A controller still on screen gets its disappearance hooks first, while the parent link is in
    // place.
    if (appearance_ != State::disappeared) {
        beginAppearanceTransition(false, Animated::no);
        endAppearanceTransition();
    }
    parent_.reset();
    std::erase(parent->children_, keep);
    // Overrides the parent set for this child go with the link, or they would apply again if the
    // child came back.
    std::erase_if(parent->childTraitOverrides_, [this](const auto& entry) { return entry.first.lock().get() == this; });
    didMoveToParentViewController(nullptr);
    movingFromParent_ = false;
}

void UIViewController::willMoveToParentViewController(const std::shared_ptr<UIViewController>&) {}

void UIViewController::didMoveToParentViewController(const std::shared_ptr<UIViewController>& parent) {
    movingToParent_ = false;
    // A null parent, or one that is no longer the actual parent, clears the flag above and does
    // nothing more.
    if (!parent || parent.get() != parent_.lock().get()) return;
    // The container must have put the child's view into its own before this call; otherwise no
    // appearance is sent here.
    if (!parent->childIsShownInView(*this)) return;
    // Under a parent already on screen nobody else will end the transition, so both halves run at
    // once.
    if (parent->appearance_ == State::appeared && appearance_ == State::disappeared) {
        beginAppearanceTransition(true, Animated::no);
        endAppearanceTransition();
    } else if (parent->appearance_ == State::appearing && appearance_ == State::disappeared) {
        // Just the begin half: the parent is midway, and its own endAppearanceTransition will find
        // this child appearing and end it.
        beginAppearanceTransition(true, parent->lastAnimated_);
    }
}

// ---- Traits ------------------------------------------------------------------------------------

void UIViewController::setOverrideTraitCollection(std::optional<UITraitCollection> traits,
                                                  const std::shared_ptr<UIViewController>& child) {
    if (!child) return;
    // Removes the child's earlier entry and those of destroyed children, so a child has at most
    // one entry, and passing no traits clears it.
    std::erase_if(childTraitOverrides_, [&](const auto& entry) {
        auto c = entry.first.lock();
        return !c || c == child;
    });
    if (traits) childTraitOverrides_.emplace_back(child, *traits);
    if (child->view_) child->view_->updateTraitsIfNeeded();
}

std::optional<UITraitCollection> UIViewController::overrideTraitCollection(
    const std::shared_ptr<UIViewController>& child) const {
    for (const auto& [c, traits] : childTraitOverrides_) {
        if (c.lock() == child) return traits;
    }
    return std::nullopt;
}

void UIViewController::setOverrideUserInterfaceStyle(UIUserInterfaceStyle style) {
    overrideStyle_ = style;
    if (view_) view_->updateTraitsIfNeeded();
    // Children take their traits from this controller, and so does a presented one, so their
    // loaded views are refreshed too.
    const auto children = children_;
    for (const auto& child : children) {
        if (child->view_) child->view_->updateTraitsIfNeeded();
    }
    if (presented_ && presented_->view_) presented_->view_->updateTraitsIfNeeded();
}

UITraitCollection UIViewController::environmentTraits() const {
    UITraitCollection base;
    // The source is picked in order: parent, then presenter, then screen. A contained controller
    // therefore ignores its presenter.
    if (auto parent = parent_.lock()) {
        base = parent->traitCollection();
        for (const auto& [c, traits] : parent->childTraitOverrides_) {
            // The overrides the parent holds for this child are merged after the parent's own
            // traits.
            if (c.lock().get() == this) base = UITraitCollection::fromCollections({base, traits});
        }
    } else if (auto presenter = presenting_.lock()) {
        base = presenter->traitCollection();
    } else {
        base = detail::screenTraits();
    }
    return base;
}

UITraitCollection UIViewController::traitCollection() const {
    // A view inside a hierarchy answers for the controller. Before that the traits are put
    // together from the environment, with the controller's own style on top unless it is
    // unspecified.
    if (view_ && view_->superview()) return view_->traitCollection();
    auto traits = environmentTraits();
    if (overrideStyle_ != UIUserInterfaceStyle::unspecified) traits.userInterfaceStyle = overrideStyle_;
    return traits;
}

// ---- Containers --------------------------------------------------------------------------------

std::shared_ptr<UINavigationController> UIViewController::navigationController() const {
    // Starts at the parent, so a navigation controller does not find itself, and the nearest
    // enclosing one wins.
    for (auto c = parent(); c; c = c->parent()) {
        if (auto nav = std::dynamic_pointer_cast<UINavigationController>(c)) return nav;
    }
    return nullptr;
}

std::shared_ptr<UITabBarController> UIViewController::tabBarController() const {
    for (auto c = parent(); c; c = c->parent()) {
        if (auto tab = std::dynamic_pointer_cast<UITabBarController>(c)) return tab;
    }
    return nullptr;
}

std::shared_ptr<UISplitViewController> UIViewController::splitViewController() const {
    for (auto c = parent(); c; c = c->parent()) {
        if (auto split = std::dynamic_pointer_cast<UISplitViewController>(c)) return split;
    }
    return nullptr;
}

// ---- Presentation ------------------------------------------------------------------------------

std::shared_ptr<UIViewController> UIViewController::presentedViewController() const {
    // Starts at this controller and climbs, so a child also reports what its container has
    // presented.
    for (auto c = shared_from_this(); c; c = c->parent()) {
        if (c->presented_) return c->presented_;
    }
    return nullptr;
}

std::shared_ptr<UIViewController> UIViewController::presentingViewController() const {
    for (auto c = shared_from_this(); c; c = c->parent()) {
        if (auto presenter = c->presenting_.lock()) return presenter;
    }
    return nullptr;
}

void UIViewController::present(const std::shared_ptr<UIViewController>& controller, Animated animated,
                               std::function<void()> completion) {
    detail::PresentationDriver::present(*this, controller, animated, std::move(completion));
}

void UIViewController::dismiss(Animated animated, std::function<void()> completion) {
    detail::PresentationDriver::dismiss(*this, animated, std::move(completion));
}

std::shared_ptr<UIPresentationController> UIViewController::presentationController() {
    // An active presentation controller wins. Before presenting, the custom style has none to
    // offer, and other styles get the driver's pending one.
    if (presentationController_) return presentationController_;
    if (modalPresentationStyle() == UIModalPresentationStyle::custom) return nullptr;
    return detail::PresentationDriver::pendingPresentationController(*this);
}

std::shared_ptr<UISheetPresentationController> UIViewController::sheetPresentationController() {
    return std::dynamic_pointer_cast<UISheetPresentationController>(presentationController());
}

std::shared_ptr<UIViewControllerTransitionCoordinator> UIViewController::transitionCoordinator() const {
    // The nearest coordinator up the parent chain is used, so a child sees the transition of its
    // container.
    for (auto c = shared_from_this(); c; c = c->parent()) {
        if (c->coordinator_) return c->coordinator_;
    }
    return nullptr;
}

void UIViewController::setAdditionalSafeAreaInsets(const UIEdgeInsets& insets) {
    if (insets == additionalSafeAreaInsets_) return;
    additionalSafeAreaInsets_ = insets;
    if (!view_) return;  // a view loaded later starts with them
    view_->notifySafeAreaChanges();
    view_->setNeedsLayout();
}

void UIViewController::setNeedsStatusBarAppearanceUpdate() {
    if (!view_) return;
    if (auto window = view_->window()) {
        if (auto scene = window->windowScene()) scene->updateStatusBarAppearance();
    }
}

}  // namespace UIKit

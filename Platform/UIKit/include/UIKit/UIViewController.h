// UIViewController: owns a view (made on first use), takes part in a tree of parent and child
// controllers (containment) and in chains of presented controllers, and hears its appearance.
//
// A reference object (hold it by `std::shared_ptr`, made with `std::make_shared`); main-thread only.
// A parent holds its children strongly; a child holds its parent weakly. A presenter holds what it
// presents strongly; the presented controller holds its presenter weakly.
//
// Appearance: `viewWillAppear` / `viewDidAppear` / `viewWillDisappear` / `viewDidDisappear` come from
// the containers that show the controller (a window's root, a presentation, a navigation or tab
// controller) through `beginAppearanceTransition` / `endAppearanceTransition`, which forward to the
// children whose views sit inside this controller's view. Custom containers call the same pair.
// Containment follows the platform's order: `addChild` tells the child `willMove(toParent:)` first,
// `removeFromParent` tells it `didMove(toParent: nullptr)` last; the other two calls are the
// container's. A child whose view lands in an appeared parent's view appears when the container
// calls `didMoveToParentViewController`; a removed child that was shown disappears.
//
// Presentation: `present` puts a controller above this one (refused, with a message on standard
// error, when this controller is not in a window, already presents one or is in a transition);
// `dismiss` sent to a presenter removes what it presents (and everything above that), sent to a
// presented controller removes that controller. Animated transitions run on the main queue's
// scheduler (the manual one in tests): the default one takes `kDefaultTransitionDuration`; a custom
// transitioning delegate's animator decides for itself by calling `completeTransition`.
//   window->setRootViewController(root); window->makeKeyAndVisible();
//   root->present(sheet, UIKit::Animated::yes, [] { ... });
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "UIKit/UIEdgeInsets.h"
#include "UIKit/UIView.h"

namespace Foundation {
class Bundle;
}

namespace UIKit {

class UINavigationController;
class UITabBarController;
class UISplitViewController;
class UIPresentationController;
class UISheetPresentationController;
class UIViewControllerTransitioningDelegate;
class UIViewControllerTransitionCoordinator;
class UINavigationItem;
class UIStoryboard;

namespace detail {
struct PresentationDriver;
struct ControllerAccess;
}  // namespace detail

// Whether a change is animated. Stands for the platform's `animated:` flag.
enum class Animated {
    no,   // the change happens at once
    yes,  // the change runs as a transition on the main queue's scheduler
};

// How a presented controller is shown. Raw values as the platform numbers them.
enum class UIModalPresentationStyle {
    automatic = -2,          // the system picks: a page sheet
    none = -1,               // no style (not valid for presenting: shown full screen)
    fullScreen = 0,          // covers the screen; the presenter's view leaves the window
    pageSheet = 1,           // a sheet with detents; the presenter stays visible behind it
    formSheet = 2,           // a sheet sized by content; on a phone, like a page sheet
    currentContext = 3,      // covers the presenting context; the presenter's view leaves
    custom = 4,              // the transitioning delegate supplies the presentation controller
    overFullScreen = 5,      // covers the screen; the presenter stays behind
    overCurrentContext = 6,  // covers the presenting context; the presenter stays behind
    popover = 7,             // shown as a popover; on a phone, like a page sheet
};

// The style of the status bar's content. Raw values as the platform numbers them.
enum class UIStatusBarStyle {
    defaultStyle = 0,  // dark or light content, by the interface style
    lightContent = 1,  // light content, for dark backgrounds
    darkContent = 3,   // dark content, for light backgrounds
};

// Where a controller is in its appearance.
enum class UIViewControllerAppearanceState {
    disappeared,   // not shown (the initial state)
    appearing,     // between viewWillAppear and viewDidAppear
    appeared,      // shown
    disappearing,  // between viewWillDisappear and viewDidDisappear
};

class UIViewController : public std::enable_shared_from_this<UIViewController> {
public:
    // How long a default animated transition takes on the main queue's scheduler.
    static constexpr std::chrono::milliseconds kDefaultTransitionDuration{350};

    UIViewController();
    // Makes a controller whose view is the first top-level view of the nib `nibName` in `bundle`
    // (null: the main bundle), loaded with the controller as the nib's owner.
    UIViewController(std::string nibName, std::shared_ptr<Foundation::Bundle> bundle);
    virtual ~UIViewController();
    UIViewController(const UIViewController&) = delete;
    UIViewController& operator=(const UIViewController&) = delete;

    // Returns the controller's view, made by `loadView()` (then `viewDidLoad()`) on the first call.
    const std::shared_ptr<UIView>& view();
    // Returns the view when it is loaded, without loading it.
    const std::shared_ptr<UIView>& viewIfLoaded() const { return view_; }
    bool isViewLoaded() const { return view_ != nullptr; }
    // Loads the view when it is not loaded yet.
    void loadViewIfNeeded() { view(); }
    // Returns the nib name given at creation ("" when none).
    const std::string& nibName() const { return nibName_; }
    // Returns the storyboard the controller came from, or null.
    std::shared_ptr<UIStoryboard> storyboard() const { return storyboard_; }

    std::optional<std::string> title() const { return title_; }
    // Sets the title (and the navigation item's title).
    void setTitle(std::optional<std::string> title);
    // Returns the item a navigation bar shows for this controller (made on first use).
    const std::shared_ptr<UINavigationItem>& navigationItem();

    // Lifecycle callbacks: the base ones do nothing. Overrides call the base.
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(Animated animated);
    virtual void viewDidAppear(Animated animated);
    virtual void viewWillDisappear(Animated animated);
    virtual void viewDidDisappear(Animated animated);
    virtual void viewWillLayoutSubviews() {}
    virtual void viewDidLayoutSubviews() {}
    virtual void viewSafeAreaInsetsDidChange() {}
    virtual void didReceiveMemoryWarning() {}
    // Called when the controller's traits changed (from its view's change).
    virtual void traitCollectionDidChange(const std::optional<UITraitCollection>& previous);

    // Runs a layout pass of the view now. Every pass of the view's own layout, this one or any other,
    // has the controller's hooks around it: viewWillLayoutSubviews, the view's layoutSubviews,
    // viewDidLayoutSubviews (then the subviews lay out). Does nothing while the view is not loaded.
    void layoutViewIfNeeded();
    // Tells the controller (and its children and what it presents) that memory runs low.
    void simulateMemoryWarning();

    // Starts an appearance change (viewWillAppear or viewWillDisappear) and forwards it to the
    // children shown in the view. Calls that do not change the state are ignored.
    void beginAppearanceTransition(bool isAppearing, Animated animated);
    // Ends the change begun last (viewDidAppear or viewDidDisappear) and forwards it.
    void endAppearanceTransition();
    UIViewControllerAppearanceState appearanceState() const { return appearance_; }
    // Returns whether the controller is shown (viewDidAppear came, viewWillDisappear did not).
    bool isVisible() const { return appearance_ == UIViewControllerAppearanceState::appeared; }

    // Containment. Returns the parent controller, or null.
    std::shared_ptr<UIViewController> parent() const { return parent_.lock(); }
    const std::vector<std::shared_ptr<UIViewController>>& children() const { return children_; }
    // Makes `child` a child of this controller (taking it from a former parent first); calls the
    // child's `willMoveToParentViewController(this)` before.
    void addChild(const std::shared_ptr<UIViewController>& child);
    // Takes the controller out of its parent's children (it disappears first when it was shown),
    // then calls its `didMoveToParentViewController(nullptr)`. Nothing happens without a parent.
    void removeFromParent();
    // Called when the controller is about to get `parent` (null: about to lose its parent).
    virtual void willMoveToParentViewController(const std::shared_ptr<UIViewController>& parent);
    // Called when the controller got `parent` (null: lost its parent). The base makes a child whose
    // view is inside an appeared parent's view appear.
    virtual void didMoveToParentViewController(const std::shared_ptr<UIViewController>& parent);
    // Older names of the same calls, kept for existing callers.
    const std::vector<std::shared_ptr<UIViewController>>& childViewControllers() const { return children_; }
    std::shared_ptr<UIViewController> parentViewController() const { return parent(); }
    void addChildViewController(const std::shared_ptr<UIViewController>& child) { addChild(child); }
    void removeFromParentViewController() { removeFromParent(); }

    // Traits this controller gives `child` on top of its own (none: clears them).
    void setOverrideTraitCollection(std::optional<UITraitCollection> traits,
                                    const std::shared_ptr<UIViewController>& child);
    std::optional<UITraitCollection> overrideTraitCollection(const std::shared_ptr<UIViewController>& child) const;
    // The interface style of this controller and what it shows (unspecified: inherit).
    UIUserInterfaceStyle overrideUserInterfaceStyle() const { return overrideStyle_; }
    void setOverrideUserInterfaceStyle(UIUserInterfaceStyle style);
    // Returns the controller's traits: those of its view when it is in a hierarchy, else those of
    // its parent (with the parent's overrides) or presenter, else the main screen's.
    UITraitCollection traitCollection() const;

    // The containers the controller is in (found through the parent chain), or null.
    std::shared_ptr<UINavigationController> navigationController() const;
    std::shared_ptr<UITabBarController> tabBarController() const;
    std::shared_ptr<UISplitViewController> splitViewController() const;

    // Presentation. Returns the controller this one (or the nearest ancestor) presents, or null.
    std::shared_ptr<UIViewController> presentedViewController() const;
    // Returns the controller that presented this one (or the nearest presented ancestor), or null.
    std::shared_ptr<UIViewController> presentingViewController() const;
    // Shows `controller` above this one; `completion` runs once the transition ends. A refused
    // presentation prints why on standard error and never calls `completion`.
    void present(const std::shared_ptr<UIViewController>& controller, Animated animated,
                 std::function<void()> completion = nullptr);
    // Dismisses what this controller presents or, when it presents nothing, this controller.
    // `completion` runs once the dismissal ends; not at all when there is nothing to dismiss.
    virtual void dismiss(Animated animated, std::function<void()> completion = nullptr);
    bool isBeingPresented() const { return beingPresented_; }
    bool isBeingDismissed() const { return beingDismissed_; }
    bool isMovingToParent() const { return movingToParent_; }
    bool isMovingFromParent() const { return movingFromParent_; }

    // The style the next presentation of this controller uses. Overridable: a controller may
    // ignore assignments or answer a fixed style.
    virtual UIModalPresentationStyle modalPresentationStyle() const { return modalStyle_; }
    virtual void setModalPresentationStyle(UIModalPresentationStyle style) { modalStyle_ = style; }
    // The delegate that supplies custom presentation objects; held weakly, as on the platform.
    virtual std::shared_ptr<UIViewControllerTransitioningDelegate> transitioningDelegate() const {
        return transitioningDelegate_.lock();
    }
    virtual void setTransitioningDelegate(const std::shared_ptr<UIViewControllerTransitioningDelegate>& delegate) {
        transitioningDelegate_ = delegate;
    }
    // Whether the user may not dismiss the presentation interactively (a swipe, a tap outside).
    bool isModalInPresentation() const { return modalInPresentation_; }
    void setModalInPresentation(bool modal) { modalInPresentation_ = modal; }
    // Whether a current-context presentation from a descendant covers this controller.
    bool definesPresentationContext() const { return definesPresentationContext_; }
    void setDefinesPresentationContext(bool defines) { definesPresentationContext_ = defines; }
    // Returns the presentation controller of this controller's presentation: the running one
    // while presented, else (made on first use) the one the next presentation will use.
    std::shared_ptr<UIPresentationController> presentationController();
    // Returns the presentation controller when it is a sheet one (page and form sheets), else null.
    std::shared_ptr<UISheetPresentationController> sheetPresentationController();
    // Returns the coordinator of the transition this controller takes part in, or null.
    std::shared_ptr<UIViewControllerTransitionCoordinator> transitionCoordinator() const;

    CGSize preferredContentSize() const { return preferredContentSize_; }
    virtual void setPreferredContentSize(CGSize size) { preferredContentSize_ = size; }
    // Insets added to the safe area the view gets from its window or superview; the view's
    // subviews and the child controllers' views inside take them on.
    const UIEdgeInsets& additionalSafeAreaInsets() const { return additionalSafeAreaInsets_; }
    void setAdditionalSafeAreaInsets(const UIEdgeInsets& insets);
    // Records the scroll view whose edges the bars follow (kept weakly).
    void setContentScrollView(const std::shared_ptr<UIView>& scrollView) { contentScrollView_ = scrollView; }
    std::shared_ptr<UIView> contentScrollView() const { return contentScrollView_.lock(); }

    // Status bar: the style this controller asks for, and the child that decides instead.
    virtual UIStatusBarStyle preferredStatusBarStyle() const { return UIStatusBarStyle::defaultStyle; }
    virtual std::shared_ptr<UIViewController> childForStatusBarStyle() const { return nullptr; }
    virtual bool prefersStatusBarHidden() const { return false; }
    // Asks the window scene to read the status-bar style again.
    void setNeedsStatusBarAppearanceUpdate();
    // Whether a presented controller decides the status-bar style instead of its presenter.
    bool modalPresentationCapturesStatusBarAppearance() const { return capturesStatusBar_; }
    void setModalPresentationCapturesStatusBarAppearance(bool captures) { capturesStatusBar_ = captures; }

    // Called by the destructor's base part; a test hook for "the controller went away".
    std::function<void()> onDeinit;

protected:
    // Makes the view; the base loads the nib or storyboard scene when there is one, else makes an
    // empty UIView.
    virtual std::shared_ptr<UIView> loadView();

private:
    friend struct detail::PresentationDriver;
    friend struct detail::ControllerAccess;
    friend class UIStoryboard;
    friend class UIView;
    friend class UINavigationController;
    friend class UITabBarController;
    void forwardAppearance(bool begin, bool isAppearing, Animated animated);
    bool childIsShownInView(const UIViewController& child) const;
    // Returns what the controller inherits when its view is not in a tree: its parent's traits with
    // the parent's overrides for it, else its presenter's, else the main screen's.
    UITraitCollection environmentTraits() const;

    std::shared_ptr<UIView> view_;
    std::string nibName_;
    std::shared_ptr<Foundation::Bundle> nibBundle_;
    std::shared_ptr<UIStoryboard> storyboard_;
    std::function<std::shared_ptr<UIView>(UIViewController&)> sceneViewLoader_;
    std::optional<std::string> title_;
    std::shared_ptr<UINavigationItem> navigationItem_;

    UIViewControllerAppearanceState appearance_ = UIViewControllerAppearanceState::disappeared;
    Animated lastAnimated_ = Animated::no;
    std::weak_ptr<UIViewController> parent_;
    std::vector<std::shared_ptr<UIViewController>> children_;
    std::vector<std::pair<std::weak_ptr<UIViewController>, UITraitCollection>> childTraitOverrides_;
    UIUserInterfaceStyle overrideStyle_ = UIUserInterfaceStyle::unspecified;
    bool movingToParent_ = false;
    bool movingFromParent_ = false;

    std::shared_ptr<UIViewController> presented_;
    std::weak_ptr<UIViewController> presenting_;
    std::shared_ptr<UIPresentationController> presentationController_;
    std::shared_ptr<UIViewControllerTransitionCoordinator> coordinator_;
    bool beingPresented_ = false;
    bool beingDismissed_ = false;
    bool inTransition_ = false;
    UIModalPresentationStyle modalStyle_ = UIModalPresentationStyle::automatic;
    std::weak_ptr<UIViewControllerTransitioningDelegate> transitioningDelegate_;
    bool modalInPresentation_ = false;
    bool definesPresentationContext_ = false;
    bool capturesStatusBar_ = false;

    CGSize preferredContentSize_;
    UIEdgeInsets additionalSafeAreaInsets_;
    UIEdgeInsets seenSafeAreaInsets_;  // the view's insets when the controller last heard of them
    std::weak_ptr<UIView> contentScrollView_;
};

}  // namespace UIKit

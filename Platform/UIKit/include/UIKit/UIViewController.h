// UIViewController: owns a view (made on first use) and takes part in a tree of parent and child
// controllers (containment).
//
// A reference object (hold it by `std::shared_ptr`, made with `std::make_shared`); main-thread only.
// A parent holds its children strongly; a child holds its parent weakly. As on the platform,
// `addChildViewController` tells the child `willMoveToParentViewController` first, and
// `removeFromParentViewController` tells it `didMoveToParentViewController(nullptr)` last; the other
// two calls are the container's to make.
//   parent->addChildViewController(child);
//   parent->view()->addSubview(child->view());
//   child->didMoveToParentViewController(parent);
#pragma once

#include <memory>
#include <vector>

#include "UIKit/UIView.h"

namespace UIKit {

class UIViewController : public std::enable_shared_from_this<UIViewController> {
public:
    UIViewController();
    virtual ~UIViewController();
    UIViewController(const UIViewController&) = delete;
    UIViewController& operator=(const UIViewController&) = delete;

    // Returns the controller's view, made by `loadView()` on the first call.
    const std::shared_ptr<UIView>& view();
    bool isViewLoaded() const { return view_ != nullptr; }

    // Returns the parent controller, or null.
    std::shared_ptr<UIViewController> parentViewController() const { return parent_.lock(); }
    const std::vector<std::shared_ptr<UIViewController>>& childViewControllers() const { return children_; }
    // Makes `child` a child of this controller (taking it from a former parent first); calls the
    // child's `willMoveToParentViewController(this)` before.
    void addChildViewController(const std::shared_ptr<UIViewController>& child);
    // Takes the controller out of its parent's children, then calls its
    // `didMoveToParentViewController(nullptr)`. Nothing happens without a parent.
    void removeFromParentViewController();

    // Called when the controller is about to get `parent` (null: about to lose its parent).
    virtual void willMoveToParentViewController(const std::shared_ptr<UIViewController>& parent);
    // Called when the controller got `parent` (null: lost its parent).
    virtual void didMoveToParentViewController(const std::shared_ptr<UIViewController>& parent);

protected:
    // Makes the view; the base makes an empty UIView.
    virtual std::shared_ptr<UIView> loadView();
    // Called once, right after `loadView()` made the view.
    virtual void viewDidLoad() {}

private:
    std::shared_ptr<UIView> view_;
    std::weak_ptr<UIViewController> parent_;
    std::vector<std::shared_ptr<UIViewController>> children_;
};

}  // namespace UIKit

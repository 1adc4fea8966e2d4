// UIHostingController: a UIKit view controller whose view shows a declarative view.
//
// The controller's view owns a `ViewHost` for the root view, made at the view's first layout pass and
// proposed the view's size at every pass, its safe-area insets (the controller's additional ones
// included) being the host's: content is placed inside them unless it ignores the safe area, and
// follows them when they change. A new root view is evaluated at the next pass. State inside
// the hosted view re-evaluates its own host on the main queue. Main-thread only; hold the controller
// by `std::shared_ptr` (made with `std::make_shared`).
//   auto controller = std::make_shared<UIHostingController>(Text("Page 1"));
//   controller->view()->setFrame({0, 0, 200, 100});
//   controller->view()->layoutIfNeeded();
//   controller->host()->root().findText("Page 1");
#pragma once

#include <memory>

#include "DeclarativeUI/View.h"
#include "DeclarativeUI/ViewHost.h"
#include "UIKit/UIViewController.h"

namespace DeclarativeUI {

// How the controller's view reports its size to Auto Layout.
enum class UIHostingControllerSizingOptions {
    none,                  // the view has no intrinsic size
    intrinsicContentSize,  // the view's intrinsic size is the hosted view's ideal size
};

class UIHostingController : public UIKit::UIViewController {
public:
    // Hosts `rootView`; `options` configure the host (its proposal is the view's size).
    explicit UIHostingController(View rootView, ViewHost::Options options = {});
    ~UIHostingController() override;

    const View& rootView() const { return rootView_; }
    // Replaces the hosted view; it is evaluated at the view's next layout pass.
    void setRootView(View rootView);
    // Returns the host of the hosted view, or null before the view's first layout pass.
    ViewHost* host() const;
    // Returns the size the hosted view takes for a proposal of `size` (each axis as given; a very
    // large finite height lets the view take its ideal height), the view's safe-area insets included
    // (none before the view is loaded). The view is laid out afresh in a host
    // of its own whose lifecycle actions are dropped: measuring never makes the content appear.
    CGSize sizeThatFits(CGSize size) const;
    UIHostingControllerSizingOptions sizingOptions() const { return sizingOptions_; }
    // Sets how the view reports its size (its intrinsic size is asked again at the next layout).
    void setSizingOptions(UIHostingControllerSizingOptions options);

    // Lays the hosted view out again inside the view's new safe area (a subclass that overrides this
    // calls it).
    void viewSafeAreaInsetsDidChange() override;

protected:
    std::shared_ptr<UIKit::UIView> loadView() override;

private:
    View rootView_;
    ViewHost::Options options_;
    UIHostingControllerSizingOptions sizingOptions_ = UIHostingControllerSizingOptions::none;
};

}  // namespace DeclarativeUI

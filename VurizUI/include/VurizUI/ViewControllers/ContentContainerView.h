// ContentContainerView: a plain view that shows one child view controller at a time, its view pinned
// to the container's four edges, and does the parent-child bookkeeping of containment.
//
// A reference object (make it with `std::make_shared`); main-thread only. Embedding the controller
// already shown changes nothing; embedding another one first removes the current one. The container
// keeps its child when it goes away (the parent controller holds it as a child).
//   container->embed(page, pagePicker, std::nullopt);
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "UIKit/NSCoder.h"
#include "UIKit/NSLayoutConstraint.h"
#include "UIKit/UITraitCollection.h"
#include "UIKit/UIView.h"
#include "UIKit/UIViewController.h"

namespace VurizUI {

class ContentContainerView : public UIKit::UIView {
public:
    explicit ContentContainerView(UIKit::CGRect frame = {});
    explicit ContentContainerView(const UIKit::NSCoder& coder);
    std::string className() const override { return "ContentContainerView"; }

    // The child shown, or null.
    const std::shared_ptr<UIKit::UIViewController>& currentController() const { return currentController_; }
    // The four constraints that pin the child's view.
    const std::vector<std::shared_ptr<UIKit::NSLayoutConstraint>>& addedConstraints() const {
        return addedConstraints_;
    }

    // Shows `child` as a child of `parent`, its view filling the container; `traitCollection`, when
    // given, becomes the parent's override traits for the child.
    void embed(const std::shared_ptr<UIKit::UIViewController>& child,
               const std::shared_ptr<UIKit::UIViewController>& parent,
               const std::optional<UIKit::UITraitCollection>& traitCollection);
    // Takes the current child out: its view, its constraints and its place in its parent.
    void removeCurrentController();

private:
    std::shared_ptr<UIKit::UIViewController> currentController_;
    std::vector<std::shared_ptr<UIKit::NSLayoutConstraint>> addedConstraints_;
};

}  // namespace VurizUI

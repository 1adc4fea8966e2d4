// UISplitViewController: a container of a primary controller and a secondary one, side by side in
// regular width and collapsed to the primary in compact width.
//
// A reference object; main-thread only. Its controllers are its children in order. Collapsed, only
// the first controller's view is shown (and appears); expanded, every controller's view is shown,
// each in an equal column.
#pragma once

#include <memory>
#include <vector>

#include "UIKit/UIViewController.h"

namespace UIKit {

class UISplitViewController : public UIViewController {
public:
    UISplitViewController();
    ~UISplitViewController() override;

    const std::vector<std::shared_ptr<UIViewController>>& viewControllers() const { return columns_; }
    // Replaces the controllers: those that leave disappear and leave as children.
    void setViewControllers(std::vector<std::shared_ptr<UIViewController>> controllers);
    // Returns whether the split shows only its first controller (compact width).
    bool isCollapsed() const;

protected:
    std::shared_ptr<UIView> loadView() override;
    void viewWillLayoutSubviews() override;

private:
    void placeViews();
    std::vector<std::shared_ptr<UIViewController>> columns_;
};

}  // namespace UIKit

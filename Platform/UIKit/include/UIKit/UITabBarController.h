// UITabBarController: a container that shows one of its controllers at a time, chosen by a tab.
//
// A reference object; main-thread only. Its controllers are its children in tab order; the selected
// one's view fills the container and takes part in appearance. `simulateTabTap(index)` does what a
// tap on a tab does: asks the delegate, selects, tells the delegate; a tap on the selected tab of a
// navigation controller pops it to its root, as on the platform.
//   auto tabs = std::make_shared<UIKit::UITabBarController>();
//   tabs->setViewControllers({home, profile}, UIKit::Animated::no);
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "UIKit/UIViewController.h"

namespace UIKit {

class UITabBarController;

// The tab bar controller's delegate; every method is optional.
class UITabBarControllerDelegate {
public:
    virtual ~UITabBarControllerDelegate() = default;
    // Returns whether a tap may select `controller`; the base answers true.
    virtual bool shouldSelect(UITabBarController&, const std::shared_ptr<UIViewController>& /*controller*/) {
        return true;
    }
    // Called after a tap selected (or re-selected) `controller`.
    virtual void didSelect(UITabBarController&, const std::shared_ptr<UIViewController>& /*controller*/) {}
};

class UITabBarController : public UIViewController {
public:
    UITabBarController();
    ~UITabBarController() override;

    const std::vector<std::shared_ptr<UIViewController>>& viewControllers() const { return tabs_; }
    // Replaces the tabs; the first becomes selected (the selection is kept when it stays a tab).
    void setViewControllers(std::vector<std::shared_ptr<UIViewController>> controllers,
                            Animated animated = Animated::no);
    // Returns the selected controller, or null without tabs.
    std::shared_ptr<UIViewController> selectedViewController() const;
    void setSelectedViewController(const std::shared_ptr<UIViewController>& controller);
    // Returns the selected tab's index, or none without tabs.
    std::optional<std::size_t> selectedIndex() const;
    void setSelectedIndex(std::size_t index);

    std::shared_ptr<UITabBarControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<UITabBarControllerDelegate>& delegate) { delegate_ = delegate; }

    // Does what a tap on tab `index` does; out-of-range taps do nothing.
    void simulateTabTap(std::size_t index);

protected:
    std::shared_ptr<UIView> loadView() override;

private:
    void select(std::size_t index);
    std::vector<std::shared_ptr<UIViewController>> tabs_;
    std::size_t selected_ = 0;
    std::weak_ptr<UITabBarControllerDelegate> delegate_;
};

}  // namespace UIKit

#include "UIKit/UIViewController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace UIKit;

namespace {

// Records the containment calls it gets.
class RecordingController : public UIViewController {
public:
    std::vector<std::string> calls;
    void willMoveToParentViewController(const std::shared_ptr<UIViewController>& parent) override {
        calls.push_back(parent ? "willMove(parent)" : "willMove(null)");
    }
    void didMoveToParentViewController(const std::shared_ptr<UIViewController>& parent) override {
        calls.push_back(parent ? "didMove(parent)" : "didMove(null)");
    }
};

TEST(UIViewController, ContainmentCallsComeInThePlatformOrder) {
    auto parent = std::make_shared<UIViewController>();
    auto child = std::make_shared<RecordingController>();
    parent->addChildViewController(child);
    child->didMoveToParentViewController(parent);
    EXPECT_EQ(child->parentViewController(), parent);
    ASSERT_EQ(parent->childViewControllers().size(), 1u);

    child->removeFromParentViewController();
    EXPECT_EQ(child->parentViewController(), nullptr);
    EXPECT_TRUE(parent->childViewControllers().empty());
    EXPECT_EQ(child->calls, (std::vector<std::string>{"willMove(parent)", "didMove(parent)", "didMove(null)"}));

    child->removeFromParentViewController();  // no parent: nothing happens
    EXPECT_EQ(child->calls.size(), 3u);
}

TEST(UIViewController, MovingAChildToAnotherParentLeavesTheFirst) {
    auto first = std::make_shared<UIViewController>();
    auto second = std::make_shared<UIViewController>();
    auto child = std::make_shared<UIViewController>();
    first->addChildViewController(child);
    second->addChildViewController(child);
    EXPECT_TRUE(first->childViewControllers().empty());
    EXPECT_EQ(child->parentViewController(), second);
}

TEST(UIViewController, TheViewIsMadeOnceOnFirstUse) {
    auto controller = std::make_shared<UIViewController>();
    EXPECT_FALSE(controller->isViewLoaded());
    auto view = controller->view();
    EXPECT_TRUE(controller->isViewLoaded());
    EXPECT_EQ(controller->view(), view);
}

}  // namespace

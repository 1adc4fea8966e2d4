/*
 * Checks how a container view embeds one child controller at a time under a given parent, swaps it
 * for another and removes it. Pages log their containment callbacks together with the state they
 * see at that moment, so the tests can check the order of view removal, parent changes and
 * callbacks. The fixture puts the parent and its 300 by 500 container in a window before each
 * test; the tests then embed pages and compare the log, the view tree and the constraints.
 */
#include "VurizUI/ViewControllers/ContentContainerView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "support/WindowHarness.hpp"

namespace VurizUI {
namespace {

using UIKit::UIViewController;

// A page that records its containment calls in a log shared by the test.
class ContainedPage : public UIViewController {
public:
    ContainedPage(std::string name, std::shared_ptr<std::vector<std::string>> log)
        : name_(std::move(name)), log_(std::move(log)) {}
    // Logs before calling the base class, so anything the base call sets off is recorded after
    // this entry.
    void willMoveToParentViewController(const std::shared_ptr<UIViewController>& parent) override {
        log_->push_back(name_ + (parent ? " willMove(parent)" : " willMove(none)"));
        UIViewController::willMoveToParentViewController(parent);
    }
    // The suffixes are a snapshot taken during the call: "[view out]" means the page's view has no
    // superview, "[child]" that it still has a parent controller. The method is reached through
    // this because the parameter of the same name hides it.
    void didMoveToParentViewController(const std::shared_ptr<UIViewController>& parent) override {
        log_->push_back(name_ + (parent ? " didMove(parent)" : " didMove(none)") +
                        (view()->superview() ? "" : " [view out]") + (this->parent() ? " [child]" : ""));
        UIViewController::didMoveToParentViewController(parent);
    }

private:
    std::string name_;
    std::shared_ptr<std::vector<std::string>> log_;
};

class ContentContainerViewTest : public ::testing::Test {
protected:
    Testing::WindowHarness harness;
    std::shared_ptr<std::vector<std::string>> log = std::make_shared<std::vector<std::string>>();
    std::shared_ptr<UIViewController> parent = std::make_shared<UIViewController>();
    std::shared_ptr<ContentContainerView> container =
        std::make_shared<ContentContainerView>(UIKit::CGRect(0, 0, 300, 500));
    std::shared_ptr<ContainedPage> a = std::make_shared<ContainedPage>("A", log);
    std::shared_ptr<ContainedPage> b = std::make_shared<ContainedPage>("B", log);

    // The members are ready before this body runs, so the container joins a parent that is already
    // on screen.
    ContentContainerViewTest() {
        harness.show(parent);
        parent->view()->addSubview(container);
        harness.settle();
    }
};

TEST_F(ContentContainerViewTest, AnEmbeddedChildFillsTheContainer) {
    container->embed(a, parent, std::nullopt);
    harness.settle();
    // Frames come from constraints, so layout is forced before the frame is compared.
    container->layoutIfNeeded();
    EXPECT_EQ(container->currentController(), a);
    EXPECT_EQ(a->parent(), parent);
    EXPECT_EQ(a->view()->superview(), container);
    EXPECT_FALSE(a->view()->translatesAutoresizingMaskIntoConstraints());
    EXPECT_EQ(container->addedConstraints().size(), 4u);
    EXPECT_EQ(a->view()->frame(), UIKit::CGRect(0, 0, 300, 500));
    // The second entry has no "[view out]", so the view was already in the container and the page
    // already a child when didMove ran.
    EXPECT_EQ(*log, (std::vector<std::string>{"A willMove(parent)", "A didMove(parent) [child]"}));
}

TEST_F(ContentContainerViewTest, EmbeddingTheShownChildAgainChangesNothing) {
    container->embed(a, parent, std::nullopt);
    log->clear();
    // Counts all constraints on the container, so a second set would show up even if the
    // container's own list still held four.
    const auto constraints = container->constraints().size();
    container->embed(a, parent, std::nullopt);
    EXPECT_TRUE(log->empty());
    EXPECT_EQ(container->constraints().size(), constraints);
    EXPECT_EQ(container->addedConstraints().size(), 4u);
}

TEST_F(ContentContainerViewTest, EmbeddingAnotherChildRemovesTheFirstInOrder) {
    container->embed(a, parent, std::nullopt);
    // A copy, because embedding the next page replaces the container's list while the test still
    // needs the old constraints.
    const auto firstConstraints = container->addedConstraints();
    log->clear();
    UIKit::UITraitCollection dark;
    dark.userInterfaceStyle = UIKit::UIUserInterfaceStyle::dark;
    container->embed(b, parent, dark);
    // Guards the indexed reads below, which would run past the end of a shorter log.
    ASSERT_GE(log->size(), 4u);
    EXPECT_EQ((*log)[0], "A willMove(none)");
    EXPECT_EQ((*log)[1], "A didMove(none) [view out] [child]");  // view gone, still a child until removed
    EXPECT_EQ(log->back(), "B didMove(parent) [child]");
    // Searched for anywhere in the log: the place of B's willMove relative to A's entries is left
    // open, while A's first two entries and B's last one are fixed.
    EXPECT_NE(std::find(log->begin(), log->end(), "B willMove(parent)"), log->end());
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_EQ(a->view()->superview(), nullptr);
    for (const auto& constraint : firstConstraints) {
        EXPECT_EQ(std::find(container->constraints().begin(), container->constraints().end(), constraint),
                  container->constraints().end());
    }
    EXPECT_EQ(container->addedConstraints().size(), 4u);
    EXPECT_EQ(container->currentController(), b);
    // The override is stored on the parent for this child, and its presence is asserted before it
    // is dereferenced.
    ASSERT_TRUE(parent->overrideTraitCollection(b).has_value());
    EXPECT_EQ(parent->overrideTraitCollection(b)->userInterfaceStyle, UIKit::UIUserInterfaceStyle::dark);
}

TEST_F(ContentContainerViewTest, RemovingLeavesAnEmptyContainer) {
    container->embed(a, parent, std::nullopt);
    container->removeCurrentController();
    EXPECT_EQ(container->currentController(), nullptr);
    EXPECT_TRUE(container->addedConstraints().empty());
    EXPECT_TRUE(container->subviews().empty());
    // Removal has to end the parent-child link as well as take the view out.
    EXPECT_TRUE(parent->children().empty());
    container->removeCurrentController();  // nothing shown: nothing happens
    EXPECT_EQ(container->currentController(), nullptr);
}

}  // namespace
}  // namespace VurizUI

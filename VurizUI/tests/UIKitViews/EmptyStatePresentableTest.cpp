/*
 * Tests how an empty-state view is created, reused, pinned and removed by a mixin that keeps no
 * view itself but stores it through the screen's getter and setter. Showing reuses the stored view
 * if there is one and otherwise makes a new one. Hiding clears the stored pointer at once,
 * although an animated hide leaves the view in the container until its fade ends. That gap is the
 * delicate part, because a new view can be shown while the old one is still leaving.
 */
#include "VurizUI/UIKitViews/EmptyStatePresentable.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "Dispatch/MainQueue.h"

namespace VurizUI {
namespace {

using namespace std::chrono_literals;

// An empty-state view that remembers what it was configured with.
class EmptyStateTestView : public UIKit::UIView {
public:
    struct Model {
        std::string title;
    };
    // No test calls this directly; the mixin builds the view through it when none is stored.
    static std::shared_ptr<EmptyStateTestView> make(UIKit::CGRect frame) {
        return std::make_shared<EmptyStateTestView>(frame);
    }
    explicit EmptyStateTestView(UIKit::CGRect frame) : UIView(frame) {}
    void configure(const Model& model) {
        title = model.title;
        ++configurations;
    }
    std::string title;
    // Counts calls, so a reused view can be told from one that was shown again without being
    // reconfigured.
    int configurations = 0;
};

struct EmptyStateTestScreen : EmptyStatePresentable<EmptyStateTestView> {
    std::shared_ptr<UIKit::UIView> container = std::make_shared<UIKit::UIView>(UIKit::CGRect{0, 0, 320, 480});
    std::shared_ptr<EmptyStateTestView> kept;
    std::shared_ptr<EmptyStateTestView> emptyStateView() const override { return kept; }
    void setEmptyStateView(std::shared_ptr<EmptyStateTestView> view) override { kept = std::move(view); }
    std::shared_ptr<UIKit::UIView> emptyStateContainerView() const override { return container; }
};

TEST(EmptyStatePresentable, ShowPinsOneViewAndReconfiguresIt) {
    Dispatch::MainQueueTestScope scope;
    EmptyStateTestScreen screen;
    screen.showEmptyState({"Nothing yet"}, false);
    const auto view = screen.kept;
    ASSERT_TRUE(view);
    EXPECT_EQ(view->superview(), screen.container);
    EXPECT_EQ(view->frame(), UIKit::CGRect(0, 0, 320, 480));
    EXPECT_FALSE(view->translatesAutoresizingMaskIntoConstraints());
    // One constraint per edge. They are also what makes the view follow the container to 375 by
    // 600 at the end of the test.
    EXPECT_EQ(screen.container->constraints().size(), 4u);
    EXPECT_EQ(view->alpha(), 1);
    screen.showEmptyState({"Still nothing"}, true);
    // A second show must only reconfigure. Adding another view would stack two messages on top of
    // each other.
    EXPECT_EQ(screen.kept, view);
    EXPECT_EQ(screen.container->subviews().size(), 1u);
    EXPECT_EQ(view->title, "Still nothing");
    EXPECT_EQ(view->configurations, 2);
    screen.container->setFrame({0, 0, 375, 600});
    screen.container->layoutIfNeeded();
    EXPECT_EQ(view->frame(), UIKit::CGRect(0, 0, 375, 600));
}

TEST(EmptyStatePresentable, HideRemovesAtOnceOrAfterTheFade) {
    Dispatch::MainQueueTestScope scope;
    EmptyStateTestScreen screen;
    screen.showEmptyState({"A"}, false);
    // Keeps the view alive after the screen lets go of it, so that its state can still be checked.
    auto first = screen.kept;
    screen.hideEmptyState(false);
    EXPECT_FALSE(screen.kept);
    EXPECT_FALSE(first->superview());
    EXPECT_EQ(first->alpha(), 0);
    screen.hideEmptyState(true);  // nothing shown: nothing happens

    screen.showEmptyState({"B"}, false);
    auto fading = screen.kept;
    screen.hideEmptyState(true);
    EXPECT_EQ(fading->superview(), screen.container) << "still fading";
    // The stored pointer is already empty, so a new view is made while the old one still fades.
    // Reusing the fading view would let its pending removal take the new message away.
    screen.showEmptyState({"C"}, true);
    ASSERT_TRUE(screen.kept);
    EXPECT_NE(screen.kept, fading);
    EXPECT_EQ(screen.kept->title, "C");
    // Long enough for the fade to finish. Its completion must remove only the view it was started
    // for.
    scope.scheduler().advance(350ms);
    EXPECT_FALSE(fading->superview());
    EXPECT_EQ(screen.kept->superview(), screen.container);
    EXPECT_EQ(screen.container->subviews().size(), 1u);
}

}  // namespace
}  // namespace VurizUI

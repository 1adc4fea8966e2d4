/*
 * Checks that a refresh through RefreshableView throws away the content's view state and identity,
 * with and without an animation, and that StatefulView keeps its value while its parent
 * re-renders. The fixture's content builder stores the refresh callback it receives, so a test can
 * tap the counter to change its state and then call that callback. After a tap or a refresh, the
 * tests run the main queue until idle before they look at the tree.
 */
#include "VurizUI/Showcase/RefreshableView.h"

#include <gtest/gtest.h>

#include "DeclarativeUI/DeclarativeUI.h"
#include "Dispatch/MainQueue.h"

namespace VurizUI {
namespace {

using namespace DeclarativeUI;

// A counter with its own view state, to see when it is built anew.
struct Counter {
    View body(Context& context) const {
        State<int> count = context.state(0);
        return Button([count] { count.set(count.get() + 1); }, Text("count " + std::to_string(count.get())));
    }
};

class RefreshableViewTest : public ::testing::Test {
protected:
    // As a fixture member it exists before a test body builds its host, and it outlives that host.
    Dispatch::MainQueueTestScope scope;
    // Empty until a host has run the content builder, and calling an empty std::function throws,
    // so host() comes first.
    std::function<void()> refresh;

    // The builder captures this and overwrites refresh each time it runs, so the host must not
    // outlive the fixture.
    std::unique_ptr<ViewHost> host(bool animate) {
        ViewHost::Options options;
        options.proposal = {300, 100};
        options.textMeasurer = std::make_shared<const FixedMetricTextMeasurer>();
        return std::make_unique<ViewHost>(RefreshableView{animate,
                                                          [this](std::function<void()> r) {
                                                              refresh = r;
                                                              return View(Counter{});
                                                          }},
                                          options);
    }

    std::string identityOfCounter(const ViewHost& h) { return h.root().find("Counter")->element().identity(); }

    void tapCounter(ViewHost& h) {
        const CGRect f = *h.root().find("Button")->frame();
        ASSERT_TRUE(h.tap({f.midX(), f.midY()}));
        scope.queue().runUntilIdle();
    }
};

TEST_F(RefreshableViewTest, RefreshDiscardsTheContentsStateAndGivesANewIdentityEachTime) {
    auto h = host(false);
    tapCounter(*h);
    tapCounter(*h);
    EXPECT_TRUE(h->root().findText("count 2"));
    const std::string first = identityOfCounter(*h);
    // Drops what the taps recorded, so the loop below sees records of the refresh alone.
    h->clearAnimations();
    refresh();
    scope.queue().runUntilIdle();
    EXPECT_TRUE(h->root().findText("count 0"));
    const std::string second = identityOfCounter(*h);
    EXPECT_NE(first, second);
    for (const auto& r : h->animations()) EXPECT_FALSE(r.animation);
    refresh();
    scope.queue().runUntilIdle();
    EXPECT_NE(identityOfCounter(*h), second);
    // Comparing with the first identity too catches a refresh that merely alternates between two.
    EXPECT_NE(identityOfCounter(*h), first);
}

TEST_F(RefreshableViewTest, AnAnimatedRefreshCarriesTheDefaultAnimation) {
    auto h = host(true);
    tapCounter(*h);
    h->clearAnimations();
    refresh();
    scope.queue().runUntilIdle();
    EXPECT_TRUE(h->root().findText("count 0"));
    // Stops here on an empty list, since front() needs an element.
    ASSERT_FALSE(h->animations().empty());
    EXPECT_EQ(h->animations().front().cause, AnimationRecord::Cause::stateChange);
    EXPECT_EQ(h->animations().front().animation, Animation::defaultAnimation());
}

TEST(StatefulView, ContentWritesThroughTheBindingAndTheValueOutlivesTheParentsReRenders) {
    Dispatch::MainQueueTestScope scope;
    ViewHost::Options options;
    options.proposal = {300, 100};
    options.textMeasurer = std::make_shared<const FixedMetricTextMeasurer>();
    auto page = [](bool initial) {
        return View(StatefulView<bool>{
            initial,
            [](Binding<bool> on) { return View(Button([on] { on.set(!on.get()); }, Text(on.get() ? "on" : "off"))); }});
    };
    ViewHost h(page(false), options);
    const CGRect f = *h.root().find("Button")->frame();
    ASSERT_TRUE(h.tap({f.midX(), f.midY()}));
    scope.queue().runUntilIdle();
    EXPECT_TRUE(h.root().findText("on"));
    // The parent builds the view again with another initial value: the stored value stays.
    h.setRootView(page(false));
    h.update();
    // The stored value is true while the parent passes false, so falling back to the initial value
    // would show "off".
    EXPECT_TRUE(h.root().findText("on"));
}

}  // namespace
}  // namespace VurizUI

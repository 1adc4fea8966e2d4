/*
 * Checks how long view state lives and when the actions tied to a view run. The small views at the
 * top keep a counter, observe a shared model or make their own model, and the tests drive them
 * through a host. Taps and model changes only schedule work: the tree shows them once the main
 * queue has run, while update() evaluates the tree directly. State belongs to a view's identity in
 * the tree, so the tests replace the root view and see whether the count survives.
 */
#include <gtest/gtest.h>

#include "Dispatch/MainQueue.h"
#include "support/LayoutSupport.h"

namespace DeclarativeUI {
namespace {

using namespace testing;

struct Counter {
    View body(Context& ctx) const {
        State<int> count = ctx.state(0);
        // The action copies the state handle and reads the count when tapped, not when the body
        // ran. Two taps before the next evaluation therefore give 2, though the text still says 0.
        return Button([count] { count.set(count.get() + 1); }, Text("count " + std::to_string(count.get())))
            .frame(100, 20);
    }
};

struct Model final : ObservableObject {
    // The published value is tied to its owner, so that setting it notifies whoever observes the
    // model.
    Published<std::string> title{*this, "first"};
};

struct Titled {
    std::shared_ptr<Model> model;
    View body(Context& ctx) const {
        // Without this call a change of the title would not bring the body to run again, and the
        // text would go stale.
        ctx.observe(model);
        return Text(model->title.get());
    }
};

struct Lazy {
    std::shared_ptr<int> makes;
    View body(Context& ctx) const {
        auto object = ctx.stateObject<Model>([this] {
            // The counter is shared, so the test can read it although the host works with its own
            // copy of the view.
            ++*makes;
            return std::make_shared<Model>();
        });
        return Text(object->title.get());
    }
};

class StateTest : public ::testing::Test {
protected:
    Dispatch::MainQueueTestScope scope;
};

TEST_F(StateTest, StateSurvivesReevaluationAndUpdatesOnTheMainQueue) {
    ViewHost host(View(Counter{}), fixedOptions({100, 20}));
    EXPECT_TRUE(host.tap({50, 10}));
    EXPECT_TRUE(host.tap({50, 10}));
    EXPECT_TRUE(host.root().findText("count 0"));  // not yet re-evaluated
    scope.queue().runUntilIdle();
    EXPECT_TRUE(host.root().findText("count 2"));
    // A further evaluation passes the initial 0 to ctx.state again, but the stored count wins.
    host.update();
    EXPECT_TRUE(host.root().findText("count 2"));
}

TEST_F(StateTest, ChangingTheIdResetsState) {
    // The id sits on the child, so the surrounding stack stays the same view and only the
    // counter's identity changes.
    auto make = [](int id) { return VStack({View(Counter{}).id(id)}); };
    ViewHost host(make(1), fixedOptions({100, 20}));
    host.tap({50, 10});
    scope.queue().runUntilIdle();
    ASSERT_TRUE(host.root().findText("count 1"));
    host.setRootView(make(1));
    host.update();
    EXPECT_TRUE(host.root().findText("count 1"));
    host.setRootView(make(2));
    host.update();
    EXPECT_TRUE(host.root().findText("count 0"));
}

TEST_F(StateTest, AViewThatFitsKeepsTheStateOfACandidateItNoLongerTries) {
    // Narrow: the wide box does not fit and the counter shows; wide: the box fits and the counter
    // after it is not tried, yet it stays in the tree with its count.
    ViewHost host(
        ViewThatFits({View(Color::red()).frame(150, 20), View(Counter{})}, {.horizontal = true, .vertical = false}),
        fixedOptions({100, 20}));
    host.tap({50, 10});
    scope.queue().runUntilIdle();
    ASSERT_TRUE(host.root().findText("count 1"));
    host.setProposal({200, 20});
    host.update();
    // At 200 points the 150-point box fits and is shown, so no text is left.
    EXPECT_TRUE(host.root().texts().empty());
    host.setProposal({100, 20});
    host.update();
    EXPECT_EQ(host.root().texts(), std::vector<std::string>{"count 1"});
}

TEST_F(StateTest, RemovalDropsState) {
    auto make = [](bool shown) { return VStack({ifThen(shown, View(Counter{}))}); };
    ViewHost host(make(true), fixedOptions({100, 20}));
    host.tap({50, 10});
    scope.queue().runUntilIdle();
    host.setRootView(make(false));
    // This update evaluates a tree without the counter, and that is what drops its state; the
    // counter shown afterwards is a new one.
    host.update();
    host.setRootView(make(true));
    host.update();
    EXPECT_TRUE(host.root().findText("count 0"));
}

TEST_F(StateTest, ObservedObjectsTriggerReevaluation) {
    auto model = std::make_shared<Model>();
    ViewHost host(View(Titled{model}), fixedOptions({100, 20}));
    model->title.set("second");
    scope.queue().runUntilIdle();
    EXPECT_EQ(host.root().texts(), std::vector<std::string>{"second"});
}

TEST_F(StateTest, StateObjectsAreMadeOncePerIdentity) {
    auto makes = std::make_shared<int>(0);
    ViewHost host(View(Lazy{makes}), fixedOptions({100, 20}));
    host.update();
    host.update();
    // The host's construction and the two updates evaluate the view, yet the factory has run once.
    EXPECT_EQ(*makes, 1);
}

TEST_F(StateTest, LifecycleActionsRunOnTheMainQueue) {
    // The actions hold the log by reference, so it is declared before the host and outlives it.
    std::vector<std::string> log;
    auto make = [&](bool shown, int value) {
        return VStack({ifThen(shown, Text("x").onAppear([&] { log.push_back("appear"); }).onDisappear([&] {
                           log.push_back("disappear");
                       })),
                       Text("v").onChange<int>(value, [&](const int& o, const int& n) {
                           log.push_back("change " + std::to_string(o) + "->" + std::to_string(n));
                       })});
    };
    ViewHost host(make(true, 1), fixedOptions({100, 100}));
    // The first evaluation has only queued the appear action. The initial value 1 counts as no
    // change and logs nothing, even after the queue has run.
    EXPECT_TRUE(log.empty());
    scope.queue().runUntilIdle();
    EXPECT_EQ(log, std::vector<std::string>{"appear"});
    host.setRootView(make(true, 1));
    host.update();
    scope.queue().runUntilIdle();
    EXPECT_EQ(log.size(), 1u);
    host.setRootView(make(false, 2));
    host.update();
    scope.queue().runUntilIdle();
    // The text's removal is reported before the other view's change of value, in tree order.
    EXPECT_EQ(log, (std::vector<std::string>{"appear", "disappear", "change 1->2"}));
}

TEST_F(StateTest, TasksAreCancelledOnDisappear) {
    std::optional<Dispatch::CancellationToken> token;
    auto make = [&](bool shown) {
        return VStack({ifThen(shown, Text("x").task([&](const Dispatch::CancellationToken& t) { token = t; }))});
    };
    ViewHost host(make(true), fixedOptions({100, 100}));
    scope.queue().runUntilIdle();
    ASSERT_TRUE(token);
    EXPECT_FALSE(token->isCancelled());
    host.setRootView(make(false));
    host.update();
    // Cancellation happens within update(), with no need to run the queue.
    EXPECT_TRUE(token->isCancelled());
}

}  // namespace
}  // namespace DeclarativeUI

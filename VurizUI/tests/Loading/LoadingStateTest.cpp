/*
 * Checks how tasks and guards drive a LoadingState and when its change callback fires. The state
 * counts as loading while at least one begun task has not been stopped, and the callback runs on
 * every begin and every task stop.
 */
#include "VurizUI/Loading/LoadingState.h"

#include <gtest/gtest.h>

#include <utility>

namespace VurizUI {
namespace {

// The callback holds this, so a Counted must stay where it was made: a copy would share the state
// but leave the callback counting into the first object.
struct Counted {
    int notifications = 0;
    std::shared_ptr<LoadingState> state = LoadingState::make([this] { ++notifications; });
};

TEST(LoadingState, IsLoadingUntilEveryTaskStopsInAnyOrder) {
    for (bool aFirst : {true, false}) {
        Counted c;
        EXPECT_FALSE(c.state->isLoading());
        auto a = c.state->begin();
        auto b = c.state->begin();
        EXPECT_NE(a.id, b.id);
        (aFirst ? a : b).stop();
        EXPECT_TRUE(c.state->isLoading());
        (aFirst ? b : a).stop();
        EXPECT_FALSE(c.state->isLoading());
        // Two begins and two stops.
        EXPECT_EQ(c.notifications, 4);
    }
}

TEST(LoadingState, NotifiesOnEveryStopEvenOfAStoppedTask) {
    Counted c;
    int loadingWhenNotified = -1;
    std::shared_ptr<LoadingState> state;
    // The callback can only reach the state through this variable, which is still null until make
    // returns, hence the check.
    state = LoadingState::make([&] { loadingWhenNotified = state ? state->isLoading() : -1; });
    auto task = state->begin();
    EXPECT_EQ(loadingWhenNotified, 1);  // sent after the set changed
    task.stop();
    EXPECT_EQ(loadingWhenNotified, 0);
    auto other = c.state->begin();
    other.stop();
    other.stop();
    // One begin and two stops: the repeated stop changes nothing but still notifies.
    EXPECT_EQ(c.notifications, 3);
    EXPECT_FALSE(c.state->isLoading());
}

TEST(LoadingState, AStopAfterTheStateIsGoneDoesNothing) {
    LoadingState::Task task;
    {
        Counted c;
        task = c.state->begin();
    }
    // The callback points into the destroyed Counted, so a notification here would write to a dead
    // object.
    task.stop();  // no failure
}

TEST(LoadingState, ADroppedTaskKeepsLoadingButAGuardStopsItsTask) {
    Counted c;
    { auto dropped = c.state->begin(); }
    EXPECT_TRUE(c.state->isLoading());

    Counted g;
    {
        LoadingState::Guard guard(*g.state);
        EXPECT_TRUE(g.state->isLoading());
        LoadingState::Guard moved(std::move(guard));
        EXPECT_TRUE(g.state->isLoading());
    }
    EXPECT_FALSE(g.state->isLoading());
    EXPECT_EQ(g.notifications, 2);  // one begin, one stop: the moved-from guard stops nothing

    LoadingState::Guard early(*g.state);
    early.stop();
    early.stop();
    EXPECT_FALSE(g.state->isLoading());
    // Two more than before: unlike a task, a guard stopped twice notifies once.
    EXPECT_EQ(g.notifications, 4);
}

}  // namespace
}  // namespace VurizUI

#include "UserNotifications/ExtensionActivity.h"

#include <gtest/gtest.h>

namespace UserNotifications {
namespace {

// Once the host has found no work running and ends the process, nothing new may start, or it would
// be cut off midway; a run of the host that starts afterwards in the same process may start work again.
TEST(ExtensionActivity, NothingNewStartsOnceTheHostEndsTheProcess) {
    ExtensionActivity::resume();
    auto running = ExtensionActivity::beginUnlessEnding("round");
    ASSERT_NE(running, nullptr);
    EXPECT_FALSE(ExtensionActivity::endWhenIdle(Dispatch::MonotonicClock::now()));  // time is up: still running
    EXPECT_EQ(ExtensionActivity::beginUnlessEnding("late round"), nullptr);
    running->end();
    EXPECT_TRUE(ExtensionActivity::endWhenIdle(Dispatch::MonotonicClock::now()));
    EXPECT_EQ(ExtensionActivity::beginUnlessEnding("late round"), nullptr);
    EXPECT_EQ(ExtensionActivity::runningCount(), 0u);

    ExtensionActivity::resume();
    EXPECT_NE(ExtensionActivity::beginUnlessEnding("next run's round"), nullptr);
}

}  // namespace
}  // namespace UserNotifications

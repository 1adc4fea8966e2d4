/*
 * Tests the registry together with the activities it starts: listing, state and token streams,
 * ending, and the shared instance. Each test plays the system side itself by starting, changing or
 * removing activities. Streams are read through a `Recorder` on the main queue, so a test first
 * makes its calls, then runs the queue until idle, and only then looks at what was delivered.
 */
#include "ActivityKit/ActivityRegistry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Dispatch/MainQueue.h"

using ActivityKit::ActivityRegistry;
using ActivityKit::ActivityState;
using ActivityKit::ActivityUIDismissalPolicy;
using ActivityKit::PushToken;
using Reactive::StreamTermination;

namespace {

// The smallest attributes type the tests need: `name` is the fixed part and `step` the part that
// content updates replace.
struct Ride {
    struct ContentState {
        int step = 0;
        friend bool operator==(const ContentState&, const ContentState&) = default;
    };
    std::string name;
};

}  // namespace

// Stands at global scope because `std::hash` can't be specialized from inside the unnamed
// namespace, and before the `static_assert`, which needs it. It hashes `step`, the one field
// equality compares, so equal states hash alike.
template <>
struct std::hash<Ride::ContentState> {
    std::size_t operator()(const Ride::ContentState& s) const noexcept { return std::hash<int>{}(s.step); }
};

static_assert(ActivityKit::ActivityAttributes<Ride>);

namespace {

// Records what a stream delivered, read on the main queue.
template <typename T>
struct Recorder {
    std::vector<T> values;
    // Empty until the stream ends, so a test can tell an open stream from a finished one.
    std::optional<StreamTermination> end;
    Reactive::AnyCancellable token;

    // Both handlers capture `this`, so the recorder must stay where it is and outlive the
    // deliveries.
    void follow(const Reactive::AsyncStream<T>& stream) {
        token = stream.subscribe([this](T v) { values.push_back(std::move(v)); },
                                 [this](StreamTermination how) { end = how; }, Dispatch::mainQueue());
    }
};

// Gives each test its own registry, so listed activities and the id counter start afresh. The
// queue scope is declared first and is therefore destroyed after the registry.
class ActivityRegistryTest : public ::testing::Test {
protected:
    Dispatch::MainQueueTestScope mainQueue;
    std::shared_ptr<ActivityRegistry<Ride>> registry = ActivityRegistry<Ride>::make();
};

}  // namespace

TEST_F(ActivityRegistryTest, StartListsInOrderAndTellsEveryFollower) {
    Recorder<ActivityRegistry<Ride>::ActivityPointer> first, second;
    first.follow(registry->activityUpdates());
    const auto a = registry->start({"a"}, {{1}});
    second.follow(registry->activityUpdates());
    // A given id leaves the counter alone: the first activity got "activity-1" and this one takes
    // none.
    const auto b = registry->start({"b"}, {{2}}, "fixed-id");
    mainQueue.queue().runUntilIdle();

    ASSERT_EQ(registry->activities().size(), 2u);
    EXPECT_EQ(registry->activities()[0], a);
    EXPECT_EQ(registry->activities()[1], b);
    EXPECT_EQ(b->id(), "fixed-id");
    EXPECT_NE(a->id(), b->id());
    EXPECT_EQ(a->attributes().name, "a");
    EXPECT_EQ(a->content().state.step, 1);
    EXPECT_EQ(first.values, (std::vector{a, b}));
    EXPECT_EQ(second.values, (std::vector{b}));  // only activities started after it was made
}

// Six calls give four values: the repeated `stale` and the `active` after `dismissed` are dropped.
TEST_F(ActivityRegistryTest, StateUpdatesTellChangesAndFinishAtDismissal) {
    const auto activity = registry->start({"a"}, {{1}});
    Recorder<ActivityState> states;
    states.follow(activity->activityStateUpdates());
    activity->setActivityState(ActivityState::stale);
    activity->setActivityState(ActivityState::stale);  // unchanged: not told
    activity->setActivityState(ActivityState::active);
    activity->setActivityState(ActivityState::ended);
    activity->setActivityState(ActivityState::dismissed);
    activity->setActivityState(ActivityState::active);  // dismissed is final
    mainQueue.queue().runUntilIdle();

    EXPECT_EQ(states.values, (std::vector{ActivityState::stale, ActivityState::active, ActivityState::ended,
                                          ActivityState::dismissed}));
    EXPECT_EQ(states.end, StreamTermination::finished);
    EXPECT_EQ(activity->activityState(), ActivityState::dismissed);

    // A follower that comes after dismissal gets no value, not even the final state, just the end
    // of the stream.
    Recorder<ActivityState> late;
    late.follow(activity->activityStateUpdates());
    mainQueue.queue().runUntilIdle();
    EXPECT_TRUE(late.values.empty());
    EXPECT_EQ(late.end, StreamTermination::finished);
}

// The early follower gets tokens 1 and 2 as they arrive. The late one gets 1 from the stored token
// and 2 live, so both see the same list.
TEST_F(ActivityRegistryTest, PushTokensStartWithTheCurrentOne) {
    const auto activity = registry->start({"a"}, {{1}});
    Recorder<PushToken> early;
    early.follow(activity->pushTokenUpdates());
    activity->receivePushToken({1});
    Recorder<PushToken> late;
    late.follow(activity->pushTokenUpdates());
    activity->receivePushToken({2});
    // Removal dismisses the activity, which finishes the token streams; token 3 then comes too
    // late to be told.
    registry->remove(activity->id());
    activity->receivePushToken({3});
    mainQueue.queue().runUntilIdle();

    EXPECT_EQ(early.values, (std::vector<PushToken>{{1}, {2}}));
    EXPECT_EQ(late.values, (std::vector<PushToken>{{1}, {2}}));
    EXPECT_EQ(early.end, StreamTermination::finished);
    EXPECT_TRUE(registry->activities().empty());
    EXPECT_EQ(activity->activityState(), ActivityState::dismissed);
}

TEST_F(ActivityRegistryTest, EndFollowsTheDismissalPolicyAndCompletesOnTheMainQueue) {
    const auto immediate = registry->start({"a"}, {{1}});
    const auto standard = registry->start({"b"}, {{1}});
    Recorder<ActivityState> states;
    states.follow(immediate->activityStateUpdates());
    int completions = 0;
    // No final content is passed here, while the other activity ends with content whose step 9
    // replaces its 1.
    immediate->end(std::nullopt, ActivityUIDismissalPolicy::immediate, [&] { ++completions; });
    standard->end(ActivityKit::ActivityContent<Ride::ContentState>{{9}}, ActivityUIDismissalPolicy::systemDefault,
                  [&] { ++completions; });
    // Completions are queued on the main queue, so none has run before the queue does, even for
    // the immediate policy.
    EXPECT_EQ(completions, 0);
    mainQueue.queue().runUntilIdle();

    EXPECT_EQ(completions, 2);
    EXPECT_EQ(states.values, (std::vector{ActivityState::dismissed}));  // straight from active
    EXPECT_EQ(standard->activityState(), ActivityState::ended);
    EXPECT_EQ(standard->content().state.step, 9);
    ASSERT_EQ(immediate->endRequests().size(), 1u);
    EXPECT_FALSE(immediate->endRequests()[0].content);
    EXPECT_EQ(immediate->endRequests()[0].dismissalPolicy, ActivityUIDismissalPolicy::immediate);
    EXPECT_EQ(registry->activities().size(), 2u);  // listed until the system removes them
}

TEST_F(ActivityRegistryTest, EnabledFlagAndSharedRegistry) {
    EXPECT_TRUE(registry->areActivitiesEnabled());
    registry->setActivitiesEnabled(false);
    EXPECT_FALSE(registry->areActivitiesEnabled());

    // The shared registry outlives a single test, so it is reset before use as well as after.
    ActivityRegistry<Ride>::resetSharedForTesting();
    const auto shared = ActivityRegistry<Ride>::shared();
    EXPECT_EQ(shared, ActivityRegistry<Ride>::shared());
    (void)shared->start({"s"}, {{1}});
    ActivityRegistry<Ride>::resetSharedForTesting();
    // Asks for the shared registry again, because `shared` still points to the replaced one with
    // its activity.
    EXPECT_TRUE(ActivityRegistry<Ride>::shared()->activities().empty());
}

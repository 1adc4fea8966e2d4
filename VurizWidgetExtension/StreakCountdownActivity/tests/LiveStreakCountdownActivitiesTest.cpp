/*
 * Tests the live controller against a registry that stands for the platform's list of activities.
 * Each test starts activities in chosen states, calls the controller and runs the main queue until
 * idle, because completions and watcher callbacks arrive through that queue. The results are
 * checked through the returned cards, the end requests each activity received and the ids the
 * controller recorded as ended by itself. The last test runs the same operations on the controller
 * for unsupported systems, which leaves activities alone.
 */
#include "StreakCountdownActivity/LiveStreakCountdownActivities.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Dispatch/MainQueue.h"
#include "Foundation/ProcessInfo.h"
#include "StreakCountdownActivity/UnsupportedStreakCountdownActivities.h"
#include "support/Printers.h"

using ActivityKit::ActivityState;
using ActivityKit::ActivityUIDismissalPolicy;
using Foundation::Date;
using StreakCountdownActivity::LiveStreakCountdownActivities;
using StreakCountdownActivity::StreakCountdownActivityAttributes;
using StreakCountdownActivity::StreakCountdownActivityControlling;
using StreakCountdownActivity::StreakCountdownAnalyticsCard;
using StreakCountdownActivity::StreakCountdownServerEnd;
using StreakCountdownActivity::StreakCountdownUpdateTokenArrival;
using StreakCountdownActivity::UnsupportedStreakCountdownActivities;
using ContentState = StreakCountdownActivityAttributes::ContentState;
using Registry = LiveStreakCountdownActivities::Registry;
using Cards = std::vector<StreakCountdownAnalyticsCard>;

// Checked at compile time, so attributes that stop meeting the concept break the build and not a
// test run.
static_assert(ActivityKit::ActivityAttributes<StreakCountdownActivityAttributes>);

namespace {

// Deadlines are offsets from this fixed instant, which is also passed as the current time, so no
// result depends on the real clock.
const Date kNow = Date::withTimeIntervalSince1970(1'700'000'000);

// One activity to start: its attributes and the parts of its content the tests vary.
struct Spec {
    std::string cardId;
    std::optional<std::string> userId;
    // An hour ahead, so an activity counts as expired at `kNow` only when a test sets an earlier
    // deadline.
    double deadlineFromNow = 3600;
    // Tells the cards apart in expectations, since `card` fixes the other two values.
    std::int64_t streakCount = 1;
    // When unset, the deadline decides whether an end was early; when set, the flag wins over the
    // deadline.
    std::optional<bool> isEarlyEnd;
};

// The card expected for an activity made by `start`. Its scene and day must agree with the content
// built there, or the card comparisons fail.
StreakCountdownAnalyticsCard card(std::int64_t streakCount) {
    return StreakCountdownAnalyticsCard("scene_1", "2024-05-01", streakCount);
}

// Holds one queue, one registry and one controller for each test. The helpers pair every
// asynchronous call with a run of the queue and fail when its completion does not arrive.
class LiveStreakCountdownActivitiesTest : public ::testing::Test {
protected:
    // Declared first so that it is destroyed last, after the controller that relies on the main
    // queue.
    Dispatch::MainQueueTestScope mainQueue;
    std::shared_ptr<Registry> registry = Registry::make();
    std::unique_ptr<LiveStreakCountdownActivities> controller =
        std::make_unique<LiveStreakCountdownActivities>(registry);

    // Puts an activity in the registry and then moves it to `state`. The returned pointer lets a
    // test drive the platform's side: change its content, send a token or dismiss it.
    Registry::ActivityPointer start(const Spec& spec, ActivityState state = ActivityState::active) {
        auto content = ContentState::make(kNow + spec.deadlineFromNow, spec.streakCount, 0, "2024-05-01", 1);
        content.isEarlyEnd = spec.isEarlyEnd;
        auto activity = registry->start({.cioInstanceId = spec.cardId, .userId = spec.userId}, {content});
        activity->setActivityState(state);
        return activity;
    }
    // Call this before checking anything that arrives through the main queue.
    void settle() { mainQueue.queue().runUntilIdle(); }

    // The optional keeps a completion that never ran apart from one that ran with an empty list.
    // The callback writes to a local, so the queue must run before this returns.
    Cards endExpired(Date now) {
        std::optional<Cards> result;
        controller->endExpiredActivities(now, [&](Cards cards) { result = std::move(cards); });
        settle();
        EXPECT_TRUE(result) << "completion not called";
        return result.value_or(Cards{});
    }
    // Works as `endExpired` does, for records that also carry the owner.
    std::vector<StreakCountdownServerEnd> endServerEnded(Date now) {
        std::optional<std::vector<StreakCountdownServerEnd>> result;
        controller->endServerEndedActivities(now, [&](auto records) { result = std::move(records); });
        settle();
        EXPECT_TRUE(result) << "completion not called";
        return result.value_or(std::vector<StreakCountdownServerEnd>{});
    }
    // Checks both sides of the contract: the completion must not run inside the call, and must
    // have run once the queue is idle.
    void finish(const std::function<void(std::function<void()>)>& operation) {
        bool done = false;
        operation([&] { done = true; });
        EXPECT_FALSE(done) << "completion ran inside the call";
        settle();
        EXPECT_TRUE(done) << "completion not called";
    }
    // Returns whether the controller asked the platform to end `activity`, once, as it must.
    static bool endedOnceImmediately(const Registry::ActivityPointer& activity) {
        const auto requests = activity->endRequests();
        // The size is tested first, which guards the index. A matching request brings no new
        // content and asks for removal at once.
        return requests.size() == 1 && !requests[0].content &&
               requests[0].dismissalPolicy == ActivityUIDismissalPolicy::immediate;
    }
};

}  // namespace

// With nothing to end, completions must still arrive, asynchronously and with empty results;
// otherwise a caller waiting on one would hang.
TEST_F(LiveStreakCountdownActivitiesTest, NothingRunning) {
    EXPECT_TRUE(controller->activeDeadlines().empty());
    EXPECT_EQ(controller->currentCard(), std::nullopt);
    EXPECT_EQ(controller->externallyEndedCard(), std::nullopt);
    EXPECT_TRUE(endExpired(kNow).empty());
    EXPECT_TRUE(endServerEnded(kNow).empty());
    finish([&](auto done) { controller->dismissEndedActivities(done); });
    finish([&](auto done) { controller->endAllActivities(done); });
    finish([&](auto done) { controller->endActivities(std::nullopt, done); });
}

// Active and stale activities count as running, even past their deadline, until the controller
// ends them. Ended and dismissed ones do not.
TEST_F(LiveStreakCountdownActivitiesTest, ReadsSkipWhatTheControllerEnded) {
    const auto first = start({.cardId = "a", .deadlineFromNow = -10, .streakCount = 1});
    start({.cardId = "b", .deadlineFromNow = 100, .streakCount = 2}, ActivityState::stale);
    start({.cardId = "c", .streakCount = 3}, ActivityState::ended);
    start({.cardId = "d", .streakCount = 4}, ActivityState::dismissed);
    EXPECT_EQ(controller->activeDeadlines(), (std::vector{kNow - 10, kNow + 100}));
    EXPECT_EQ(controller->currentCard(), card(1));
    // Of the two that are no longer running, only the ended one counts; the dismissed one is
    // skipped.
    EXPECT_EQ(controller->externallyEndedCard(), card(3));

    // Ending "a" records its id, and from then on the reads pass over it: its deadline is gone and
    // the current card moves on to "b".
    EXPECT_EQ(endExpired(kNow), Cards{card(1)});
    EXPECT_TRUE(controller->locallyEndedIDs().contains(first->id()));
    EXPECT_EQ(controller->activeDeadlines(), (std::vector{kNow + 100}));
    EXPECT_EQ(controller->currentCard(), card(2));
}

// An activity the controller has ended can stay listed for a while. The deadlines leave it out,
// but the current card still uses it when there is no better one.
TEST_F(LiveStreakCountdownActivitiesTest, CurrentCardFallsBackToTheFirstListedActivity) {
    const auto only = start({.cardId = "a", .deadlineFromNow = 0, .streakCount = 7});
    EXPECT_EQ(endExpired(kNow), Cards{card(7)});
    ASSERT_EQ(registry->activities().size(), 1u);  // still listed by the platform
    EXPECT_TRUE(controller->activeDeadlines().empty());
    EXPECT_EQ(controller->currentCard(), card(7));
}

// A deadline equal to now is already expired, while one a second later is not. An activity in the
// ended state is left alone however old its deadline is.
TEST_F(LiveStreakCountdownActivitiesTest, EndExpiredActivities) {
    const auto atNow = start({.cardId = "a", .deadlineFromNow = 0, .streakCount = 1});
    const auto later = start({.cardId = "b", .deadlineFromNow = 1, .streakCount = 2});
    const auto past = start({.cardId = "c", .deadlineFromNow = -60, .streakCount = 3});
    const auto endedPast = start({.cardId = "d", .deadlineFromNow = -60, .streakCount = 4}, ActivityState::ended);

    EXPECT_EQ(endExpired(kNow), (Cards{card(1), card(3)}));
    EXPECT_TRUE(endedOnceImmediately(atNow));
    EXPECT_TRUE(endedOnceImmediately(past));
    EXPECT_TRUE(later->endRequests().empty());
    EXPECT_TRUE(endedPast->endRequests().empty());
    EXPECT_TRUE(endExpired(kNow).empty());  // nothing twice
}

// Both calls are made before the queue runs, so their work overlaps. Every activity must get one
// end request and appear in one of the two results, never in both.
TEST_F(LiveStreakCountdownActivitiesTest, OverlappingCallsEndEachActivityOnce) {
    const auto a = start({.cardId = "a", .deadlineFromNow = -1, .streakCount = 1});
    const auto b = start({.cardId = "b", .deadlineFromNow = -1, .streakCount = 2});
    std::optional<Cards> first, second;
    controller->endExpiredActivities(kNow, [&](Cards cards) { first = std::move(cards); });
    controller->endExpiredActivities(kNow, [&](Cards cards) { second = std::move(cards); });
    settle();
    // The first call does not take the whole list: it reports one activity, and the second call
    // reports the other.
    EXPECT_EQ(first, Cards{card(1)});
    EXPECT_EQ(second, Cards{card(2)});  // a was ended by the first call while it waited
    EXPECT_TRUE(endedOnceImmediately(a));
    EXPECT_TRUE(endedOnceImmediately(b));
}

// Runs the same check on five operations that end activities. The order matters because the
// dismissal watcher tells a user's swipe from the controller's own ending by the recorded id;
// recorded too late, the controller's ending would be reported as a swipe.
TEST_F(LiveStreakCountdownActivitiesTest, EveryEndingRecordsTheIdBeforeThePlatformEndsTheActivity) {
    struct Case {
        const char* name;
        ActivityState state;
        // Brings the operations to one shape; those that return results have them dropped, as only
        // the completion matters here.
        std::function<void(LiveStreakCountdownActivities&, std::function<void()>)> end;
    };
    const Case cases[] = {
        {"expired", ActivityState::active,
         [](auto& c, auto done) { c.endExpiredActivities(kNow, [done](Cards) { done(); }); }},
        {"server_ended", ActivityState::ended,
         [](auto& c, auto done) { c.endServerEndedActivities(kNow, [done](auto) { done(); }); }},
        {"dismiss_ended", ActivityState::ended, [](auto& c, auto done) { c.dismissEndedActivities(done); }},
        {"end_all", ActivityState::active, [](auto& c, auto done) { c.endAllActivities(done); }},
        {"not_belonging", ActivityState::active, [](auto& c, auto done) { c.endActivities("u2", done); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One set of values suits every case: the deadline has passed for the expiry call, the
        // flag marks an early end despite that deadline, and owner "u1" does not match the "u2"
        // passed by the last case.
        const auto activity =
            start({.cardId = "a", .userId = "u1", .deadlineFromNow = -1, .isEarlyEnd = true}, c.state);
        // Follows the platform's side without a queue: runs inside the end call itself.
        std::optional<bool> recordedWhenDismissed;
        auto watcher = activity->activityStateUpdates().subscribe(
            [&](ActivityState next) {
                if (next == ActivityState::dismissed) {
                    recordedWhenDismissed = controller->locallyEndedIDs().contains(activity->id());
                }
            },
            [](Reactive::StreamTermination) {});
        finish([&](auto done) { c.end(*controller, done); });
        // The optional is empty if the activity was never dismissed and false if the id came too
        // late; comparing with true fails in both cases.
        EXPECT_EQ(recordedWhenDismissed, true);
    }
}

// An ended activity counts as ended by the server when its flag is true, or when the flag is unset
// and the deadline is still ahead. So "b" is left out although it has 60 seconds to go, and "c" is
// taken although its deadline passed 60 seconds ago.
TEST_F(LiveStreakCountdownActivitiesTest, ServerEndedActivities) {
    const auto early =
        start({.cardId = "a", .userId = "u1", .deadlineFromNow = 60, .streakCount = 1}, ActivityState::ended);
    const auto flaggedLate =
        start({.cardId = "b", .deadlineFromNow = 60, .streakCount = 2, .isEarlyEnd = false}, ActivityState::ended);
    const auto flaggedEarly =
        start({.cardId = "c", .deadlineFromNow = -60, .streakCount = 3, .isEarlyEnd = true}, ActivityState::ended);
    const auto running = start({.cardId = "d", .deadlineFromNow = 60, .streakCount = 4});

    // The owner travels with the card, and an activity without one gives an empty owner.
    EXPECT_EQ(endServerEnded(kNow), (std::vector<StreakCountdownServerEnd>{{card(1), "u1"}, {card(3), std::nullopt}}));
    EXPECT_TRUE(endedOnceImmediately(early));
    EXPECT_TRUE(endedOnceImmediately(flaggedEarly));
    EXPECT_TRUE(flaggedLate->endRequests().empty());
    EXPECT_TRUE(running->endRequests().empty());
    // "b" was not taken by the call above, so it is still there to be read as ended from outside.
    EXPECT_EQ(controller->externallyEndedCard(), card(2));

    // This call ignores flag and deadline: it clears the ended activity left over and does not
    // touch the running one.
    finish([&](auto done) { controller->dismissEndedActivities(done); });
    EXPECT_TRUE(endedOnceImmediately(flaggedLate));
    EXPECT_TRUE(running->endRequests().empty());
    EXPECT_EQ(controller->externallyEndedCard(), std::nullopt);
}

// An activity is ended when it has an owner and that owner is not the signed-in user. Signed out,
// that means each activity with an owner; one without an owner is kept in both cases.
TEST_F(LiveStreakCountdownActivitiesTest, EndActivitiesNotBelongingToAUser) {
    struct Case {
        const char* name;
        std::optional<std::string> signedIn;
        std::vector<bool> ended;  // for owners u1, u2, none
    };
    const Case cases[] = {
        {"signed_out", std::nullopt, {true, true, false}},
        {"user_u1", "u1", {false, true, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh registry and controller for each case, so that activities and recorded ids from
        // the case before do not count.
        registry = Registry::make();
        controller = std::make_unique<LiveStreakCountdownActivities>(registry);
        const std::vector activities{start({.cardId = "a", .userId = "u1"}), start({.cardId = "b", .userId = "u2"}),
                                     start({.cardId = "c"})};
        finish([&](auto done) { controller->endActivities(c.signedIn, done); });
        // The activities are in the same order as the owners in `Case::ended`, so one index serves
        // both.
        for (std::size_t i = 0; i < activities.size(); ++i) {
            EXPECT_EQ(!activities[i]->endRequests().empty(), c.ended[i]) << i;
        }
    }
}

// Unlike the expiry call, this one skips nothing: neither an earlier request nor the dismissed
// state keeps an activity from getting another, so two calls give two requests each.
TEST_F(LiveStreakCountdownActivitiesTest, EndAllEndsEveryListedActivity) {
    const auto a = start({.cardId = "a"});
    const auto b = start({.cardId = "b"}, ActivityState::dismissed);
    finish([&](auto done) { controller->endAllActivities(done); });
    finish([&](auto done) { controller->endAllActivities(done); });
    EXPECT_EQ(a->endRequests().size(), 2u);  // whether or not it was ended before
    EXPECT_EQ(b->endRequests().size(), 2u);
}

// Takes one activity through each way of going away. Swipes of active and stale ones are reported,
// also when the activity started after observing began. One that had ended before, and one the
// controller ends itself, are not.
TEST_F(LiveStreakCountdownActivitiesTest, DismissalsReportOnlyUserSwipesOfRunningActivities) {
    Cards dismissed;
    const auto swiped = start({.cardId = "a", .streakCount = 1});
    const auto staleSwiped = start({.cardId = "b", .streakCount = 2}, ActivityState::stale);
    const auto endedFirst = start({.cardId = "c", .streakCount = 3}, ActivityState::ended);
    const auto endedHere = start({.cardId = "d", .deadlineFromNow = -1, .streakCount = 4});
    controller->observeDismissals([&](const StreakCountdownAnalyticsCard& c) { dismissed.push_back(c); });
    const auto startedLater = start({.cardId = "e", .streakCount = 5});
    // Lets the watchers take hold before the states below change.
    settle();

    // The last content counts.
    swiped->setContent({ContentState::make(kNow, 11, 0, "2024-05-01", 2)});
    // The count went from 1 to 11 before the swipe, and the report must show 11.
    swiped->setActivityState(ActivityState::dismissed);
    // Taking an activity off the list is reported as a dismissal too, not only a change of state.
    registry->remove(staleSwiped->id());
    // It had ended before it was dismissed, so no report follows.
    endedFirst->setActivityState(ActivityState::dismissed);
    EXPECT_EQ(endExpired(kNow), Cards{card(4)});  // ends straight to dismissed: the id is already recorded
    startedLater->setActivityState(ActivityState::dismissed);
    settle();

    EXPECT_EQ(dismissed, (Cards{card(11), card(2), card(5)}));
}

// Observing again must replace the earlier handler, not add to it. The first set of handlers stays
// silent and the second hears each event once, for the activity from before as well as for the new
// one.
TEST_F(LiveStreakCountdownActivitiesTest, RepeatedObserveCallsReplaceTheirWatchers) {
    const auto existing = start({.cardId = "a", .streakCount = 1});
    int firstDismissals = 0, secondDismissals = 0, firstStarts = 0, secondStarts = 0;
    std::vector<std::string> firstTokens, secondTokens;
    controller->observeDismissals([&](const auto&) { ++firstDismissals; });
    controller->observeActivityStarts([&](auto done) { ++firstStarts, done(); });
    controller->observePushTokenUpdates([&](const auto& arrival) { firstTokens.push_back(arrival.activityId); });
    // The first watchers are running by now, so the calls below replace live ones and not ones
    // still waiting to begin.
    settle();
    controller->observeDismissals([&](const auto&) { ++secondDismissals; });
    controller->observeActivityStarts([&](auto done) { ++secondStarts, done(); });
    controller->observePushTokenUpdates([&](const auto& arrival) { secondTokens.push_back(arrival.activityId); });
    const auto added = start({.cardId = "b", .streakCount = 2});
    settle();

    existing->receivePushToken({1});
    added->receivePushToken({2});
    existing->setActivityState(ActivityState::dismissed);
    added->setActivityState(ActivityState::dismissed);
    settle();

    EXPECT_EQ(firstDismissals, 0);
    EXPECT_EQ(secondDismissals, 2);
    EXPECT_EQ(firstStarts, 0);
    // Only "b" counts as a start; "a" was already running when observing began.
    EXPECT_EQ(secondStarts, 1);
    EXPECT_TRUE(firstTokens.empty());
    // Tokens differ from starts here: an activity that was already running is followed as well.
    EXPECT_EQ(secondTokens, (std::vector<std::string>{existing->id(), added->id()}));
}

// The handler gets a `done` callback, and the next start is held back until it is called, so two
// runs never overlap.
TEST_F(LiveStreakCountdownActivitiesTest, StartHandlerRunsOneAfterTheOther) {
    std::vector<std::function<void()>> pendingDone;
    int runs = 0;
    controller->observeActivityStarts([&](std::function<void()> done) {
        ++runs;
        // Stored and not called, which leaves the test to decide when each run is over.
        pendingDone.push_back(std::move(done));
    });
    start({.cardId = "a"});
    start({.cardId = "b"});
    settle();
    EXPECT_EQ(runs, 1);  // the second waits for the first
    pendingDone[0]();
    pendingDone[0]();  // a second call of done changes nothing
    settle();
    EXPECT_EQ(runs, 2);
    pendingDone[1]();
    settle();
    // Both starts have been handled, so finishing the second run brings no third.
    EXPECT_EQ(runs, 2);
}

// An arrival carries the activity's id, card id, owner, analytics card and deadline, for
// activities from before and after observing began.
TEST_F(LiveStreakCountdownActivitiesTest, PushTokenArrivalsDescribeTheActivity) {
    std::vector<StreakCountdownUpdateTokenArrival> arrivals;
    const auto existing = start({.cardId = "card-a", .userId = "u1", .deadlineFromNow = 60, .streakCount = 1});
    controller->observePushTokenUpdates([&](const auto& arrival) { arrivals.push_back(arrival); });
    const auto added = start({.cardId = "card-b", .deadlineFromNow = 120, .streakCount = 2});
    settle();
    // Changed before the token comes in: the arrival must show count 8 and the deadline 30 seconds
    // ahead, not the 1 and 60 it started with.
    existing->setContent({ContentState::make(kNow + 30, 8, 0, "2024-05-01", 2)});
    existing->receivePushToken({0xAB});
    added->receivePushToken({0xCD});
    settle();

    EXPECT_EQ(arrivals, (std::vector<StreakCountdownUpdateTokenArrival>{
                            {existing->id(), "card-a", "u1", card(8), kNow + 30},
                            {added->id(), "card-b", std::nullopt, card(2), kNow + 120},
                        }));
}

// Afterwards one event of each observed kind takes place, a start, a token and a dismissal, so a
// watcher that outlived the controller would raise the count.
TEST_F(LiveStreakCountdownActivitiesTest, DestroyingTheControllerStopsEveryWatcher) {
    int calls = 0;
    const auto activity = start({.cardId = "a"});
    controller->observeDismissals([&](const auto&) { ++calls; });
    controller->observeActivityStarts([&](auto done) { ++calls, done(); });
    controller->observePushTokenUpdates([&](const auto&) { ++calls; });
    settle();
    // The handlers refer to a local of this test; after this point none of them may run.
    controller.reset();
    start({.cardId = "b"});
    activity->receivePushToken({1});
    activity->setActivityState(ActivityState::dismissed);
    settle();
    EXPECT_EQ(calls, 0);
}

// The controller may be released on a thread other than the main one, and its watchers must stop
// all the same.
TEST_F(LiveStreakCountdownActivitiesTest, DestroyedOffTheMainQueueStopsWatchers) {
    int calls = 0;
    const auto activity = start({.cardId = "a"});
    controller->observePushTokenUpdates([&](const auto&) { ++calls; });
    settle();
    // The lambda is mutable because resetting the captured pointer changes it. The join ensures
    // that the destruction is over before the token is sent.
    std::thread([owned = std::move(controller)]() mutable { owned.reset(); }).join();
    activity->receivePushToken({1});  // after the controller went away on another thread
    settle();
    EXPECT_EQ(calls, 0);
}

// Before 17.2 a switched-off setting is not reported as disabled; from 17.2 on the answer follows
// the setting, also when it changes back.
TEST_F(LiveStreakCountdownActivitiesTest, ActivitiesDisabledOnlyFromOs17_2) {
    registry->setActivitiesEnabled(false);
    {
        // The version is replaced only within this block, so the next one can set its own.
        Foundation::ScopedOperatingSystemVersion os({17, 1, 0});
        EXPECT_FALSE(controller->areActivitiesDisabled());
    }
    {
        Foundation::ScopedOperatingSystemVersion os({17, 2, 0});
        EXPECT_TRUE(controller->areActivitiesDisabled());
        registry->setActivitiesEnabled(true);
        EXPECT_FALSE(controller->areActivitiesDisabled());
    }
}

// This controller is given no registry and must act as if nothing runs, although an expired
// activity is there. Its completions still arrive later through the queue, with empty results, and
// its observers stay silent.
TEST_F(LiveStreakCountdownActivitiesTest, UnsupportedControllerIgnoresRunningActivities) {
    const auto activity = start({.cardId = "a", .deadlineFromNow = -1});
    registry->setActivitiesEnabled(false);
    UnsupportedStreakCountdownActivities unsupported;
    EXPECT_TRUE(unsupported.activeDeadlines().empty());
    EXPECT_EQ(unsupported.currentCard(), std::nullopt);
    EXPECT_EQ(unsupported.externallyEndedCard(), std::nullopt);
    // The setting was switched off above, yet this controller does not report it.
    EXPECT_FALSE(unsupported.areActivitiesDisabled());

    int calls = 0;
    unsupported.observeDismissals([&](const auto&) { ++calls; });
    unsupported.observeActivityStarts([&](auto done) { ++calls, done(); });
    unsupported.observePushTokenUpdates([&](const auto&) { ++calls; });
    std::optional<Cards> cards;
    std::optional<std::vector<StreakCountdownServerEnd>> records;
    int completions = 0;
    unsupported.endExpiredActivities(kNow, [&](Cards c) { cards = std::move(c); });
    unsupported.endServerEndedActivities(kNow, [&](auto r) { records = std::move(r); });
    unsupported.dismissEndedActivities([&] { ++completions; });
    unsupported.endAllActivities([&] { ++completions; });
    unsupported.endActivities(std::nullopt, [&] { ++completions; });
    // As with the live controller, no completion may run inside the call.
    EXPECT_EQ(completions, 0);
    // From here on a start, a token and a dismissal take place, one for each handler that must not
    // be called.
    start({.cardId = "b"});
    activity->receivePushToken({1});
    activity->setActivityState(ActivityState::dismissed);
    settle();

    // An optional that was never filled does not equal an empty list, so this also proves that the
    // completion ran.
    EXPECT_EQ(cards, Cards{});
    EXPECT_EQ(records, std::vector<StreakCountdownServerEnd>{});
    EXPECT_EQ(completions, 3);
    EXPECT_EQ(calls, 0);
    // The activity was past its deadline and still got no request to end.
    EXPECT_TRUE(activity->endRequests().empty());
}

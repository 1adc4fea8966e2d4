/*
 * Queries, ends and watches the live activities of an ActivityKit registry. The queries read the
 * registry afresh on each call, while the ending operations go through one sequential runner that
 * differs only in its test and its completion. The ids this runner records are the link between
 * the halves: queries and most tests skip them, and the dismissal watcher uses them to tell the
 * controller's own endings from the user's. Runs and queued teardown share ownership of the state,
 * so it can outlive the controller, whereas long-lived watchers mostly hold it weakly.
 */
#include "StreakCountdownActivity/LiveStreakCountdownActivities.h"

#include <unordered_map>
#include <utility>

#include "Dispatch/MainQueue.h"
#include "Foundation/ProcessInfo.h"
#include "Reactive/AnyCancellable.h"

namespace StreakCountdownActivity {

using ActivityKit::ActivityState;
using ActivityKit::isLive;
using Foundation::Date;
using ActivityPointer = LiveStreakCountdownActivities::Registry::ActivityPointer;

// Confined to the main queue, so nothing here needs a lock.
struct LiveStreakCountdownActivities::State {
    std::shared_ptr<Registry> registry;
    // Checked by the state watchers and the new-activity watchers, because a run or a queued block
    // can keep this state in existence after the controller is gone.
    bool alive = true;  // false once the controller was torn down
    // Ids are added just before the platform is asked to end an activity and are not removed
    // again, so an activity counts as locally ended even while its reported state still lags
    // behind.
    std::unordered_set<std::string> locallyEndedIDs;
    Reactive::AnyCancellable startObservation;
    Reactive::AnyCancellable startHandlerObservation;
    // Keyed by activity id. An entry goes when its stream finishes, which lets an activity
    // delivered again under that id be watched anew.
    std::unordered_map<std::string, Reactive::AnyCancellable> stateObservations;
    Reactive::AnyCancellable updateTokenStartObservation;
    std::unordered_map<std::string, Reactive::AnyCancellable> updateTokenObservations;

    bool isLocallyEnded(const ActivityPointer& activity) const { return locallyEndedIDs.contains(activity->id()); }

    // Cancels every watcher, in the order the controller's teardown promises.
    void tearDown() {
        // Cleared before the first cancel, so that a callback arriving during or after the
        // cancellations does nothing.
        alive = false;
        startObservation.cancel();
        startHandlerObservation.cancel();
        for (auto& [id, watcher] : stateObservations) watcher.cancel();
        updateTokenStartObservation.cancel();
        for (auto& [id, watcher] : updateTokenObservations) watcher.cancel();
        stateObservations.clear();
        updateTokenObservations.clear();
    }
};

using State = LiveStreakCountdownActivities::State;

namespace {

StreakCountdownAnalyticsCard cardOf(const ActivityPointer& activity) {
    return StreakCountdownAnalyticsCard(activity->content().state);
}

// One ending operation in progress: visits `activities` in order; `shouldEnd` decides at each visit.
// Ending records the id, asks the platform to end the activity, and waits for it before visiting on.
struct EndingRun : std::enable_shared_from_this<EndingRun> {
    std::shared_ptr<State> state;
    std::vector<ActivityPointer> activities;
    // Called once per activity when its turn comes, not when the run starts, so it sees changes
    // made while earlier endings were awaited. It may also collect a result for the completion.
    std::function<bool(const ActivityPointer&)> shouldEnd;
    std::function<void()> finished;
    // Index of the activity to visit next; it is the only progress kept between calls of resume().
    std::size_t next = 0;

    // Skips activities until one has to end, then leaves; the platform's completion calls it again
    // for the rest. With three activities of which only the second should end, the first call
    // stops with next at 2, and the second call visits the third and finishes.
    void resume() {
        while (next < activities.size()) {
            const auto& activity = activities[next++];
            if (!shouldEnd(activity)) continue;
            // Must come before end(): the resulting dismissed state could otherwise reach the
            // dismissal watcher first and be reported as the user's doing.
            state->locallyEndedIDs.insert(activity->id());
            // The captured pointer keeps the run in existence between visits, since runEnding
            // drops its own when it returns.
            activity->end(std::nullopt, ActivityKit::ActivityUIDismissalPolicy::immediate,
                          [self = shared_from_this()] { self->resume(); });
            return;
        }
        // Completions never run inside the caller's call: hand over through the main queue.
        Dispatch::mainQueue()->async(std::move(finished));
    }
};

void runEnding(std::shared_ptr<State> state, std::vector<ActivityPointer> activities,
               std::function<bool(const ActivityPointer&)> shouldEnd, std::function<void()> finished) {
    auto run = std::make_shared<EndingRun>();
    run->state = std::move(state);
    run->activities = std::move(activities);
    run->shouldEnd = std::move(shouldEnd);
    // Wrapped so that an empty completion is accepted: the main queue is always given something
    // callable.
    run->finished = [finished = std::move(finished)] {
        if (finished) finished();
    };
    run->resume();
}

// Watches one activity's states; reports a change from running straight to dismissed that the
// controller did not cause.
void startStateWatcher(const std::shared_ptr<State>& state, const ActivityPointer& activity,
                       const std::shared_ptr<const StreakCountdownActivityControlling::DismissalHandler>& handler) {
    // The state owns the watcher, so a strong pointer in the watcher's callbacks would form a
    // cycle and keep both from being freed.
    std::weak_ptr<State> weak = state;
    // Remembers whether the previous state was live, starting from the current one. An activity
    // that passes through a non-live state before being dismissed is therefore not reported, as
    // the flag is already false by then.
    auto wasLive = std::make_shared<bool>(isLive(activity->activityState()));
    auto watcher = activity->activityStateUpdates().subscribe(
        [weak, activity, handler, wasLive](ActivityState next) {
            const auto controller = weak.lock();
            if (next == ActivityState::dismissed && *wasLive && controller && controller->alive &&
                !controller->isLocallyEnded(activity)) {
                (*handler)(cardOf(activity));
            }
            *wasLive = isLive(next);
        },
        [weak, id = activity->id()](Reactive::StreamTermination how) {
            // Only a finished stream removes its own entry. Code that cancels watchers walks the
            // map and clears it itself, so a cancelled stream must leave it alone.
            const auto controller = weak.lock();
            if (how == Reactive::StreamTermination::finished && controller && controller->alive) {
                controller->stateObservations.erase(id);
            }
        },
        Dispatch::mainQueue());
    state->stateObservations.emplace(activity->id(), std::move(watcher));
}

// Watches one activity's push tokens; refers to the activity and the handler only.
Reactive::AnyCancellable tokenWatcher(
    const ActivityPointer& activity,
    const std::shared_ptr<const StreakCountdownActivityControlling::UpdateTokenHandler>& handler) {
    return activity->pushTokenUpdates().subscribe(
        [activity, handler](const ActivityKit::PushToken&) {
            // Read once, so that the card and the deadline in one arrival come from the same
            // content.
            const auto content = activity->content();
            (*handler)(StreakCountdownUpdateTokenArrival{
                .activityId = activity->id(),
                .cardId = activity->attributes().cioInstanceId,
                .userId = activity->attributes().userId,
                .card = StreakCountdownAnalyticsCard(content.state),
                .deadline = content.state.deadline,
            });
        },
        [](Reactive::StreamTermination) {}, Dispatch::mainQueue());
}

// Starts per-activity watchers (through `startWatcher`, which stores them in `watchers`) for the
// listed activities and for every activity started later, once per id. The watcher of new
// activities goes to `newActivities`. A repeated call first cancels what the earlier one started.
void watchEveryActivity(const std::shared_ptr<State>& state, Reactive::AnyCancellable State::* newActivities,
                        std::unordered_map<std::string, Reactive::AnyCancellable> State::* watchers,
                        std::function<void(const std::shared_ptr<State>&, const ActivityPointer&)> startWatcher) {
    ((*state).*newActivities).cancel();
    // The two arguments are pointers to members of State, which lets dismissals and push tokens
    // share this code yet keep separate watchers: restarting one kind leaves the other running.
    for (auto& [id, watcher] : (*state).*watchers) watcher.cancel();
    ((*state).*watchers).clear();

    for (const auto& activity : state->registry->activities()) {
        // The map has to be empty of this id first, because emplace would keep the old watcher and
        // drop the new one.
        if (!((*state).*watchers).contains(activity->id())) startWatcher(state, activity);
    }
    std::weak_ptr<State> weak = state;
    (*state).*newActivities = state->registry->activityUpdates().subscribe(
        [weak, watchers, startWatcher](const ActivityPointer& activity) {
            const auto controller = weak.lock();
            // An activity started around the time of the call may be both listed above and
            // delivered here; the id test keeps it from getting a second watcher.
            if (!controller || !controller->alive || ((*controller).*watchers).contains(activity->id())) return;
            startWatcher(controller, activity);
        },
        [](Reactive::StreamTermination) {}, Dispatch::mainQueue());
}

// Runs the start handler once per delivered activity, one run after the other.
struct StartRuns : std::enable_shared_from_this<StartRuns> {
    StreakCountdownActivityControlling::ActivityStartHandler handler;
    // Activities delivered whose handler run has not begun yet.
    std::size_t pending = 0;
    bool running = false;
    bool cancelled = false;

    // Starts at most one run, and is called after each delivery and each completed run. If two
    // activities arrive together, the first call takes pending from 1 to 0 and runs; the second
    // raises it to 1 and returns, and that run starts when the first reports done. A handler that
    // never calls its callback holds up all later runs.
    void pump() {
        if (cancelled || running || pending == 0) return;
        running = true;
        --pending;
        // Belongs to this run alone, so a repeated call of the callback cannot clear the running
        // flag while the next run is under way.
        auto once = std::make_shared<bool>(false);
        handler([self = shared_from_this(), once] {
            if (std::exchange(*once, true)) return;
            // Going through the main queue keeps the flags on that queue and stops a handler that
            // finishes at once from nesting one run inside another.
            Dispatch::mainQueue()->async([self] {
                self->running = false;
                self->pump();
            });
        });
    }
};

}  // namespace

LiveStreakCountdownActivities::LiveStreakCountdownActivities() : LiveStreakCountdownActivities(Registry::shared()) {}

LiveStreakCountdownActivities::LiveStreakCountdownActivities(std::shared_ptr<Registry> registry)
    : state_(std::make_shared<State>()) {
    state_->registry = std::move(registry);
}

LiveStreakCountdownActivities::~LiveStreakCountdownActivities() {
    if (Dispatch::MainQueue::shared()->isCurrent()) {
        state_->tearDown();
    } else {
        // The block takes its own pointer to the state, since the controller's member is gone by
        // the time it runs.
        Dispatch::mainQueue()->async([state = state_] { state->tearDown(); });
    }
}

const std::unordered_set<std::string>& LiveStreakCountdownActivities::locallyEndedIDs() const {
    return state_->locallyEndedIDs;
}

std::vector<Date> LiveStreakCountdownActivities::activeDeadlines() const {
    std::vector<Date> deadlines;
    for (const auto& activity : state_->registry->activities()) {
        if (isLive(activity->activityState()) && !state_->isLocallyEnded(activity)) {
            deadlines.push_back(activity->content().state.deadline);
        }
    }
    return deadlines;
}

// Prefers the first live activity not ended here. Failing that, it gives the card of the first
// listed activity whatever its state, even one ended here, and none only for an empty list.
std::optional<StreakCountdownAnalyticsCard> LiveStreakCountdownActivities::currentCard() const {
    const auto activities = state_->registry->activities();
    for (const auto& activity : activities) {
        if (isLive(activity->activityState()) && !state_->isLocallyEnded(activity)) return cardOf(activity);
    }
    if (activities.empty()) return std::nullopt;
    return cardOf(activities.front());
}

bool LiveStreakCountdownActivities::areActivitiesDisabled() const {
    // Systems before 17.2 answer false, so the caller does not take a missing feature for one the
    // user switched off.
    if (!Foundation::ProcessInfo::processInfo().isOperatingSystemAtLeast(17, 2)) return false;
    return !state_->registry->areActivitiesEnabled();
}

// Looks at the state alone, without the deadline, unlike endServerEndedActivities, which also asks
// the content whether it ended early.
std::optional<StreakCountdownAnalyticsCard> LiveStreakCountdownActivities::externallyEndedCard() const {
    for (const auto& activity : state_->registry->activities()) {
        if (activity->activityState() == ActivityState::ended && !state_->isLocallyEnded(activity)) {
            return cardOf(activity);
        }
    }
    return std::nullopt;
}

void LiveStreakCountdownActivities::endExpiredActivities(
    Date now, std::function<void(std::vector<StreakCountdownAnalyticsCard>)> completion) {
    // Shared because the test fills the list during the run and the completion empties it
    // afterwards.
    auto cards = std::make_shared<std::vector<StreakCountdownAnalyticsCard>>();
    // A plain reference is enough for the test: the run that holds the test also holds a shared
    // pointer to this state.
    const State& state = *state_;
    runEnding(
        state_, state_->registry->activities(),
        [&state, cards, now](const ActivityPointer& activity) {
            if (!isLive(activity->activityState()) || state.isLocallyEnded(activity)) return false;
            // A deadline equal to now counts as passed: with now at 100, deadlines of 99 and 100
            // end and 101 stays. The value of now is fixed for the whole run, however long the
            // endings take.
            if (activity->content().state.deadline > now) return false;
            cards->push_back(cardOf(activity));
            return true;
        },
        [cards, completion = std::move(completion)] {
            if (completion) completion(std::move(*cards));
        });
}

void LiveStreakCountdownActivities::endServerEndedActivities(
    Date now, std::function<void(std::vector<StreakCountdownServerEnd>)> completion) {
    auto records = std::make_shared<std::vector<StreakCountdownServerEnd>>();
    const State& state = *state_;
    runEnding(
        state_, state_->registry->activities(),
        [&state, records, now](const ActivityPointer& activity) {
            // Ending an already ended activity records its id, so a later call does not report it
            // twice and externallyEndedCard stops returning it.
            if (activity->activityState() != ActivityState::ended || state.isLocallyEnded(activity)) return false;
            const auto content = activity->content();
            if (!content.state.endedEarly(now)) return false;
            records->push_back(
                StreakCountdownServerEnd{StreakCountdownAnalyticsCard(content.state), activity->attributes().userId});
            return true;
        },
        [records, completion = std::move(completion)] {
            if (completion) completion(std::move(*records));
        });
}

void LiveStreakCountdownActivities::dismissEndedActivities(std::function<void()> completion) {
    std::vector<ActivityPointer> ended;
    for (const auto& activity : state_->registry->activities()) {
        if (activity->activityState() == ActivityState::ended && !state_->isLocallyEnded(activity)) {
            ended.push_back(activity);
        }
    }
    const State& state = *state_;
    // Tested again at each visit, as another run may have ended the activity while this one was
    // waiting.
    runEnding(
        state_, std::move(ended), [&state](const ActivityPointer& activity) { return !state.isLocallyEnded(activity); },
        std::move(completion));
}

void LiveStreakCountdownActivities::endAllActivities(std::function<void()> completion) {
    // Has no test at all, so activities already ended here are asked to end once more.
    runEnding(
        state_, state_->registry->activities(), [](const ActivityPointer&) { return true; }, std::move(completion));
}

void LiveStreakCountdownActivities::endActivities(std::optional<std::string> notBelongingTo,
                                                  std::function<void()> completion) {
    const State& state = *state_;
    runEnding(
        state_, state_->registry->activities(),
        [&state, userId = std::move(notBelongingTo)](const ActivityPointer& activity) {
            if (state.isLocallyEnded(activity)) return false;
            const auto& owner = activity->attributes().userId;
            // An activity without an owner is kept. For user "a", one owned by "a" stays and one
            // owned by "b" ends; with no user given, each owned activity ends, because a present
            // value differs from an absent one.
            return owner && owner != userId;
        },
        std::move(completion));
}

void LiveStreakCountdownActivities::observeDismissals(DismissalHandler handler) {
    auto shared = std::make_shared<const DismissalHandler>(std::move(handler));
    watchEveryActivity(state_, &State::startObservation, &State::stateObservations,
                       [shared](const std::shared_ptr<State>& state, const ActivityPointer& activity) {
                           startStateWatcher(state, activity, shared);
                       });
}

void LiveStreakCountdownActivities::observeActivityStarts(ActivityStartHandler handler) {
    // A new handler replaces the former one, whose waiting runs are dropped; a run already begun
    // is not interrupted.
    state_->startHandlerObservation.cancel();
    auto runs = std::make_shared<StartRuns>();
    runs->handler = std::move(handler);
    // Subscribes to the registry's updates only and does not go through the listed activities, as
    // watchEveryActivity does.
    auto subscription = std::make_shared<Reactive::AnyCancellable>(state_->registry->activityUpdates().subscribe(
        [runs](const ActivityPointer&) {
            ++runs->pending;
            runs->pump();
        },
        [](Reactive::StreamTermination) {}, Dispatch::mainQueue()));
    // One cancellable stops both parts: the flag drops runs that are counted but not begun, and
    // the inner cancel ends further deliveries.
    state_->startHandlerObservation = Reactive::AnyCancellable([runs, subscription] {
        runs->cancelled = true;
        subscription->cancel();
    });
}

void LiveStreakCountdownActivities::observePushTokenUpdates(UpdateTokenHandler handler) {
    auto shared = std::make_shared<const UpdateTokenHandler>(std::move(handler));
    watchEveryActivity(state_, &State::updateTokenStartObservation, &State::updateTokenObservations,
                       [shared](const std::shared_ptr<State>& state, const ActivityPointer& activity) {
                           state->updateTokenObservations.emplace(activity->id(), tokenWatcher(activity, shared));
                       });
}

}  // namespace StreakCountdownActivity

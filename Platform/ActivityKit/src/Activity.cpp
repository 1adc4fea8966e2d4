/*
 * Holds one activity's state and push token and tells changes of either to the streams handed out.
 * One mutex guards both values and the two lists of continuations. A change is stored and the
 * listeners copied under the lock, then they are called after it is released. Dismissal ends
 * everything: it finishes both kinds of stream, and later states and tokens are dropped.
 */
#include "ActivityKit/Activity.h"

#include <algorithm>

#include "Dispatch/MainQueue.h"

namespace ActivityKit {

namespace {

// Drops the continuations of sequences whose consumer went away.
template <typename Continuation>
void pruneTerminated(std::vector<Continuation>& continuations) {
    std::erase_if(continuations, [](const Continuation& c) { return c.isTerminated(); });
}

}  // namespace

ActivityCore::ActivityCore(std::string id, ActivityState state) : id_(std::move(id)), state_(state) {}

ActivityCore::~ActivityCore() = default;

ActivityState ActivityCore::activityState() const {
    std::lock_guard lock(mutex_);
    return state_;
}

std::optional<PushToken> ActivityCore::pushToken() const {
    std::lock_guard lock(mutex_);
    return pushToken_;
}

Reactive::AsyncStream<ActivityState> ActivityCore::activityStateUpdates() const {
    auto [stream, continuation] = Reactive::AsyncStream<ActivityState>::makeStream();
    std::lock_guard lock(mutex_);
    // After dismissal no change can follow, so the new stream is finished at once; kept in the
    // list, it would never end.
    if (state_ == ActivityState::dismissed) {
        continuation.finish();
    } else {
        stateContinuations_.push_back(std::move(continuation));
    }
    return stream;
}

Reactive::AsyncStream<PushToken> ActivityCore::pushTokenUpdates() const {
    auto [stream, continuation] = Reactive::AsyncStream<PushToken>::makeStream();
    // Reading the current token and joining the list under one lock means a token arriving
    // meanwhile is neither missed nor told twice.
    std::lock_guard lock(mutex_);
    if (pushToken_) continuation.yield(*pushToken_);  // buffered until the consumer subscribes
    if (state_ == ActivityState::dismissed) {
        continuation.finish();
    } else {
        tokenContinuations_.push_back(std::move(continuation));
    }
    return stream;
}

void ActivityCore::setActivityState(ActivityState state) {
    std::vector<Reactive::AsyncStream<ActivityState>::Continuation> stateListeners;
    std::vector<Reactive::AsyncStream<PushToken>::Continuation> tokenListeners;
    {
        std::lock_guard lock(mutex_);
        // Setting the same state again tells nobody, and nothing leads out of `dismissed`.
        if (state_ == state || state_ == ActivityState::dismissed) return;
        state_ = state;
        pruneTerminated(stateContinuations_);
        stateListeners = stateContinuations_;
        if (state == ActivityState::dismissed) {
            stateContinuations_.clear();
            // Swapping with the empty local list also empties the member, so no continuation is
            // kept past dismissal.
            tokenListeners.swap(tokenContinuations_);
        }
    }
    // Consumers may run inside yield and read this activity: call them without the lock.
    for (const auto& listener : stateListeners) listener.yield(state);
    if (state == ActivityState::dismissed) {
        // Finishing comes after the yield, so `dismissed` still arrives as the last value.
        for (const auto& listener : stateListeners) listener.finish();
        for (const auto& listener : tokenListeners) listener.finish();
    }
}

void ActivityCore::receivePushToken(PushToken token) {
    std::vector<Reactive::AsyncStream<PushToken>::Continuation> listeners;
    {
        std::lock_guard lock(mutex_);
        if (state_ == ActivityState::dismissed) return;
        pushToken_ = token;
        pruneTerminated(tokenContinuations_);
        listeners = tokenContinuations_;
    }
    for (const auto& listener : listeners) listener.yield(token);
}

namespace detail {

void completeOnMainQueue(std::function<void()> completion) { Dispatch::mainQueue()->async(std::move(completion)); }

}  // namespace detail
}  // namespace ActivityKit

// Activity<A>: one live activity of attributes type A: its id, fixed attributes, state and current
// content, ending it, and sequences of its state changes and push tokens.
//
// Two sides meet here. The app side reads and ends the activity. The system side (the platform's
// role, played by `ActivityRegistry`, the demo and tests) changes content and state and delivers
// push tokens. State and token sequences are Reactive::AsyncStreams, a new one per call; each tells
// only what happens after it was made (a token sequence starts with the current token, if any), and
// all finish when the activity is dismissed. Ending with the immediate policy dismisses the activity
// at once (one change, straight to `dismissed`); the default policy makes it `ended`. `end` calls
// its completion on the main queue. Thread-safe; held by std::shared_ptr.
//
//   activity->end(std::nullopt, ActivityUIDismissalPolicy::immediate, [] { /* on the main queue */ });
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ActivityKit/ActivityAttributes.h"
#include "ActivityKit/ActivityState.h"
#include "Foundation/Date.h"
#include "Reactive/AsyncStream.h"

namespace ActivityKit {

// An activity's content: the content state and when it goes stale.
template <typename State>
struct ActivityContent {
    State state;
    std::optional<Foundation::Date> staleDate;

    friend bool operator==(const ActivityContent&, const ActivityContent&) = default;
};

using PushToken = std::vector<std::uint8_t>;

// The part of an activity that does not depend on its attributes type.
class ActivityCore {
public:
    virtual ~ActivityCore();
    ActivityCore(const ActivityCore&) = delete;
    ActivityCore& operator=(const ActivityCore&) = delete;

    // Returns the activity's unique id.
    const std::string& id() const { return id_; }
    // Returns the current state.
    ActivityState activityState() const;
    // Returns the latest push token, if one was delivered.
    std::optional<PushToken> pushToken() const;

    // Returns a new sequence of the state changes from now on; finishes after `dismissed`.
    Reactive::AsyncStream<ActivityState> activityStateUpdates() const;
    // Returns a new sequence of push tokens: the current one (if any), then each new one; finishes
    // when the activity is dismissed.
    Reactive::AsyncStream<PushToken> pushTokenUpdates() const;

    // System side: moves to `state` and tells the state sequences. Nothing happens when the state is
    // unchanged or the activity is already dismissed.
    void setActivityState(ActivityState state);
    // System side: stores `token` and tells the token sequences (ignored once dismissed).
    void receivePushToken(PushToken token);

protected:
    explicit ActivityCore(std::string id, ActivityState state = ActivityState::active);

private:
    const std::string id_;
    mutable std::mutex mutex_;
    ActivityState state_;
    std::optional<PushToken> pushToken_;
    mutable std::vector<Reactive::AsyncStream<ActivityState>::Continuation> stateContinuations_;
    mutable std::vector<Reactive::AsyncStream<PushToken>::Continuation> tokenContinuations_;
};

namespace detail {
// Calls `completion` on the main queue.
void completeOnMainQueue(std::function<void()> completion);
}  // namespace detail

template <ActivityAttributes A>
class Activity final : public ActivityCore {
public:
    using ContentState = typename A::ContentState;
    using Content = ActivityContent<ContentState>;

    // One call of `end`, as the platform received it.
    struct EndRequest {
        std::optional<Content> content;
        ActivityUIDismissalPolicy dismissalPolicy;
    };

    Activity(std::string id, A attributes, Content content)
        : ActivityCore(std::move(id)), attributes_(std::move(attributes)), content_(std::move(content)) {}

    // Returns the fixed attributes.
    const A& attributes() const { return attributes_; }
    // Returns the current content.
    Content content() const {
        std::lock_guard lock(mutex_);
        return content_;
    }

    // Ends the activity: stores `content` when given, then moves to `dismissed` (immediate policy)
    // or `ended` (default policy; an ended or dismissed activity stays as it is). Calls `completion`
    // on the main queue afterwards.
    void end(std::optional<Content> content, ActivityUIDismissalPolicy dismissalPolicy,
             std::function<void()> completion = {}) {
        {
            std::lock_guard lock(mutex_);
            endRequests_.push_back(EndRequest{content, dismissalPolicy});
            if (content) content_ = std::move(*content);
        }
        if (dismissalPolicy == ActivityUIDismissalPolicy::immediate) {
            setActivityState(ActivityState::dismissed);
        } else if (isLive(activityState())) {
            setActivityState(ActivityState::ended);
        }
        if (completion) detail::completeOnMainQueue(std::move(completion));
    }

    // Returns every `end` call so far, oldest first (what the platform was asked to do).
    std::vector<EndRequest> endRequests() const {
        std::lock_guard lock(mutex_);
        return endRequests_;
    }

    // System side: replaces the content (a remote update).
    void setContent(Content content) {
        std::lock_guard lock(mutex_);
        content_ = std::move(content);
    }

private:
    const A attributes_;
    mutable std::mutex mutex_;
    Content content_;
    std::vector<EndRequest> endRequests_;
};

}  // namespace ActivityKit

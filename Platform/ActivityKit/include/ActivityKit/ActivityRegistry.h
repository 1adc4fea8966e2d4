// ActivityRegistry<A>: the platform's list of live activities of one attributes type, the sequence
// of newly started activities and the user's "live activities enabled" setting.
//
// Apps read `activities()` (in start order, ended and dismissed ones included until the system
// removes them), follow `activityUpdates()` (a new sequence per call, telling each activity started
// afterwards) and ask `areActivitiesEnabled()`. The system side starts activities (a push or another
// process), removes them, and flips the setting; tests and the demo play it. `shared()` is the
// process-wide registry of A; tests make their own with `make()` and inject it. Thread-safe.
//
//   auto registry = ActivityRegistry<Countdown>::make();
//   auto activity = registry->start(attributes, {state});
//   registry->activities().front() == activity
#pragma once

#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ActivityKit/Activity.h"
#include "Reactive/AsyncStream.h"

namespace ActivityKit {

template <ActivityAttributes A>
class ActivityRegistry {
public:
    using ActivityPointer = std::shared_ptr<Activity<A>>;
    using Content = typename Activity<A>::Content;

    // Returns a new, empty registry with activities enabled.
    static std::shared_ptr<ActivityRegistry> make() {
        return std::shared_ptr<ActivityRegistry>(new ActivityRegistry());
    }
    // Returns the process-wide registry of A.
    static std::shared_ptr<ActivityRegistry> shared() {
        std::lock_guard lock(sharedMutex());
        auto& instance = sharedInstance();
        if (!instance) instance = make();
        return instance;
    }
    // Replaces the process-wide registry by a new, empty one. Tests only.
    static void resetSharedForTesting() {
        std::lock_guard lock(sharedMutex());
        sharedInstance() = make();
    }

    // Returns the current activities of A, in the order they started.
    std::vector<ActivityPointer> activities() const {
        std::lock_guard lock(mutex_);
        return activities_;
    }
    // Returns a new sequence of the activities started from now on.
    Reactive::AsyncStream<ActivityPointer> activityUpdates() const {
        auto [stream, continuation] = Reactive::AsyncStream<ActivityPointer>::makeStream();
        std::lock_guard lock(mutex_);
        continuations_.push_back(std::move(continuation));
        return stream;
    }
    // Returns whether the user allows live activities.
    bool areActivitiesEnabled() const {
        std::lock_guard lock(mutex_);
        return enabled_;
    }

    // System side: starts an activity (id "activity-N" unless given), lists it and tells the
    // sequences of new activities.
    ActivityPointer start(A attributes, Content content, std::optional<std::string> id = std::nullopt) {
        std::vector<typename Reactive::AsyncStream<ActivityPointer>::Continuation> listeners;
        ActivityPointer activity;
        {
            std::lock_guard lock(mutex_);
            activity = std::make_shared<Activity<A>>(id ? std::move(*id) : "activity-" + std::to_string(++counter_),
                                                     std::move(attributes), std::move(content));
            activities_.push_back(activity);
            std::erase_if(continuations_, [](const auto& c) { return c.isTerminated(); });
            listeners = continuations_;
        }
        for (const auto& listener : listeners) listener.yield(activity);
        return activity;
    }
    // System side: removes the activity with `id` from the list, dismissing it first.
    void remove(const std::string& id) {
        ActivityPointer removed;
        {
            std::lock_guard lock(mutex_);
            const auto found =
                std::find_if(activities_.begin(), activities_.end(), [&id](const auto& a) { return a->id() == id; });
            if (found == activities_.end()) return;
            removed = *found;
            activities_.erase(found);
        }
        removed->setActivityState(ActivityState::dismissed);
    }
    // System side: sets whether the user allows live activities.
    void setActivitiesEnabled(bool enabled) {
        std::lock_guard lock(mutex_);
        enabled_ = enabled;
    }

private:
    ActivityRegistry() = default;

    static std::mutex& sharedMutex() {
        static std::mutex mutex;
        return mutex;
    }
    static std::shared_ptr<ActivityRegistry>& sharedInstance() {
        static std::shared_ptr<ActivityRegistry> instance;
        return instance;
    }

    mutable std::mutex mutex_;
    std::vector<ActivityPointer> activities_;
    mutable std::vector<typename Reactive::AsyncStream<ActivityPointer>::Continuation> continuations_;
    bool enabled_ = true;
    std::size_t counter_ = 0;
};

}  // namespace ActivityKit

// LoadingState: a counter of running loading tasks behind the loading overlay; it is loading while
// at least one started task has not stopped. Every begin and every stop calls `willChange` once,
// after the set has changed, whether or not `isLoading` changed. Main-thread only.
//
// A `Task` holds its state weakly and does nothing when dropped, so a task that is never stopped
// keeps the overlay up; a `Guard` stops its task when it goes out of scope, which is the safe way to
// tie a task to a block of work.
//   auto state = LoadingState::make([model] { model->objectWillChange(); });
//   { LoadingState::Guard loading(*state); fetch(); }   // loading only inside the block
#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>

namespace VurizUI {

class LoadingState : public std::enable_shared_from_this<LoadingState> {
public:
    // One started task: its id and the callback that ends it.
    struct Task {
        std::string id;
        std::function<void()> stop;
    };

    // Stops its task when destroyed (or on `stop()`, at most once). Movable, not copyable.
    class Guard {
    public:
        explicit Guard(LoadingState& state) : task_(state.begin()) {}
        explicit Guard(Task task) : task_(std::move(task)) {}
        Guard(Guard&& other) noexcept : task_(std::move(other.task_)) { other.task_.stop = nullptr; }
        Guard& operator=(Guard&& other) noexcept;
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;
        ~Guard() { stop(); }
        void stop();
        const std::string& id() const { return task_.id; }

    private:
        Task task_;
    };

    // `willChange` is how the state tells its owner about a change (for example the owner's
    // objectWillChange); it may be empty.
    static std::shared_ptr<LoadingState> make(std::function<void()> willChange);

    // Starts a task.
    Task begin();
    // Ends the task with `id` (nothing to remove is not an error) and notifies.
    void end(const std::string& id);
    bool isLoading() const { return !taskIDs_.empty(); }

private:
    explicit LoadingState(std::function<void()> willChange) : willChange_(std::move(willChange)) {}
    void notify() const;
    std::function<void()> willChange_;
    std::set<std::string> taskIDs_;
};

}  // namespace VurizUI

/*
 * Tracks running tasks by unique id, so overlapping loads end independently. begin() returns a
 * task whose stop function removes its own id, and Guard calls that function at most once.
 */
#include "VurizUI/Loading/LoadingState.h"

#include "Foundation/UUID.h"

namespace VurizUI {

std::shared_ptr<LoadingState> LoadingState::make(std::function<void()> willChange) {
    return std::shared_ptr<LoadingState>(new LoadingState(std::move(willChange)));
}

LoadingState::Task LoadingState::begin() {
    std::string id = Foundation::UUID().uuidString();
    taskIDs_.insert(id);
    notify();
    // A weak pointer lets a task outlive the state; its stop then does nothing.
    std::weak_ptr<LoadingState> weak = weak_from_this();
    return {id, [weak, id] {
                if (auto state = weak.lock()) state->end(id);
            }};
}

void LoadingState::end(const std::string& id) {
    taskIDs_.erase(id);
    notify();
}

void LoadingState::notify() const {
    if (willChange_) willChange_();
}

LoadingState::Guard& LoadingState::Guard::operator=(Guard&& other) noexcept {
    if (this != &other) {
        stop();
        task_ = std::move(other.task_);
        other.task_.stop = nullptr;
    }
    return *this;
}

void LoadingState::Guard::stop() {
    if (!task_.stop) return;
    // Emptied before the call, so a nested stop() finds nothing left to run.
    auto stop = std::move(task_.stop);
    task_.stop = nullptr;
    stop();
}

}  // namespace VurizUI

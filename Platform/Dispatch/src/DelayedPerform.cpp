/*
 * Runs actions on the main queue after a delay and lets them be counted or cancelled by target. A
 * shared registry maps each target to its pending work items, and an item removes its own entry
 * when it runs. The target pointer serves only as a key and is never dereferenced.
 */
#include "Dispatch/DelayedPerform.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "Dispatch/MainQueue.h"

namespace Dispatch {

namespace {

struct Registry {
    std::mutex mutex;
    std::uint64_t nextId = 1;
    // Pending calls by target, by call id; weak so a discarded call does not linger.
    std::map<const void*, std::map<std::uint64_t, std::weak_ptr<WorkItem>>> pending;

    void remove(const void* target, std::uint64_t id) {
        if (auto it = pending.find(target); it != pending.end()) {
            it->second.erase(id);
            if (it->second.empty()) pending.erase(it);
        }
    }
    void prune(const void* target) {
        auto it = pending.find(target);
        if (it == pending.end()) return;
        // A cancelled item may still be alive elsewhere, so an expired pointer is not the only
        // sign that a call is over.
        std::erase_if(it->second, [](const auto& entry) {
            auto item = entry.second.lock();
            return !item || item->isCancelled();
        });
        if (it->second.empty()) pending.erase(it);
    }
};

Registry& registry() {
    static auto* instance = new Registry();  // leaked on purpose: used until exit
    return *instance;
}

}  // namespace

void performAfterDelay(const void* target, Duration delay, std::function<void()> action) {
    auto& reg = registry();
    std::uint64_t id = 0;
    {
        // The id is taken first because the closure captures it before its item exists.
        std::lock_guard lock(reg.mutex);
        id = reg.nextId++;
    }
    auto item = std::make_shared<WorkItem>([target, id, action = std::move(action)] {
        {
            // Removed before the action runs, so the action does not count itself as pending; the
            // lock ends first because the action may schedule or cancel calls, and the mutex is
            // not recursive.
            auto& r = registry();
            std::lock_guard lock(r.mutex);
            r.remove(target, id);
        }
        action();
    });
    {
        std::lock_guard lock(reg.mutex);
        reg.prune(target);
        reg.pending[target][id] = item;
    }
    MainQueue::shared()->asyncAfter(delay, item);
}

void cancelPreviousPerformRequests(const void* target) {
    std::map<std::uint64_t, std::weak_ptr<WorkItem>> items;
    {
        auto& reg = registry();
        std::lock_guard lock(reg.mutex);
        if (auto it = reg.pending.find(target); it != reg.pending.end()) {
            items = std::move(it->second);
            reg.pending.erase(it);
        }
    }
    // Cancelled outside the lock: releasing a closure destroys its captures, which may call into
    // the registry.
    for (const auto& [id, weak] : items) {
        if (auto item = weak.lock()) item->cancel();
    }
}

std::size_t pendingPerformRequestCount(const void* target) {
    auto& reg = registry();
    std::lock_guard lock(reg.mutex);
    reg.prune(target);
    auto it = reg.pending.find(target);
    return it == reg.pending.end() ? 0 : it->second.size();
}

}  // namespace Dispatch

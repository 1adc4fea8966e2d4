// ObserverList: the registered observers of one subject, keyed by a name (private to Foundation).
//
// `add` returns an ObservationToken; `matching` lists the observers of a name and `invoke` runs
// one of them. Each observer has its own recursive mutex, held while it runs and taken by the
// token's release, so after release returns the observer never runs again (except when it releases
// itself from inside its own call, which the recursive mutex allows). Nothing is called with the
// list's own lock held.
#pragma once

#include "Foundation/ObservationToken.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Foundation::detail {

template <typename Observer>
class ObserverList : public std::enable_shared_from_this<ObserverList<Observer>> {
public:
    struct Entry {
        std::optional<std::string> name;  // none: observes every name
        Observer observer;
        std::recursive_mutex running;
        bool alive = true;
    };

    // Registers `observer` for `name` (none: every name); the token removes it.
    ObservationToken add(std::optional<std::string> name, Observer observer) {
        auto entry = std::make_shared<Entry>();
        entry->name = std::move(name);
        entry->observer = std::move(observer);
        std::uint64_t id = 0;
        {
            const std::lock_guard lock(mutex_);
            id = nextId_++;
            entries_.emplace(id, entry);
        }
        std::weak_ptr<ObserverList> weakList = this->shared_from_this();
        std::weak_ptr<Entry> weakEntry = entry;
        return ObservationToken([weakList, weakEntry, id] {
            if (auto list = weakList.lock()) {
                const std::lock_guard lock(list->mutex_);
                list->entries_.erase(id);
            }
            if (auto entry = weakEntry.lock()) {
                const std::lock_guard running(entry->running);
                entry->alive = false;
            }
        });
    }

    // Returns the observers registered for `name` or for every name, in registration order.
    std::vector<std::shared_ptr<Entry>> matching(std::string_view name) const {
        std::vector<std::shared_ptr<Entry>> result;
        const std::lock_guard lock(mutex_);
        for (const auto& [id, entry] : entries_) {
            if (!entry->name || *entry->name == name) result.push_back(entry);
        }
        return result;
    }

    // Calls `call(observer)` unless the observer was released.
    template <typename Call>
    static void invoke(Entry& entry, Call&& call) {
        const std::lock_guard running(entry.running);
        if (entry.alive) call(entry.observer);
    }

    // Calls `call(observer)` for every live observer of `name`, in registration order.
    template <typename Call>
    void forEach(std::string_view name, Call&& call) const {
        for (const auto& entry : matching(name)) invoke(*entry, call);
    }

private:
    mutable std::mutex mutex_;
    std::uint64_t nextId_ = 0;
    std::map<std::uint64_t, std::shared_ptr<Entry>> entries_;
};

}  // namespace Foundation::detail

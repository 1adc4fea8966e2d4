// ObserverList: the registered observers of one subject, keyed by a name (private to Foundation).
//
// `add` returns an ObservationToken; `forEach` calls every live observer of a name outside the list
// lock. Each observer has its own recursive mutex, held while it runs and taken by the token's
// release, so after release returns the observer never runs again (except when it releases itself
// from inside its own call, which the recursive mutex allows).
#pragma once

#include "Foundation/ObservationToken.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace Foundation::detail {

template <typename Observer>
class ObserverList : public std::enable_shared_from_this<ObserverList<Observer>> {
public:
    struct Entry {
        std::string name;  // empty: observes every name, when the owner allows it
        Observer observer;
        std::recursive_mutex running;
        bool alive = true;
    };

    // Registers `observer` for `name`; the token removes it.
    ObservationToken add(std::string name, Observer observer) {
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

    // Calls `call(observer)` for every live observer whose name is `name` (or, with
    // `includeWildcards`, empty), in registration order.
    template <typename Call>
    void forEach(std::string_view name, bool includeWildcards, Call&& call) {
        std::vector<std::shared_ptr<Entry>> matching;
        {
            const std::lock_guard lock(mutex_);
            for (const auto& [id, entry] : entries_) {
                if (entry->name == name || (includeWildcards && entry->name.empty())) matching.push_back(entry);
            }
        }
        for (const auto& entry : matching) {
            const std::lock_guard running(entry->running);
            if (entry->alive) call(entry->observer);
        }
    }

    // Returns whether any observer is registered for `name`.
    bool hasObservers(std::string_view name) const {
        const std::lock_guard lock(mutex_);
        for (const auto& [id, entry] : entries_) {
            if (entry->name == name) return true;
        }
        return false;
    }

private:
    mutable std::mutex mutex_;
    std::uint64_t nextId_ = 0;
    std::map<std::uint64_t, std::shared_ptr<Entry>> entries_;
};

}  // namespace Foundation::detail

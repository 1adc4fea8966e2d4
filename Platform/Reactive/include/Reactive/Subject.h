#pragma once
// PassthroughSubject<T> and CurrentValueSubject<T>: publishers you send into by hand.
//
// A passthrough subject hands each sent value to the subscribers attached at that moment. A current-value
// subject also keeps the latest value: `value()` reads it, `send` stores it and then delivers it, and a new
// subscriber receives the current value at once. After `sendCompletion` nothing more is delivered and later
// subscribers receive only the completion. Subjects are thread-safe; values are delivered outside any lock,
// so callbacks may send, subscribe or cancel. Subscriptions may outlive the subject.
//
//     Reactive::CurrentValueSubject<int> count(0);
//     auto token = count.sink([](const int& n) { render(n); });   // renders 0
//     count.send(1);                                               // renders 1

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "Reactive/Publisher.h"

namespace Reactive {

namespace detail {

// The subscriber list shared by the subjects and the subscriptions they hand out.
template <class T>
class SubjectCore : public std::enable_shared_from_this<SubjectCore<T>> {
public:
    struct Entry {
        std::shared_ptr<std::atomic<bool>> active;
        Subscriber<T> subscriber;
    };

    // Adds `subscriber`; delivers `initial` (when given) before any later value; returns its token.
    AnyCancellable add(Subscriber<T> subscriber, const std::function<std::optional<T>()>& initialValue) {
        auto active = std::make_shared<std::atomic<bool>>(true);
        std::optional<T> initial;
        std::uint64_t id = 0;
        {
            std::lock_guard lock(mutex_);
            if (!completed_) {
                id = nextId_++;
                entries_.emplace(id, Entry{active, subscriber});
                if (initialValue) initial = initialValue();
            }
        }
        if (id == 0) {
            if (subscriber.receiveCompletion) subscriber.receiveCompletion(Completion::finished);
            return AnyCancellable();
        }
        if (initial && subscriber.receiveValue) subscriber.receiveValue(*initial);
        std::weak_ptr<SubjectCore> weak = this->weak_from_this();
        return AnyCancellable([weak, id, active] {
            active->store(false);
            if (auto core = weak.lock()) core->remove(id);
        });
    }

    // Delivers `value` to every active subscriber; `store` (when given) runs under the lock first.
    void send(const T& value, const std::function<void()>& store = nullptr) {
        std::vector<Entry> snapshot;
        {
            std::lock_guard lock(mutex_);
            if (completed_) return;
            if (store) store();
            snapshot.reserve(entries_.size());
            for (const auto& [id, entry] : entries_) snapshot.push_back(entry);
        }
        for (const auto& entry : snapshot) {
            if (entry.active->load() && entry.subscriber.receiveValue) entry.subscriber.receiveValue(value);
        }
    }

    // Ends the subject: delivers the completion once and drops every subscriber.
    void complete(Completion completion) {
        std::map<std::uint64_t, Entry> ended;
        {
            std::lock_guard lock(mutex_);
            if (completed_) return;
            completed_ = true;
            ended.swap(entries_);
        }
        for (auto& [id, entry] : ended) {
            if (entry.active->exchange(false) && entry.subscriber.receiveCompletion) {
                entry.subscriber.receiveCompletion(completion);
            }
        }
    }

    // Returns how many subscribers are attached.
    std::size_t subscriberCount() const {
        std::lock_guard lock(mutex_);
        return entries_.size();
    }

    std::mutex& mutex() const { return mutex_; }

private:
    void remove(std::uint64_t id) {
        std::optional<Entry> released;
        std::lock_guard lock(mutex_);
        if (auto it = entries_.find(id); it != entries_.end()) {
            released.emplace(std::move(it->second));
            entries_.erase(it);
        }
    }

    mutable std::mutex mutex_;
    std::map<std::uint64_t, Entry> entries_;
    std::uint64_t nextId_ = 1;
    bool completed_ = false;
};

}  // namespace detail

template <class T>
class PassthroughSubject {
public:
    PassthroughSubject() : core_(std::make_shared<detail::SubjectCore<T>>()) {}
    PassthroughSubject(const PassthroughSubject&) = delete;
    PassthroughSubject& operator=(const PassthroughSubject&) = delete;

    // Delivers `value` to the current subscribers.
    void send(const T& value) { core_->send(value); }
    // Ends the subject.
    void sendCompletion(Completion completion = Completion::finished) { core_->complete(completion); }

    // Returns this subject as a publisher (it stays usable after the subject is gone).
    Publisher<T> publisher() const {
        std::weak_ptr<detail::SubjectCore<T>> weak = core_;
        return Publisher<T>([weak](Subscriber<T> subscriber) {
            if (auto core = weak.lock()) return core->add(std::move(subscriber), nullptr);
            return AnyCancellable();
        });
    }
    [[nodiscard]] AnyCancellable sink(std::function<void(const T&)> receiveValue) const {
        return core_->add(Subscriber<T>{std::move(receiveValue), nullptr}, nullptr);
    }
    [[nodiscard]] AnyCancellable sink(std::function<void(Completion)> receiveCompletion,
                                      std::function<void(const T&)> receiveValue) const {
        return core_->add(Subscriber<T>{std::move(receiveValue), std::move(receiveCompletion)}, nullptr);
    }
    // Returns how many subscribers are attached.
    std::size_t subscriberCount() const { return core_->subscriberCount(); }

private:
    std::shared_ptr<detail::SubjectCore<T>> core_;
};

template <class T>
class CurrentValueSubject {
public:
    explicit CurrentValueSubject(T initial)
        : core_(std::make_shared<detail::SubjectCore<T>>()), value_(std::make_shared<T>(std::move(initial))) {}
    CurrentValueSubject(const CurrentValueSubject&) = delete;
    CurrentValueSubject& operator=(const CurrentValueSubject&) = delete;

    // Returns the latest value.
    T value() const {
        std::lock_guard lock(core_->mutex());
        return *value_;
    }
    // Stores `value`, then delivers it to the current subscribers. After completion nothing changes.
    void send(const T& value) {
        auto stored = value_;
        core_->send(value, [&stored, &value] { *stored = value; });
    }
    // Ends the subject.
    void sendCompletion(Completion completion = Completion::finished) { core_->complete(completion); }

    // Returns this subject as a publisher that starts each subscription with the current value.
    Publisher<T> publisher() const {
        std::weak_ptr<detail::SubjectCore<T>> weak = core_;
        std::weak_ptr<T> weakValue = value_;
        return Publisher<T>([weak, weakValue](Subscriber<T> subscriber) {
            auto core = weak.lock();
            auto value = weakValue.lock();
            if (!core || !value) return AnyCancellable();
            return core->add(std::move(subscriber), [value]() -> std::optional<T> { return *value; });
        });
    }
    [[nodiscard]] AnyCancellable sink(std::function<void(const T&)> receiveValue) const {
        return publisher().sink(std::move(receiveValue));
    }
    [[nodiscard]] AnyCancellable sink(std::function<void(Completion)> receiveCompletion,
                                      std::function<void(const T&)> receiveValue) const {
        return publisher().sink(std::move(receiveCompletion), std::move(receiveValue));
    }
    std::size_t subscriberCount() const { return core_->subscriberCount(); }

private:
    std::shared_ptr<detail::SubjectCore<T>> core_;
    std::shared_ptr<T> value_;  // guarded by core_->mutex()
};

}  // namespace Reactive

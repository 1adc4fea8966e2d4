#pragma once
// Published<T> and ObservableObjectPublisher: observable properties of observable objects.
//
// Setting a published value announces the change BEFORE it is stored: first the owner's objectWillChange
// fires, then the value's own publisher delivers the new value, then the value is stored. A subscriber that
// reads the property while being told therefore still sees the old value (as views expect: they schedule a
// re-read). The value's publisher starts each subscription with the current value. Thread-safe; set from
// one thread at a time (the main queue, for anything views observe).
//
//     struct Model {
//         Reactive::ObservableObjectPublisher objectWillChange;
//         Reactive::Published<int> count{objectWillChange, 0};
//     };
//     model.count.set(3);

#include <memory>
#include <mutex>

#include "Reactive/Subject.h"

namespace Reactive {

// ObservableObjectPublisher
// Fires before any published property of its object changes.
class ObservableObjectPublisher {
public:
    ObservableObjectPublisher() = default;
    ObservableObjectPublisher(const ObservableObjectPublisher&) = delete;
    ObservableObjectPublisher& operator=(const ObservableObjectPublisher&) = delete;

    // Announces a coming change.
    void send() { subject_.send(Void{}); }
    // Returns the announcements as a publisher.
    Publisher<Void> publisher() const { return subject_.publisher(); }
    // Calls `receive` on every announcement.
    [[nodiscard]] AnyCancellable sink(std::function<void()> receive) const {
        return subject_.sink([receive = std::move(receive)](const Void&) { receive(); });
    }

private:
    PassthroughSubject<Void> subject_;
};

template <class T>
class Published {
public:
    // A value with no owner to announce to.
    explicit Published(T initial = T{}) : storage_(std::make_shared<Storage>(std::move(initial))) {}
    // A value that announces through `objectWillChange` (which must outlive it: declare it first).
    Published(ObservableObjectPublisher& objectWillChange, T initial)
        : objectWillChange_(&objectWillChange), storage_(std::make_shared<Storage>(std::move(initial))) {}
    Published(const Published&) = delete;
    Published& operator=(const Published&) = delete;

    // Returns the stored value.
    T get() const { return storage_->get(); }
    // Announces `newValue` (owner first, then this value's subscribers) and then stores it.
    void set(T newValue) {
        if (objectWillChange_) objectWillChange_->send();
        subject_.send(newValue);
        std::lock_guard lock(storage_->mutex);
        storage_->value = std::move(newValue);
    }
    Published& operator=(T newValue) {
        set(std::move(newValue));
        return *this;
    }

    // Returns the value's publisher: the current value on subscription, then each new value before it
    // is stored. It stays safe to use after the property is gone (it then only completes nothing).
    Publisher<T> publisher() const {
        auto changes = subject_.publisher();
        std::weak_ptr<Storage> weak = storage_;
        return Publisher<T>([changes, weak](Subscriber<T> subscriber) {
            auto storage = weak.lock();
            if (!storage) return AnyCancellable();
            if (subscriber.receiveValue) subscriber.receiveValue(storage->get());
            return changes.subscribe(std::move(subscriber));
        });
    }
    [[nodiscard]] AnyCancellable sink(std::function<void(const T&)> receiveValue) const {
        return publisher().sink(std::move(receiveValue));
    }

private:
    struct Storage {
        explicit Storage(T initial) : value(std::move(initial)) {}
        T get() const {
            std::lock_guard lock(mutex);
            return value;
        }
        mutable std::mutex mutex;
        T value;
    };

    ObservableObjectPublisher* objectWillChange_ = nullptr;
    std::shared_ptr<Storage> storage_;
    PassthroughSubject<T> subject_;
};

}  // namespace Reactive

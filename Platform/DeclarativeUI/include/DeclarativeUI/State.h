// View state: `State`, `Binding`, observable objects and their published values.
//
// State lives in the `ViewHost`, keyed by the structural identity of the component that asked for
// it (`Context::state`), so it survives re-evaluation and is dropped when the component leaves the
// tree or its `.id` changes. Writing a state value, or a published value of an observed object,
// schedules a re-evaluation of the host on the main queue. State is main-thread only.
//   View body(Context& ctx) const {
//       State<int> taps = ctx.state(0);
//       return Button([taps] { taps.set(taps.get() + 1); }, Text(std::to_string(taps.get())));
//   }
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace DeclarativeUI {

namespace detail {
// Receives "something changed" from state boxes and observed objects.
class ChangeSink {
public:
    virtual ~ChangeSink();
    virtual void stateDidChange() = 0;
};

struct StateBoxBase {
    virtual ~StateBoxBase();
    std::weak_ptr<ChangeSink> sink;
    // Tells the host that the value changed (records the current transaction).
    void notify() const;
};

template <class T>
struct StateBox final : StateBoxBase {
    explicit StateBox(T v) : value(std::move(v)) {}
    T value;
};
}  // namespace detail

// A two-way reference to a value owned elsewhere: a getter and a setter.
template <class T>
class Binding {
public:
    Binding(std::function<T()> get, std::function<void(T)> set) : get_(std::move(get)), set_(std::move(set)) {}
    // Returns a binding that always reads `value` and ignores writes.
    static Binding constant(T value) {
        return Binding([value] { return value; }, [](T) {});
    }
    T get() const { return get_(); }
    void set(T value) const { set_(std::move(value)); }

private:
    std::function<T()> get_;
    std::function<void(T)> set_;
};

// A handle to one state value of a component; copies share the value.
template <class T>
class State {
public:
    explicit State(std::shared_ptr<detail::StateBox<T>> box) : box_(std::move(box)) {}
    const T& get() const { return box_->value; }
    // Stores a new value and schedules a re-evaluation (nothing happens when the value is equal).
    void set(T value) const {
        if constexpr (requires(const T& a, const T& b) { a == b; }) {
            if (box_->value == value) return;
        }
        box_->value = std::move(value);
        box_->notify();
    }
    Binding<T> binding() const {
        auto box = box_;
        return Binding<T>([box] { return box->value; }, [s = *this](T v) { s.set(std::move(v)); });
    }

private:
    std::shared_ptr<detail::StateBox<T>> box_;
};

// The base of objects whose changes views observe. Call `objectWillChange()` before each change
// (`Published` does it for you). Subscriptions end when their token is released. Thread-safe.
class ObservableObject {
public:
    virtual ~ObservableObject();
    // Registers `handler` for will-change signals; keep the token to stay subscribed.
    [[nodiscard]] std::shared_ptr<void> subscribe(std::function<void()> handler);
    // Signals observers that the object is about to change.
    void objectWillChange();

private:
    std::mutex mutex_;
    std::vector<std::weak_ptr<std::function<void()>>> handlers_;
};

// A value of an observable object that signals its owner before every write.
template <class T>
class Published {
public:
    Published(ObservableObject& owner, T initial) : owner_(&owner), value_(std::move(initial)) {}
    const T& get() const { return value_; }
    void set(T value) {
        owner_->objectWillChange();
        value_ = std::move(value);
    }

private:
    ObservableObject* owner_;
    T value_;
};

}  // namespace DeclarativeUI

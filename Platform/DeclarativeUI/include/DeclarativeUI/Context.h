// Context: what a component's body sees while its host evaluates it.
//
// It gives the environment, and the component's state: `state(initial)` returns the n-th state
// value of this component (created with `initial` at the first evaluation, kept afterwards), like
// `stateObject(make)` for objects made once per identity. Call them in the same order every time.
//   View body(Context& ctx) const {
//       auto scheme = ctx.environment().colorScheme;
//       auto expanded = ctx.state(false);
//       ...
//   }
#pragma once

#include <memory>
#include <string>
#include <typeinfo>

#include "DeclarativeUI/Environment.h"
#include "DeclarativeUI/State.h"
#include "Foundation/Date.h"

namespace DeclarativeUI {

class TextMeasurer;

namespace detail {
struct ComponentSlots;
class Evaluator;
}  // namespace detail

class Context {
public:
    Context(detail::Evaluator& evaluator, detail::ComponentSlots& slots, const EnvironmentValues& environment,
            const std::string& identity)
        : evaluator_(&evaluator), slots_(&slots), environment_(&environment), identity_(&identity) {}
    // A context whose component's slots are looked up when it first asks for state or observes: most
    // components keep none, and need no entry kept under their identity.
    Context(detail::Evaluator& evaluator, const EnvironmentValues& environment, const std::string& identity)
        : evaluator_(&evaluator), slots_(nullptr), environment_(&environment), identity_(&identity) {}

    const EnvironmentValues& environment() const { return *environment_; }
    // Returns the structural identity of the component being evaluated.
    const std::string& identity() const { return *identity_; }

    // Returns the next state value of this component.
    template <class T>
    State<T> state(T initial) {
        auto box = slot(typeid(T), [&]() -> std::shared_ptr<detail::StateBoxBase> {
            return std::make_shared<detail::StateBox<T>>(std::move(initial));
        });
        return State<T>(std::static_pointer_cast<detail::StateBox<T>>(box));
    }

    // Returns the object this component made with `make` at its first evaluation, and observes it.
    template <class T, class Make>
    std::shared_ptr<T> stateObject(Make make) {
        auto box = slot(typeid(std::shared_ptr<T>), [&]() -> std::shared_ptr<detail::StateBoxBase> {
            return std::make_shared<detail::StateBox<std::shared_ptr<T>>>(make());
        });
        auto object = std::static_pointer_cast<detail::StateBox<std::shared_ptr<T>>>(box)->value;
        observe(object);
        return object;
    }

    // Returns the date of this evaluation: the host's fixed date, else its clock's now (the date an
    // animation timeline shows in this evaluation). Components that keep a start instant take it from
    // here, so they follow the host's clock.
    Foundation::Date now() const;

    // Returns the measurer the host lays text out with, so a body can place things inside its own
    // text with the widths the text will have: a request that states no language is measured in the
    // language this view's texts are drawn in (`View::typesettingLanguage`, else the interface language).
    std::shared_ptr<const TextMeasurer> textMeasurer() const;

    // Re-evaluates the host whenever `object` signals a change (while this component is alive).
    void observe(const std::shared_ptr<ObservableObject>& object);

    // Returns the environment object of type T; stops the program when none was provided.
    template <class T>
    std::shared_ptr<T> environmentObject() const {
        auto object = environment_->object<T>();
        if (!object) missingEnvironmentObject(typeid(T));
        return object;
    }

private:
    template <class F>
    std::shared_ptr<detail::StateBoxBase> slot(const std::type_info& type, F&& make) {
        return slotImpl(type, std::function<std::shared_ptr<detail::StateBoxBase>()>(std::forward<F>(make)));
    }
    std::shared_ptr<detail::StateBoxBase> slotImpl(const std::type_info& type,
                                                   const std::function<std::shared_ptr<detail::StateBoxBase>()>& make);
    [[noreturn]] static void missingEnvironmentObject(const std::type_info& type);
    detail::ComponentSlots& slots();

    detail::Evaluator* evaluator_;
    detail::ComponentSlots* slots_;
    const EnvironmentValues* environment_;
    const std::string* identity_;
    std::size_t next_ = 0;
};

}  // namespace DeclarativeUI

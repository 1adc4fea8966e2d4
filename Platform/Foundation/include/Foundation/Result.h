// Result<T, E>: the outcome of an operation that either produced a value or failed with an error.
//
// A value type holding exactly one of the two. `get()` returns the value or throws the error
// (as `throw error`), like a throwing call. `Result<void, E>` carries only success or an error.
// Used for completion handlers, where an error cannot be thrown across queues.
//
//   Result<int, NetworkError> r = Result<int, NetworkError>::success(3);
//   if (const int* value = r.asSuccess()) use(*value);
#pragma once

#include <type_traits>
#include <utility>
#include <variant>

namespace Foundation {

template <typename T, typename E>
class [[nodiscard]] Result {
public:
    using Value = std::conditional_t<std::is_void_v<T>, std::monostate, T>;
    using Error = E;

    // Makes a success carrying `value` (no argument for Result<void, E>).
    static Result success(Value value = Value()) { return Result(std::in_place_index<0>, std::move(value)); }
    // Makes a failure carrying `error`.
    static Result failure(E error) { return Result(std::in_place_index<1>, std::move(error)); }

    // Returns whether this is a success / failure.
    bool isSuccess() const { return storage_.index() == 0; }
    bool isFailure() const { return storage_.index() == 1; }
    // Returns the value, or null when this is a failure.
    const Value* asSuccess() const { return std::get_if<0>(&storage_); }
    // Returns the error, or null when this is a success.
    const E* asFailure() const { return std::get_if<1>(&storage_); }

    // Returns the value, or throws the error.
    const Value& get() const {
        if (const E* error = asFailure()) throw *error;
        return *asSuccess();
    }

    // Returns a result whose value is `transform(value)`; a failure passes through unchanged.
    template <typename F>
    auto map(F&& transform) const -> Result<std::invoke_result_t<F, const Value&>, E> {
        using U = std::invoke_result_t<F, const Value&>;
        if (const E* error = asFailure()) return Result<U, E>::failure(*error);
        if constexpr (std::is_void_v<U>) {
            transform(*asSuccess());
            return Result<U, E>::success();
        } else {
            return Result<U, E>::success(transform(*asSuccess()));
        }
    }

    // Calls the matching handler: `onSuccess(value)` or `onFailure(error)`.
    template <typename OnSuccess, typename OnFailure>
    decltype(auto) visit(OnSuccess&& onSuccess, OnFailure&& onFailure) const {
        if (const E* error = asFailure()) return onFailure(*error);
        return onSuccess(*asSuccess());
    }

    friend bool operator==(const Result&, const Result&) = default;

private:
    template <std::size_t I, typename A>
    Result(std::in_place_index_t<I> index, A&& payload) : storage_(index, std::forward<A>(payload)) {}

    std::variant<Value, E> storage_;
};

}  // namespace Foundation

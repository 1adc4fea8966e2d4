// AnyEncodable: a type-erased encodable value, for putting values of different encodable types in
// one collection or payload.
//
// Keeps a copy of the wrapped value; encoding writes the wrapped value into the same encoder, so the
// wrapper leaves no trace in the output. Copies share the (immutable) wrapped value.
//
//   std::vector<AnyEncodable> values{AnyEncodable(3), AnyEncodable(std::string("a"))};   // [3,"a"]
#pragma once

#include <concepts>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "Foundation/Coding.h"

namespace VurizFoundation {

class AnyEncodable {
public:
    // Wraps a copy of `value`, which must be encodable (Foundation/Coding.h).
    template <typename T>
        requires(!std::same_as<std::remove_cvref_t<T>, AnyEncodable>)
    explicit AnyEncodable(T&& value)
        : _encode([stored = std::make_shared<const std::remove_cvref_t<T>>(std::forward<T>(value))](
                      Foundation::Encoder& encoder) { encoder.encode(*stored); }) {}

    // Writes the wrapped value at the encoder's position. Throws what the value's encoding throws.
    void encode(Foundation::Encoder& encoder) const { _encode(encoder); }

private:
    std::function<void(Foundation::Encoder&)> _encode;
};

}  // namespace VurizFoundation

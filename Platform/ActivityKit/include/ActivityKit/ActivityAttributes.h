// ActivityAttributes: what a live activity's attributes type must offer. The attributes are the
// activity's fixed data; the nested `ContentState` is its dynamic content, replaced by every update.
// Both are coded to and from JSON through Foundation's coding layer (a payload that fails to decode
// is the platform's business); the content state must also be equatable and hashable.
//
//   struct Voice { struct ContentState { std::string labelText; … }; … };
//   static_assert(ActivityKit::ActivityAttributes<Voice>);
#pragma once

#include <concepts>
#include <cstddef>
#include <functional>

namespace ActivityKit {

template <typename A>
concept ActivityAttributes =
    std::copy_constructible<A> && requires { typename A::ContentState; } &&
    std::equality_comparable<typename A::ContentState> && std::copy_constructible<typename A::ContentState> &&
    requires(const typename A::ContentState& state) {
        { std::hash<typename A::ContentState>{}(state) } -> std::convertible_to<std::size_t>;
    };

}  // namespace ActivityKit

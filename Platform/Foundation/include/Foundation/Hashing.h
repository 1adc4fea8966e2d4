// Hashing: combining the hashes of a value's fields into one, for std::hash specialisations of
// plain values that compare field by field.
//
//   std::size_t seed = std::hash<std::string>{}(name);
//   Foundation::hashCombine(seed, Foundation::hashOptional(nickname));
#pragma once

#include <cstddef>
#include <functional>
#include <optional>

namespace Foundation {

// Mixes `value` into `seed`; the result depends on the order of the calls.
inline void hashCombine(std::size_t& seed, std::size_t value) {
    seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

// Returns the hash of the optional's value, or a fixed hash for none (so none and a value whose hash
// is 0 stay apart).
template <typename T>
std::size_t hashOptional(const std::optional<T>& value) {
    return value ? std::hash<T>{}(*value) : 0x5bd1e995U;
}

}  // namespace Foundation

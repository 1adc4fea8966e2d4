// General list operations: safe access, random picks and shuffles, padding, chunking,
// de-duplication, cycling, clamping, and the plain text of attributed text.
//
// Random choices draw from the system's cryptographically secure source, uniformly and without
// bias. A broken caller contract (a negative count on a non-empty list, a chunk size of 0) stops
// the process with a message; ordinary input never does.
//
//   CollectionExt::chunked(std::vector{1, 2, 3, 4, 5}, 2);  // {{1, 2}, {3, 4}, {5}}
//   CollectionExt::subscriptSafe(list, -1);                 // none
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "Foundation/AttributedString.h"
#include "Foundation/FatalError.h"

namespace VurizFoundation {

namespace detail {
// Returns a uniformly random integer in [0, bound) from the system's secure source; bound > 0.
std::uint64_t secureRandomBelow(std::uint64_t bound);
}  // namespace detail

namespace CollectionExt {

// Returns the first min(n, count) elements; an empty list for an empty input. A negative `n` on a
// non-empty list stops the process.
template <typename T>
std::vector<T> firstElements(const std::vector<T>& list, std::int64_t n) {
    if (list.empty()) return {};
    if (n < 0) Foundation::fatalError("Can't take a prefix of negative length from a collection");
    const auto count = std::min(list.size(), static_cast<std::size_t>(n));
    return std::vector<T>(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(count));
}

// Returns the element at `index`, or none when it is not in 0 ..< size.
template <typename Collection>
auto subscriptSafe(const Collection& collection, std::int64_t index)
    -> std::optional<std::remove_cvref_t<decltype(*std::begin(collection))>> {
    if (index < 0 || static_cast<std::size_t>(index) >= std::size(collection)) return std::nullopt;
    return *std::next(std::begin(collection), static_cast<std::ptrdiff_t>(index));
}

// Returns one element chosen uniformly at random, or none for an empty list.
template <typename T>
std::optional<T> randomItem(const std::vector<T>& list) {
    if (list.empty()) return std::nullopt;
    return list[static_cast<std::size_t>(detail::secureRandomBelow(list.size()))];
}

// Shuffles `list` in place uniformly (Fisher-Yates).
template <typename T>
void shuffle(std::vector<T>& list) {
    for (std::size_t i = list.size(); i > 1; --i) {
        const auto j = static_cast<std::size_t>(detail::secureRandomBelow(i));
        std::swap(list[i - 1], list[j]);
    }
}

// Returns exactly `count` elements drawn with repetition: the list is repeated until it has at
// least `count` elements, shuffled, and cut, so each element occurs at most ceil(count / size)
// times. Empty for a count of 0 or an empty list; a negative count on a non-empty list stops.
template <typename T>
std::vector<T> randomElements(const std::vector<T>& list, std::int64_t count) {
    if (list.empty() || count == 0) return {};
    if (count < 0) Foundation::fatalError("Can't draw a negative number of random elements");
    const auto n = static_cast<std::size_t>(count);
    std::vector<T> pool;
    pool.reserve(n + list.size());
    while (pool.size() < n) pool.insert(pool.end(), list.begin(), list.end());
    shuffle(pool);
    pool.resize(n);
    return pool;
}

// Returns `list` followed by copies of `value` up to `count` elements; unchanged when already that long.
template <typename T>
std::vector<T> padded(std::vector<T> list, std::int64_t count, const T& value) {
    if (count > 0 && list.size() < static_cast<std::size_t>(count)) list.resize(static_cast<std::size_t>(count), value);
    return list;
}

// Returns consecutive pieces of `size` elements, the last one shorter when needed; empty for an
// empty list or a negative size. A size of 0 stops the process.
template <typename T>
std::vector<std::vector<T>> chunked(const std::vector<T>& list, std::int64_t size) {
    if (size == 0) Foundation::fatalError("Stride size must not be zero");
    std::vector<std::vector<T>> pieces;
    if (size < 0) return pieces;
    const auto step = static_cast<std::size_t>(size);
    for (std::size_t start = 0; start < list.size(); start += std::min(step, list.size() - start)) {
        const std::size_t end = start + std::min(step, list.size() - start);
        pieces.emplace_back(list.begin() + static_cast<std::ptrdiff_t>(start),
                            list.begin() + static_cast<std::ptrdiff_t>(end));
    }
    return pieces;
}

// Removes and returns the first element; none (and nothing changes) for an empty list.
template <typename T>
std::optional<T> removeFirstIfPresent(std::vector<T>& list) {
    if (list.empty()) return std::nullopt;
    std::optional<T> first(std::move(list.front()));
    list.erase(list.begin());
    return first;
}

// Returns the list without repeats, each element kept at its first occurrence.
template <typename T>
std::vector<T> uniqued(const std::vector<T>& list) {
    std::unordered_set<T> seen;
    std::vector<T> result;
    for (const auto& element : list) {
        if (seen.insert(element).second) result.push_back(element);
    }
    return result;
}

// Returns the element after the first occurrence of `value`: the first element when that
// occurrence is the last; none when `value` does not occur.
template <typename T>
std::optional<T> elementAfter(const std::vector<T>& list, const T& value) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i] == value) return list[(i + 1) % list.size()];
    }
    return std::nullopt;
}

// Returns a shuffled copy made of one single cycle (Sattolo's algorithm): with two or more
// elements, every element leaves its place. Lists of fewer than two come back unchanged.
template <typename T>
std::vector<T> cyclicShuffled(std::vector<T> list) {
    for (std::size_t i = list.size(); i > 1; --i) {
        const auto j = static_cast<std::size_t>(detail::secureRandomBelow(i - 1));
        std::swap(list[i - 1], list[j]);
    }
    return list;
}

}  // namespace CollectionExt

namespace ComparableExt {

// Returns `low` when `value` is below it, else `high` when `value` is above it, else `value`.
template <typename T>
constexpr T clamped(const T& value, const T& low, const T& high) {
    if (value < low) return low;
    if (high < value) return high;
    return value;
}

}  // namespace ComparableExt

namespace BoolExt {

// Returns 1.0 for true and 0.0 for false.
constexpr double doubleValue(bool value) { return value ? 1.0 : 0.0; }

}  // namespace BoolExt

namespace AttributedStringExt {
// Returns the characters of `text` as a plain string, attributes dropped.
inline std::string plainText(const Foundation::AttributedString& text) { return text.characters(); }
}  // namespace AttributedStringExt

namespace CharacterSetExt {

// Returns the 32 ASCII special characters of the password rules:
// ~ ` ! @ # $ % ^ & * ( ) _ - + = { [ } ] | \ : ; " ' < , > . ? /
std::set<char32_t> specialCharacters();

}  // namespace CharacterSetExt

}  // namespace VurizFoundation

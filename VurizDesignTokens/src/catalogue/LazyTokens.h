// lazyTokens: the storage of a catalogue of tokens, each built on its first read by its own
// once-only guard (Dispatch::Lazy) and never destroyed, so a token stays valid for code that runs
// during static destruction. Reads after the first take no lock.
//   static auto& tokens = lazyTokens<VurizShadow>(kShadowCount, [](std::size_t i) { return build(i); });
//   return tokens[index].get();
#pragma once

#include <cstddef>
#include <deque>

#include "Dispatch/Once.h"

namespace VurizDesignTokens::catalogue {

// Returns a new table of `count` lazy values; value i is `build(i)`. Keep it in a function-local
// static: it is never freed.
template <class T, class Build>
std::deque<Dispatch::Lazy<T>>& lazyTokens(std::size_t count, Build build) {
    auto* table = new std::deque<Dispatch::Lazy<T>>();
    for (std::size_t i = 0; i < count; ++i) table->emplace_back([build, i] { return build(i); });
    return *table;
}

}  // namespace VurizDesignTokens::catalogue

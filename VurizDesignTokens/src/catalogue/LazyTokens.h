// LazyTokens: storage for a catalogue of N tokens of type T, each built on its first read under its
// own one-time guard and never destroyed (a token stays valid for code that runs during static
// destruction). Reads after the first take no lock.
//   static auto& tokens = LazyTokens<VurizShadow, 8>::shared();
//   return tokens.get(index, [&] { return VurizShadow(layersOf(index)); });
#pragma once

#include <array>
#include <cstddef>
#include <mutex>
#include <new>

namespace VurizDesignTokens::catalogue {

template <class T, std::size_t N>
class LazyTokens {
public:
    // Returns the one table of this catalogue, made on first use and never destroyed.
    static LazyTokens& shared() {
        static auto* table = new LazyTokens();
        return *table;
    }

    // Returns token `index`, built by `build()` on the first call for that index.
    template <class Build>
    const T& get(std::size_t index, Build&& build) {
        Slot& slot = slots_[index];
        std::call_once(slot.once, [&] { ::new (static_cast<void*>(slot.storage)) T(build()); });
        return *std::launder(reinterpret_cast<const T*>(slot.storage));
    }

private:
    LazyTokens() = default;
    struct Slot {
        std::once_flag once;
        alignas(T) unsigned char storage[sizeof(T)];
    };
    std::array<Slot, N> slots_;
};

}  // namespace VurizDesignTokens::catalogue

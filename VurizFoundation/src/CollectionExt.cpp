/*
 * Draws uniform random integers below a bound from the kernel's random source, and turns the
 * special-character table into a set of code points.
 */
#include "VurizFoundation/CollectionExt.h"

#include <sys/random.h>

#include <cerrno>
#include <limits>

#include "detail/SpecialCharacters.h"

namespace VurizFoundation {

namespace detail {

std::uint64_t secureRandomBelow(std::uint64_t bound) {
    if (bound == 0) Foundation::fatalError("Can't draw a random number below zero");
    // Values at or above the largest multiple of `bound` would favour small results: draw again.
    const std::uint64_t limit =
        std::numeric_limits<std::uint64_t>::max() - std::numeric_limits<std::uint64_t>::max() % bound;
    // With a bound of 10 the limit is 18446744073709551610, so the top six 64-bit values are drawn
    // again and each remainder 0 to 9 stays equally likely.
    for (;;) {
        std::uint64_t value = 0;
        auto* bytes = reinterpret_cast<unsigned char*>(&value);
        std::size_t filled = 0;
        while (filled < sizeof value) {
            const ssize_t got = getrandom(bytes + filled, sizeof value - filled, 0);
            if (got < 0) {
                if (errno == EINTR) continue;
                Foundation::fatalError("The system random source is unavailable");
            }
            // getrandom may deliver fewer bytes than asked, so the next round continues after
            // those already filled.
            filled += static_cast<std::size_t>(got);
        }
        if (value < limit) return value % bound;
    }
}

}  // namespace detail

namespace CharacterSetExt {

std::set<char32_t> specialCharacters() {
    std::set<char32_t> characters;
    for (const char c : detail::kSpecialCharacters) characters.insert(static_cast<char32_t>(c));
    return characters;
}

}  // namespace CharacterSetExt

}  // namespace VurizFoundation

// NSRange: a range of UTF-16 code units in a text, as (location, length).
//
// Text ranges that cross the app's boundaries (attributed strings, regex matches, blank-word
// positions) are counted in UTF-16 units. `NSNotFound` marks "no range" in `location`. Convert to
// and from UTF-8 byte offsets with the helpers in Unicode.h; never index a std::string with one.
//
//   NSRange r{.location = 2, .length = 3};   // r.upperBound() == 5
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>

namespace Foundation {

// The location of a range that was not found.
inline constexpr std::size_t NSNotFound = static_cast<std::size_t>(std::numeric_limits<std::int64_t>::max());

struct NSRange {
    std::size_t location = 0;
    std::size_t length = 0;

    // Returns location + length.
    constexpr std::size_t upperBound() const { return location + length; }
    // Returns whether `index` lies inside [location, upperBound).
    constexpr bool contains(std::size_t index) const { return index >= location && index < upperBound(); }
    // Returns whether this is the "not found" range.
    constexpr bool isNotFound() const { return location == NSNotFound; }
    // Returns the range that was not found ({NSNotFound, 0}).
    static constexpr NSRange notFound() { return NSRange{NSNotFound, 0}; }

    friend constexpr bool operator==(const NSRange&, const NSRange&) = default;
};

}  // namespace Foundation

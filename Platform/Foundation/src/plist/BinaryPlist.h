// Pieces of the binary property-list form ("bplist00") for writing values libplist cannot make from
// its accessors (private to Foundation): libplist keeps a date as a double and an integer's
// signedness internally but takes dates as 32-bit seconds and cannot make an unsigned 64-bit
// integer, so those values travel into it as a one-object binary list, whose object is exactly the
// double or the 128-bit integer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Foundation::detail {

// Returns a whole binary property list whose only object is `object` (its marker byte and payload).
std::string singleObjectBinaryPlist(std::string_view object);

// Returns the object for a date `seconds` after the reference date (marker 0x33, big-endian double).
std::string dateObject(double seconds);

// Returns the object for the unsigned integer `value` in the 128-bit form readers take as unsigned.
std::string unsignedIntegerObject(std::uint64_t value);

}  // namespace Foundation::detail

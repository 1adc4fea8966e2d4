// Helpers that read and write pieces of the binary property-list form ("bplist00") directly, where
// libplist's own accessors fall short (private to Foundation):
// - libplist asserts (aborting the program) when a string or key holds a NUL character, so the
//   bytes are checked for one before libplist parses them;
// - libplist keeps a date as a double and an integer's signedness internally but hands dates out as
//   32-bit seconds and cannot make an unsigned 64-bit integer, so those values travel through a
//   one-object binary list, whose object is exactly the double or the 128-bit integer.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Foundation::detail {

// Returns whether any string object of the binary list `bytes` holds a NUL character (an ASCII
// byte 0 or a UTF-16 unit 0). Structure it cannot follow is left for the real parser to refuse.
bool binaryPlistHasNulInString(std::string_view bytes);

// Returns a whole binary property list whose only object is `object` (its marker byte and payload).
std::string singleObjectBinaryPlist(std::string_view object);
// Returns the only object of `bytes`, a one-object binary list as `singleObjectBinaryPlist` makes
// or libplist writes; none when `bytes` is not such a list.
std::optional<std::string_view> singleObjectOf(std::string_view bytes);

// Returns the object for a date `seconds` after the reference date (marker 0x33, big-endian double).
std::string dateObject(double seconds);
// Returns the seconds of a date object; none when `object` is not one.
std::optional<double> secondsOfDateObject(std::string_view object);

// Returns the object for the unsigned integer `value` in the 128-bit form readers take as unsigned.
std::string unsignedIntegerObject(std::uint64_t value);
// Returns whether `object` is an integer in the 128-bit (unsigned) form.
bool isUnsignedIntegerObject(std::string_view object);

}  // namespace Foundation::detail

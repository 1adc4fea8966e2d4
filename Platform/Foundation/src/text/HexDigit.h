// Hexadecimal digits, as percent-escapes and string-table escapes write them.
#pragma once

namespace Foundation::detail {

// Returns the value of the hexadecimal digit `c` (either case), or -1 when `c` is not one.
constexpr int hexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace Foundation::detail

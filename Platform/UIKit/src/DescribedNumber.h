// Numbers in view, layer and constraint descriptions: the shortest of fixed and exponent form, six
// significant digits ("12", "0.5", "1e+06").
#pragma once

#include <cstdio>
#include <string>

namespace UIKit::detail {

inline std::string describedNumber(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return buffer;
}

}  // namespace UIKit::detail

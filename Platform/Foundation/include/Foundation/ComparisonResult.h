// ComparisonResult: the order of two values, as the platform's comparisons report it.
#pragma once

namespace Foundation {

enum class ComparisonResult {
    orderedAscending = -1,  // the first value is smaller (earlier)
    orderedSame = 0,        // the values are equal
    orderedDescending = 1,  // the first value is larger (later)
};

}  // namespace Foundation

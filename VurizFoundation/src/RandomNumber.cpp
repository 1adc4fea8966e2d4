/*
 * Supplies random numbers from a secure system source or from a fixed script for repeatable runs.
 * Both keep integers from zero up to but excluding the bound, and broken preconditions end in a
 * fatal error.
 */
#include "VurizFoundation/RandomNumber.h"

#include <string>

#include "Foundation/FatalError.h"
#include "VurizFoundation/CollectionExt.h"

namespace VurizFoundation {

// Computes upper minus lower plus extra: 3, 7 and 1 give 5, the count of a closed range. Both
// steps are checked for overflow.
std::int64_t RandomNumberProvider::width(std::int64_t lower, std::int64_t upper, std::int64_t extra) {
    std::int64_t result = 0;
    if (__builtin_sub_overflow(upper, lower, &result) || __builtin_add_overflow(result, extra, &result)) {
        Foundation::fatalError("RandomNumberProvider: the range " + std::to_string(lower) + " to " +
                               std::to_string(upper) + " is wider than a 64-bit integer holds");
    }
    return result;
}

std::int64_t SystemRandomNumberProvider::nextInt(std::int64_t upperBound) {
    if (upperBound <= 0) {
        Foundation::fatalError("RandomNumberProvider: upper bound " + std::to_string(upperBound) +
                               " must be greater than 0");
    }
    return static_cast<std::int64_t>(detail::secureRandomBelow(static_cast<std::uint64_t>(upperBound)));
}

float SystemRandomNumberProvider::nextFloat() {
    // A float represents every integer up to 2^24 exactly, so the division is exact and the
    // largest result, (2^24 - 1) / 2^24, stays below 1.
    constexpr std::uint64_t kSteps = std::uint64_t{1} << 24;
    return static_cast<float>(detail::secureRandomBelow(kSteps)) / static_cast<float>(kSteps);
}

std::int64_t ScriptedRandomNumberProvider::nextInt(std::int64_t upperBound) {
    if (intIndex_ >= ints_.size())
        Foundation::fatalError("ScriptedRandomNumberProvider: the integer script is exhausted");
    const std::int64_t value = ints_[intIndex_++];
    // Values are checked rather than wrapped, so a script that does not fit its caller stops at
    // once.
    if (value < 0 || value >= upperBound) {
        Foundation::fatalError("ScriptedRandomNumberProvider: scripted integer " + std::to_string(value) +
                               " is outside 0..<" + std::to_string(upperBound));
    }
    return value;
}

float ScriptedRandomNumberProvider::nextFloat() {
    if (floatIndex_ >= floats_.size())
        Foundation::fatalError("ScriptedRandomNumberProvider: the float script is exhausted");
    // Scripted floats are returned as given, with no range check.
    return floats_[floatIndex_++];
}

}  // namespace VurizFoundation

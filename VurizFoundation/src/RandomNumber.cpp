#include "VurizFoundation/RandomNumber.h"

#include <string>

#include "Foundation/FatalError.h"
#include "VurizFoundation/CollectionExt.h"

namespace VurizFoundation {

int SystemRandomNumberProvider::nextInt(int upperBound) {
    if (upperBound <= 0) {
        Foundation::fatalError("RandomNumberProvider: upper bound " + std::to_string(upperBound) +
                               " must be greater than 0");
    }
    return static_cast<int>(detail::secureRandomBelow(static_cast<std::uint64_t>(upperBound)));
}

float SystemRandomNumberProvider::nextFloat() {
    constexpr std::uint64_t kSteps = std::uint64_t{1} << 24;
    return static_cast<float>(detail::secureRandomBelow(kSteps)) / static_cast<float>(kSteps);
}

int ScriptedRandomNumberProvider::nextInt(int upperBound) {
    if (intIndex_ >= ints_.size())
        Foundation::fatalError("ScriptedRandomNumberProvider: the integer script is exhausted");
    const int value = ints_[intIndex_++];
    if (value < 0 || value >= upperBound) {
        Foundation::fatalError("ScriptedRandomNumberProvider: scripted integer " + std::to_string(value) +
                               " is outside 0..<" + std::to_string(upperBound));
    }
    return value;
}

float ScriptedRandomNumberProvider::nextFloat() {
    if (floatIndex_ >= floats_.size())
        Foundation::fatalError("ScriptedRandomNumberProvider: the float script is exhausted");
    return floats_[floatIndex_++];
}

}  // namespace VurizFoundation

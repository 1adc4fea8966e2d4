#pragma once
// RandomNumberProvider: where code that picks at random gets its numbers, so a fixed script can be
// replayed in place of the system generator. The system provider draws uniformly from the system's
// secure source; the scripted one returns given values in order. Range, float-range and element picks
// are built on the two primitives. Integers are 64-bit throughout. Broken caller contracts stop the
// process (fatalError): an upper bound of 0 or less, a range whose width does not fit in 64 bits, an
// exhausted script, a scripted integer outside 0..<upperBound.
// The scripted provider is for one thread; the system provider is stateless and thread-safe.
//
//     VurizFoundation::ScriptedRandomNumberProvider script({0.5f}, {2, 0});
//     script.randomInt(VurizFoundation::ClosedRange<std::int64_t>{5, 5});   // 5

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace VurizFoundation {

// Range / ClosedRange: integer or float bounds, upper bound excluded / included.
template <class T>
struct Range {
    T lowerBound;
    T upperBound;
};
template <class T>
struct ClosedRange {
    T lowerBound;
    T upperBound;
};

class RandomNumberProvider {
public:
    virtual ~RandomNumberProvider() = default;
    // Returns an integer in 0..<upperBound; upperBound > 0.
    virtual std::int64_t nextInt(std::int64_t upperBound) = 0;
    // Returns a float in [0, 1).
    virtual float nextFloat() = 0;

    // Returns lower + nextInt(upper - lower).
    std::int64_t randomInt(Range<std::int64_t> range) {
        return range.lowerBound + nextInt(width(range.lowerBound, range.upperBound, 0));
    }
    // Returns lower + nextInt(upper - lower + 1).
    std::int64_t randomInt(ClosedRange<std::int64_t> range) {
        return range.lowerBound + nextInt(width(range.lowerBound, range.upperBound, 1));
    }
    // Returns lower + (upper - lower) * nextFloat().
    float randomFloat(Range<float> range) {
        return range.lowerBound + (range.upperBound - range.lowerBound) * nextFloat();
    }
    // Returns an element picked with nextInt(count), or none (consuming nothing) when `elements` is empty.
    template <class T>
    std::optional<T> randomElement(const std::vector<T>& elements) {
        if (elements.empty()) return std::nullopt;
        return elements[static_cast<std::size_t>(nextInt(static_cast<std::int64_t>(elements.size())))];
    }

private:
    // Returns upper - lower + extra; stops the process when that does not fit in 64 bits.
    static std::int64_t width(std::int64_t lower, std::int64_t upper, std::int64_t extra);
};

class SystemRandomNumberProvider final : public RandomNumberProvider {
public:
    std::int64_t nextInt(std::int64_t upperBound) override;
    float nextFloat() override;
};

class ScriptedRandomNumberProvider final : public RandomNumberProvider {
public:
    ScriptedRandomNumberProvider(std::vector<float> floats, std::vector<std::int64_t> ints)
        : floats_(std::move(floats)), ints_(std::move(ints)) {}

    std::int64_t nextInt(std::int64_t upperBound) override;
    float nextFloat() override;

    std::size_t floatIndex() const noexcept { return floatIndex_; }
    std::size_t intIndex() const noexcept { return intIndex_; }

private:
    const std::vector<float> floats_;
    const std::vector<std::int64_t> ints_;
    std::size_t floatIndex_ = 0;
    std::size_t intIndex_ = 0;
};

}  // namespace VurizFoundation

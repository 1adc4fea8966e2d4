// Clamping: a value kept inside a closed range. Whatever is written, the value reads back as the
// nearest value within the range; the range is fixed when the wrapper is made.
//
// Works for any ordered value type (numbers, durations); a NaN written or given at creation reads as
// the lower bound. A plain value: copy freely; not synchronised. `modify` is the in-place change
// (such as `+=`): it works on a copy and writes the result back through the same clamping.
//   Clamping<double> opacity(1.5, 0.0, 1.0);   // reads 1
//   opacity.modify([](double& v) { v -= 0.25; });   // 0.75
#pragma once

#include <concepts>
#include <utility>

#include "Foundation/FatalError.h"

namespace VurizUI {

template <std::totally_ordered Value>
class Clamping {
public:
    // Stores the range [lowerBound, upperBound] and `wrappedValue` clamped into it. Stops the
    // program when the lower bound is above the upper bound (not a range).
    Clamping(Value wrappedValue, Value lowerBound, Value upperBound)
        : lower_(std::move(lowerBound)), upper_(std::move(upperBound)), value_(initial(std::move(wrappedValue))) {}

    // Returns the stored, always clamped value.
    const Value& wrappedValue() const { return value_; }
    // Stores `value` clamped into the range.
    void setWrappedValue(Value value) { value_ = clamped(std::move(value)); }
    // Runs `change` on a copy of the value, then stores the result clamped.
    template <std::invocable<Value&> Change>
    void modify(Change&& change) {
        Value copy = value_;
        std::forward<Change>(change)(copy);
        setWrappedValue(std::move(copy));
    }

    const Value& lowerBound() const { return lower_; }
    const Value& upperBound() const { return upper_; }

private:
    Value initial(Value value) const {
        if (upper_ < lower_) Foundation::fatalError("Range requires lowerBound <= upperBound");
        return clamped(std::move(value));
    }
    // A value that does not compare with the bounds at all (a floating-point NaN) reads as the lower
    // bound, so the stored value is always inside the range.
    Value clamped(Value value) const {
        if (!(value >= lower_)) return lower_;
        if (value > upper_) return upper_;
        return value;
    }

    Value lower_;
    Value upper_;
    Value value_;
};

}  // namespace VurizUI

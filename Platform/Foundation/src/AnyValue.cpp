/*
 * Reads numbers, dictionary entries and array elements out of an AnyValue without throwing on a
 * mismatch.
 */
#include "Foundation/AnyValue.h"

namespace Foundation {
namespace {
// Stands in for a missing key, a bad index or a wrong container type. Being static, it outlives
// the call, so operator[] can return a reference to it.
const AnyValue& absentValue() {
    static const AnyValue value;
    return value;
}
}  // namespace

std::optional<double> AnyValue::numberValue() const {
    if (const auto* integer = asInteger()) return static_cast<double>(*integer);
    if (const auto* real = asDouble()) return *real;
    return std::nullopt;
}

const AnyValue& AnyValue::operator[](std::string_view key) const {
    if (const auto* dictionary = asDictionary()) {
        if (const auto found = dictionary->find(key); found != dictionary->end()) return found->second;
    }
    return absentValue();
}

const AnyValue& AnyValue::operator[](std::size_t index) const {
    if (const auto* array = asArray(); array != nullptr && index < array->size()) return (*array)[index];
    return absentValue();
}

}  // namespace Foundation

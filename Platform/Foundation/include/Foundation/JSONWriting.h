// JSONWriting: compact JSON text appended to a string, as `JSONSerialization::string` writes it
// (sorted keys, absent members left out, absent array elements as null, whole doubles without a
// fraction), for writers that put a value's parts together themselves. A dictionary or a text may be
// given as it is, without making an AnyValue of it. Thread-safe.
//
//   std::string out = "{\"batch\":";
//   Foundation::JSONWriting::append(out, events);
#pragma once

#include <string>

#include "Foundation/AnyValue.h"

namespace Foundation::JSONWriting {

// Appends `value` to `out`. Throws JSONSerializationError for a NaN or infinite double; `out` then
// holds part of the value.
void append(std::string& out, const AnyValue& value);
void append(std::string& out, const AnyValue::Dictionary& object);
// Appends `text` as a JSON string.
void append(std::string& out, const std::string& text);

}  // namespace Foundation::JSONWriting

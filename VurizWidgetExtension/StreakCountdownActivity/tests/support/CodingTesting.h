// Test helpers: decode and encode through the JSON coders, and check a decoding failure by kind and
// coding path (the missing key of keyNotFound appended to the path).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "Foundation/DecodingError.h"
#include "Foundation/JSONDecoder.h"
#include "Foundation/JSONEncoder.h"
#include "TestSupport/DecodingFailure.h"

namespace StreakCountdownActivity::testing {

template <typename T>
T decoded(std::string_view json) {
    return Foundation::JSONDecoder().decode<T>(json);
}

template <typename T>
std::string encoded(const T& value) {
    return Foundation::JSONEncoder().encodeToString(value);
}

// Checks that decoding `json` as T fails with `kind` at `path` ("deadline", "cioMetadata.deepLink").
using ::TestSupport::expectDecodingFailure;

}  // namespace StreakCountdownActivity::testing

// expectDecodingFailure: checks that decoding JSON through the JSON decoder fails with exactly the
// expected kind of decoding error at exactly the expected coding path, for the tests of any module's
// models.
//   TestSupport::expectDecodingFailure<Lesson>(R"({"id": "x"})", DecodingError::Kind::typeMismatch, "id");
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "Foundation/DecodingError.h"
#include "Foundation/JSONDecoder.h"

namespace TestSupport {

// Checks that decoding `json` as T fails with `kind` at `path`, as Foundation::codingPathDescription
// writes it (for keyNotFound the missing key is appended: "deadline", "cioMetadata.deepLink").
template <typename T>
void expectDecodingFailure(std::string_view json, Foundation::DecodingError::Kind kind, std::string_view path) {
    try {
        (void)Foundation::JSONDecoder().decode<T>(json);
        ADD_FAILURE() << "decoded without error: " << json;
    } catch (const Foundation::DecodingError& error) {
        EXPECT_EQ(std::string(Foundation::kindName(error.kind())), std::string(Foundation::kindName(kind)))
            << error.what();
        auto fullPath = error.codingPath();
        if (const auto* key = error.key()) fullPath.push_back(*key);
        EXPECT_EQ(Foundation::codingPathDescription(fullPath), path) << error.what();
    }
}

}  // namespace TestSupport

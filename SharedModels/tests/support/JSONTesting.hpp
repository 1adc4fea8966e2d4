// Test helpers: edit JSON fixtures by path, and check decoding failures by kind and coding path.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "Foundation/AnyValue.h"
#include "Foundation/DecodingError.h"
#include "Foundation/JSONDecoder.h"
#include "Foundation/JSONSerialization.h"
#include "TestSupport/DecodingFailure.h"

namespace SharedModels::testing {

// Returns `json` with the value at `path` ("activities/0/title") set to `value` (JSON text), or
// removed when `value` is none.
inline std::string edited(std::string_view json, std::string_view path, std::optional<std::string_view> value) {
    using Foundation::AnyValue;
    using Foundation::JSONSerialization;
    AnyValue root = JSONSerialization::jsonObject(json);
    AnyValue* node = &root;
    std::string_view rest = path;
    while (true) {
        const auto slash = rest.find('/');
        const std::string key(rest.substr(0, slash));
        const bool last = slash == std::string_view::npos;
        if (auto* array = node->asArray()) {
            const auto index = std::stoul(key);
            if (last) {
                if (value) {
                    (*array)[index] =
                        JSONSerialization::jsonObject(*value, JSONSerialization::ReadingOptions::fragmentsAllowed);
                } else {
                    array->erase(array->begin() + static_cast<long>(index));
                }
                break;
            }
            node = &(*array)[index];
        } else {
            auto* dictionary = node->asDictionary();
            if (!dictionary) throw std::invalid_argument("path leaves the JSON: " + std::string(path));
            if (last) {
                if (value) {
                    (*dictionary)[key] =
                        JSONSerialization::jsonObject(*value, JSONSerialization::ReadingOptions::fragmentsAllowed);
                } else {
                    dictionary->erase(key);
                }
                break;
            }
            node = &(*dictionary)[key];
        }
        rest = rest.substr(slash + 1);
    }
    return JSONSerialization::string(root);
}

// A decoding outcome a fixture expects: success, or a failure of `kind` at `path` (as
// Foundation::codingPathDescription writes it; for keyNotFound the missing key is appended).
struct ExpectedFailure {
    Foundation::DecodingError::Kind kind;
    std::string path;
};

// Checks that decoding `json` as T fails as `expected`.
template <typename T>
void expectDecodingFailure(std::string_view json, const ExpectedFailure& expected) {
    ::TestSupport::expectDecodingFailure<T>(json, expected.kind, expected.path);
}

}  // namespace SharedModels::testing

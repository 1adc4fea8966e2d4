// The word joiner (U+2060) convention for scripts written without spaces.
//
// The shared data models put U+2060 between the characters of one word so that layout and word
// segmentation keep them together; analytics removes it from event properties before sending.
//
//   StringExt::removingWordJoiners("\u5B66\u2060\u6821");  // "\u5B66\u6821"
#pragma once

#include <string>
#include <string_view>

#include "Foundation/AnyValue.h"

namespace VurizFoundation::StringExt {

// The one-character string made of U+2060 WORD JOINER, in UTF-8.
inline constexpr std::string_view wordJoiner = "\u2060";
// The scalar value of the word joiner.
inline constexpr char32_t wordJoinerScalar = 0x2060;

// Returns whether `text` contains a U+2060 scalar.
bool containsWordJoiner(std::string_view text);

// Returns `text` without any U+2060 scalar, every other scalar unchanged and in order.
std::string removingWordJoiners(std::string_view text);

}  // namespace VurizFoundation::StringExt

namespace VurizFoundation::DictionaryExt {

// Returns `properties` with every word joiner removed from its string values, at any depth of
// nested dictionaries and arrays; keys, other values, shapes and order stay as they were. Walks
// with an explicit stack, so deep nesting cannot exhaust the call stack. Pass by move to avoid
// a copy: `strippingWordJoiners(std::move(properties))`.
Foundation::AnyValue::Dictionary strippingWordJoiners(Foundation::AnyValue::Dictionary properties);

}  // namespace VurizFoundation::DictionaryExt

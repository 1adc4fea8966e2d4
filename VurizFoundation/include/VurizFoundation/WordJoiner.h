// The word joiner (U+2060) convention for scripts written without spaces.
//
// The shared data models put U+2060 between the characters of one word so that layout and word
// segmentation keep them together; analytics removes it from event properties before sending.
//
//   StringExt::removingWordJoiners("\u5B66\u2060\u6821");  // "\u5B66\u6821"
#pragma once

#include <string>
#include <string_view>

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

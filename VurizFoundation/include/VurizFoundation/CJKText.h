// Tests for text in scripts written without spaces between words.
//
// The CJK set: Hangul Jamo (U+1100-11FF), Hiragana and Katakana (U+3040-30FF), Hangul
// Compatibility Jamo (U+3130-318F), CJK Unified Ideographs and Extension A (U+3400-4DBF,
// U+4E00-9FFF), Hangul Jamo Extended-A (U+A960-A97F), Hangul Syllables and Jamo Extended-B
// (U+AC00-D7FF), CJK Compatibility Ideographs (U+F900-FAFF) and plane 2 (U+20000-2FFFF).
// The unspaced-script set adds Thai and Lao (U+0E00-0EFF), Myanmar (U+1000-109F) and Khmer
// (U+1780-17FF). Ill-formed UTF-8 reads as U+FFFD and never matches. No allocation.
//
//   CJKText::containsCJK("Hello \u3042");  // true
#pragma once

#include <string_view>

namespace VurizFoundation::CJKText {

// Returns whether a scalar of `text` lies in the CJK set.
bool containsCJK(std::string_view text);

// Returns whether a scalar of `text` lies in the unspaced-script set.
bool containsUnspacedScript(std::string_view text);

// Returns whether `text` is not empty, has no whitespace character (line breaks included) and
// contains a scalar of the unspaced-script set.
bool isUnspacedScriptText(std::string_view text);

}  // namespace VurizFoundation::CJKText

// The two light emphasis markups of server texts: words between asterisks ("Say *hello world*")
// and spans between bold tags ("<b>hello</b>").
//
// `StringParser::parseBoldWords` removes the asterisks and reports the range of every word of
// every bold span in the cleaned text (UTF-16 ranges; punctuation and blanks belong to no word).
// A text it cannot handle comes back unchanged with no ranges.
//
//   auto data = StringParser::parseBoldWords("Say *hello world* now");
//   // data->string == "Say hello world now", data->boldRanges == {{4, 5}, {10, 5}}
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Foundation/NSRange.h"

namespace VurizFoundation::StringParser {

// A text with its bold markup removed and the ranges of its bold words.
struct BoldWordsData {
    std::string string;                           // the text without the asterisks of its bold spans
    std::vector<Foundation::NSRange> boldRanges;  // every word inside a bold span, in text order

    friend bool operator==(const BoldWordsData&, const BoldWordsData&) = default;
};

// Returns `text` without the asterisks of its bold spans ("*" + non-asterisks + "*") and the
// ranges of the words inside them; none for none. An unpaired asterisk stays in the text.
std::optional<BoldWordsData> parseBoldWords(const std::optional<std::string>& text);

}  // namespace VurizFoundation::StringParser

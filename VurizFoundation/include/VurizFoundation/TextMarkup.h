// The two light emphasis markups of server texts: words between asterisks ("Say *hello world*")
// and spans between bold tags ("<b>hello</b>").
//
// `StringParser::parseBoldWords` removes the asterisks and reports the range of every word of
// every bold span in the cleaned text (UTF-16 ranges; punctuation and blanks belong to no word).
// A text it cannot handle comes back unchanged with no ranges. `StringExt::boldTaggedAttributedString`
// replaces each "<b>…</b>" (on one line) by its content set in a bold font.
//
//   auto data = StringParser::parseBoldWords("Say *hello world* now");
//   // data->string == "Say hello world now", data->boldRanges == {{4, 5}, {10, 5}}
//   auto tagged = StringExt::boldTaggedAttributedString("a <b>b</b>", UIKit::UIFont::boldSystemFont(17));
#pragma once

#include <any>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Foundation/NSAttributedString.h"
#include "Foundation/NSRange.h"

namespace UIKit {
class UIFont;
}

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

namespace VurizFoundation::StringExt {

// Returns `text` with each "<b>…</b>" span (lazy, not across line breaks) replaced by its content
// with the font attribute set to `boldFont`; other text has no attributes and unclosed tags stay.
Foundation::NSMutableAttributedString boldTaggedAttributedString(std::string_view text, const UIKit::UIFont& boldFont);

}  // namespace VurizFoundation::StringExt

namespace VurizFoundation::NSMutableAttributedStringExt {

// Sets attribute `name` to `value` over the whole of `text` (UTF-16 units 0 to its length).
void addAttributeToWholeString(Foundation::NSMutableAttributedString& text, std::string name, std::any value);

}  // namespace VurizFoundation::NSMutableAttributedStringExt

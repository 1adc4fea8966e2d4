// Parser of blanks marked by square brackets: "I [would like] a coffee" has one blank of two words.
//
// `parse` removes the brackets and reports, in the cleaned text, where each blank and each word
// of a blank lies. Positions and lengths count UTF-16 code units. Characters glued by word
// joiners (U+2060) form one word even where the segmentation would split them. Never fails:
// a text it cannot handle comes back unchanged with no blanks.
//
//   auto parsed = BlankWordParser::parse("I [would like] a coffee");
//   // parsed.text == "I would like a coffee", parsed.blankRanges == {{2, 10}}
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Foundation/NSRange.h"

namespace VurizFoundation {

// One word of a blank.
struct BlankRange {
    Foundation::NSRange range;  // the word in the cleaned text
    int groupIndex = 0;         // the blank the word belongs to, from 0 in text order

    friend bool operator==(const BlankRange&, const BlankRange&) = default;
};

// The result of parsing a text with blanks.
struct BlankWordParseResult {
    std::string text;                              // the input without the brackets of its blanks
    std::vector<BlankRange> wordRanges;            // every word of every blank, in text order
    std::vector<Foundation::NSRange> blankRanges;  // the whole content of each blank, in text order

    friend bool operator==(const BlankWordParseResult&, const BlankWordParseResult&) = default;
};

namespace BlankWordParser {

// Returns `text` without the brackets of its blanks, with the ranges of the blanks and their words.
// A blank is "[" followed by anything but "]" and then "]": a nested "[" belongs to the content
// and an unclosed "[" stays in the text.
BlankWordParseResult parse(std::string_view text);

}  // namespace BlankWordParser

}  // namespace VurizFoundation

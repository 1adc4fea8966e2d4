// SegmentedTextAccessory: an annotation placed over part of a segmented word (a reading over
// characters, the script over a romanisation).
//
// `range` counts UTF-16 code units of the caller's text. The text is shared: copies of one
// accessory hold the same attributed string. Equal when the ranges and the plain texts are equal
// (attributes are not compared).
//
//   accessory.description() == "TextAccessory(range: {11, 3}, text: \"ni{\n}\")"
#pragma once

#include <memory>
#include <string>

#include "Foundation/NSAttributedString.h"
#include "Foundation/NSRange.h"

namespace SharedModels {

struct SegmentedTextAccessory {
    Foundation::NSRange range;
    std::shared_ptr<Foundation::NSMutableAttributedString> text;

    // Returns "TextAccessory(range: {location, length}, text: \"<text's description>\")", where the
    // text's description lists each run as its text followed by its attribute names in braces.
    std::string description() const;

    friend bool operator==(const SegmentedTextAccessory& lhs, const SegmentedTextAccessory& rhs);
};

}  // namespace SharedModels
